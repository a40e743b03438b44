// fuzz/script_fuzz.cpp — a connect script run with Ctrl-F7; the TNC confirms every connect
#include "fuzz_rig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzRig f;
    f.Write("CONNECT.SCR", FuzzBytes(data, size));
    f.rig.Peer().AnswerWith("\r", "\r\n*** CONNECTED to N0ABC\r\nConnected to N0ABC\r\n", Ms(300));
    f.rig.Extended(Scan::CtrlF7);
    f.rig.Type("connect\r");
    f.EscapeThenQuit(30000);
    f.Run([&] { f.rig.RunFor(60000); });
    return 0;
}
