// fuzz/receive_stream_fuzz.cpp — what the TNC sends, through the main loop with every check on
// received text armed: an auto capture of a contact, mail capture on the "[CQ/BE]" filter (a
// pick-up reads with RM) and the auto-CQ cycle's listen. The first byte chooses the mode.
#include "files/capture.h"
#include "fuzz_rig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    FuzzRig f;
    State.ModeName = data[0] & 1 ? Mode::Rtty : Mode::VhfPacket;
    State.TheirCall = "N0ABC";
    State.AutoCapture = true;
    f.Run(BeginAutoCapture);
    State.BeaconFilter = true;
    State.MailCapture = true;
    State.MailReadCommand = "RM";
    State.AutoCqActive = true;
    State.AutoCqListen = true;
    State.ListenTime = 3;
    int64_t last = f.Receive(FuzzBytes(data + 1, size - 1));
    f.EscapeThenQuit(last + 5000);
    f.Run([&] { f.rig.RunFor(last + 10000); });
    return 0;
}
