// fuzz/wait_stream_fuzz.cpp — what the TNC sends, read by the operations that read it
// themselves: the wait for a connect text, the listen after a CQ, the heard list (Alt-H) and
// the ASCII download (Ctrl-F5). The first byte chooses the operation.
#include "aids/link_events.h"
#include "base/station.h"
#include "files/reply_wait.h"
#include "fuzz_rig.h"
#include "tnc/tnc_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    FuzzRig f;
    int64_t last = f.Receive(FuzzBytes(data + 1, size - 1));
    switch (data[0] % 4) {
        case 0:
            f.EscapeThenQuit(last + 5000);
            f.Run([] { WaitForText("Connected "); });
            break;
        case 1:
            Station.ListenTime = 5;
            f.EscapeThenQuit(last + 5000);
            f.Run(Listen);
            break;
        case 2:
            Tnc.ModeName = Mode::VhfPacket;
            f.rig.Extended(Scan::AltH);
            f.EscapeThenQuit(last + 5000);
            break;
        default:
            f.rig.Extended(Scan::CtrlF5);
            f.rig.Type("GET D.TXT\r");
            f.EscapeThenQuit(last + 5000);
            break;
    }
    f.Run([&] { f.rig.RunFor(last + 10000); });
    return 0;
}
