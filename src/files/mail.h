// src/files/mail.h — mail capture
#pragma once

#include <string_view>

#include "files/file_dialog.h"

// Ctrl-F4: arms or disarms mail capture in a packet mode while the monitor shows only CQ calls
// and beacons; the row-1 field is drawn again either way.
void ToggleMailCapture();
// After every received character: a monitored mailbox header gives the station, its notice
// naming the own call starts the pick-up.
void CheckMailNotice();
// As the main loop starts: no pick-up for the own call is under way.
void StartMailWatch();
void RunMailCapture();
// The station a monitored mailbox header names, as it is taken, and the empty call when the
// pick-up is armed again: the one follower, the feature that keeps the other station, registers.
void FollowMailStation(void (*follower)(std::string_view call));
void EndMailCapture();
// Advances the counter and opens the next mail file; false, with the file error reported and
// mail capture ended, when a file cannot be read or written.
bool OpenMailFile();
// Writes the closing line and closes the mail file; the fault, reported, when it could not.
FileFault CloseMailFile();
// A character for the open mail file: the reply wait passes every received one while a
// pick-up has its file open.
void WriteMailFile(char c);
