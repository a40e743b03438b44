// fuzz/brag_fuzz.cpp — the brag file sent with F3
#include "fuzz_rig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzRig f;
    f.Write("BRAG.MSG", FuzzBytes(data, size));
    f.rig.Extended(Scan::F3);
    f.EscapeThenQuit(30000);
    f.Run([&] { f.rig.RunFor(60000); });
    return 0;
}
