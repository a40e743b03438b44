// fuzz/message_file_fuzz.cpp — a message file loaded (Alt-G) and each of its messages sent,
// with their macros (Alt-1 to Alt-9)
#include "aids/aid_state.h"
#include "fuzz_rig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzRig f;
    f.Write("CONTEST.MSG", FuzzBytes(data, size));
    Aids.TheirCall = "N0ABC";
    f.rig.Extended(Scan::AltG);
    f.rig.Type("contest\r");
    for (int slot = 0; slot < 9; ++slot) f.rig.Extended(Scan::Alt1 + slot, 1000 + 2000 * slot);
    f.EscapeThenQuit(20000);
    f.Run([&] { f.rig.RunFor(30000); });
    return 0;
}
