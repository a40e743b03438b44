// fuzz/editor_file_fuzz.cpp — a text file read into the editor (Ctrl-F2), moved through,
// saved and left
#include "fuzz_rig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzRig f;
    f.Write("NOTES.TXT", FuzzBytes(data, size));
    f.rig.Extended(Scan::CtrlF2);  // Ctrl-F2: an existing file
    f.rig.Type("notes.txt\r");
    // To the end of the text and back, a letter typed, saved (Ctrl-S).
    for (int i = 0; i < 40; ++i) f.rig.Extended(Scan::PgDn, 100);
    f.rig.Extended(Scan::End, 100);
    f.rig.Type("x", 100);
    for (int i = 0; i < 40; ++i) f.rig.Extended(Scan::PgUp, 200);
    f.rig.Type("\x13", 300);
    f.EscapeThenQuit(1000);
    f.Run([&] { f.rig.RunFor(5000); });
    return 0;
}
