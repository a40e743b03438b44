// src/files/file_state.h — the capture, the printer, the mail file, the scripts and transfers
#pragma once

#include <cstdint>

#include "text/text.h"

// The file subsystems keep these; the status line shows the mail capture, and the switch to
// receive in packet ends an automatic capture.
struct FileState {
    bool PrinterEcho = false;
    bool CaptureOpen = false;
    bool AutoCapture = true;
    bool AutoCaptureActive = false;
    bool MailCapture = false;
    bool MailFileOpen = false;
    int16_t MailNumber = 1;
    bool MailStationSeen = false;
    bool MailForMe = false;
    Text<40> MailStation;  // the mailbox station a monitored header named
    Text<255> MailPrompt;  // the mailbox's prompt, up to its first ">"
    bool ScriptActive = false;
};

extern FileState Files;

// The file subsystems' part afresh, following the TNC; after StartTnc.
void StartFiles();
