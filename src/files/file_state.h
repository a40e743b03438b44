// src/files/file_state.h — the capture, the printer, the mail pick-up and the scripts
#pragma once

#include <cstdint>

#include "text/text.h"

// Only files/ changes these; the status line shows the mail capture. The part follows the TNC:
// the switch to receive in packet ends an automatic capture's link, and a monitor filter
// without beacons ends mail capture.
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
