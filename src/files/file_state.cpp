// src/files/file_state.cpp — the capture, the printer, the mail pick-up and the scripts
#include "files/file_state.h"

#include "files/mail.h"
#include "tnc/tnc_notices.h"
#include "tnc/tnc_state.h"

FileState Files;

namespace {

// A switch to receive in packet ends the link, and with it the wait of an automatic capture for
// its disconnect; a monitor filter that hides the beacons hides the mail notices too.
void FollowTncChange(TncChange change) {
    if (change == TncChange::Receive && IsPacketMode()) Files.AutoCaptureActive = false;
    if (change == TncChange::MonitorFilter && !Tnc.BeaconFilter) Files.MailCapture = false;
}

}  // namespace

void StartFiles() {
    Files = FileState{};
    FollowMailStation(nullptr);
    FollowTnc(FollowTncChange);
}
