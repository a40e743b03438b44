// fuzz/receive_stream_fuzz.cpp — what the TNC sends, through the main loop with every check on
// received text armed: an auto capture of a contact, mail capture on the "[CQ/BE]" filter (a
// pick-up reads with RM) and the auto-CQ cycle's listen. The first byte chooses the mode.
#include "aids/aid_state.h"
#include "base/station.h"
#include "files/capture.h"
#include "files/file_state.h"
#include "fuzz_rig.h"
#include "tnc/tnc_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    FuzzRig f;
    Tnc.ModeName = data[0] & 1 ? Mode::Rtty : Mode::VhfPacket;
    Aids.TheirCall = "N0ABC";
    Files.AutoCapture = true;
    f.Run(BeginAutoCapture);
    Tnc.BeaconFilter = true;
    Files.MailCapture = true;
    Station.MailReadCommand = "RM";
    Aids.AutoCqActive = true;
    Aids.AutoCqListen = true;
    Station.ListenTime = 3;
    int64_t last = f.Receive(FuzzBytes(data + 1, size - 1));
    f.EscapeThenQuit(last + 5000);
    f.Run([&] { f.rig.RunFor(last + 10000); });
    return 0;
}
