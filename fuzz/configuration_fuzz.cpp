// fuzz/configuration_fuzz.cpp — TMARK.SYS, read at the start and written back at the end
#include "core/startup.h"
#include "fuzz_rig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzRig f(false);
    f.Write("TMARK.SYS", FuzzBytes(data, size));
    // The TNC answers the return after Ctrl-C X with its prompt; later waits for it time out.
    f.rig.Peer().AnswerWith("X\r", "\r\ncmd:", Ms(100), false);
    f.EscapeThenQuit(5000);
    const char* parameters[] = {"N"};
    f.Run([&] { ProgramMain(1, parameters); });
    return 0;
}
