// fuzz/call_list_fuzz.cpp — CALL_LST.SYS, looked up for the call typed at F5 in a packet mode;
// the input's first line is the call typed
#include "aids/calls.h"
#include "fuzz_rig.h"
#include "tnc/tnc_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSplit input = SplitFirstLine(FuzzBytes(data, size), 20);
    FuzzRig f;
    f.Write("CALL_LST.SYS", input.Rest);
    f.Run([&] { LookupCallList(input.First); });
    Tnc.ModeName = Mode::VhfPacket;
    f.rig.Extended(Scan::F5);
    for (char c : input.First)
        if (c != 0 && c != '\r') f.rig.Type(std::string_view(&c, 1));
    f.rig.Type("\r");
    f.EscapeThenQuit(2000);
    f.Run([&] { f.rig.RunFor(10000); });
    return 0;
}
