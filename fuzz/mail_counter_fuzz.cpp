// fuzz/mail_counter_fuzz.cpp — MESSAGE.SYS, the number of the next mail file
#include "files/mail.h"
#include "fuzz_rig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzRig f;
    f.Write("MESSAGE.SYS", FuzzBytes(data, size));
    f.Run([] {
        OpenMailFile();
        WriteMailFile('x');
        CloseMailFile();
    });
    return 0;
}
