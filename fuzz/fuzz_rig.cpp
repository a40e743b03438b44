// fuzz/fuzz_rig.cpp — the program on the simulated host for one fuzz input
#include "fuzz_rig.h"

#include <stdlib.h>
#include <unistd.h>
#include <cstdio>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/screen_layout.h"
#include "files/capture.h"
#include "files/mail.h"
#include "screen/console.h"

namespace {

// One directory for the whole run, under TMPDIR (fuzz/run.sh gives one of its own and removes
// it: libFuzzer may end the process without running destructors).
struct FuzzDir {
    std::string Path;
    FuzzDir() {
        const char* base = getenv("TMPDIR");
        // An unset or empty TMPDIR falls back to /tmp. mkdtemp replaces the XXXXXX in place, so
        // afterwards the pattern holds the directory's real name.
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/tidemark-fuzz-XXXXXX";
        if (!mkdtemp(pattern.data())) abort();
        Path = pattern;
        std::filesystem::current_path(Path);
    }
    ~FuzzDir() {
        // The error_code overloads keep the destructor from throwing; the process steps out of the
        // directory before removing it.
        std::error_code ignored;
        std::filesystem::current_path("/", ignored);
        std::filesystem::remove_all(Path, ignored);
    }
    void Empty() const {
        std::filesystem::current_path(Path);
        for (const auto& entry : std::filesystem::directory_iterator(Path))
            std::filesystem::remove_all(entry.path());
    }
};

const FuzzDir& Dir() {
    static FuzzDir dir;
    return dir;
}

}  // namespace

FuzzSplit SplitFirstLine(std::string_view bytes, size_t maxFirst) {
    size_t end = bytes.find('\n');
    // With maxFirst 20, a newline at index 20 still splits and gives 20 characters; a later one,
    // or none, leaves First empty and all the bytes in Rest.
    if (end == std::string_view::npos || end > maxFirst) return {{}, bytes};
    return {bytes.substr(0, end), bytes.substr(end + 1)};
}

FuzzRig::FuzzRig(bool started) : rig(1, started) {
    Dir().Empty();
    // Set before the early return, so a rig that is not started has the hang limit too: 30 minutes
    // are 1,800,000,000 microseconds from now.
    rig.Host.Clock.LimitMicros = rig.Now() + HangMinutes * 60 * 1000000;
    if (!started) return;
    ClearScreen();
    DrawScreenFrame();
    rig.StartLoop();
    rig.RunFor(50);
    rig.Peer().ClearReceived();
    State.MyCall = "N0CALL";
    State.MySelcal = "NCLL";
    State.DataDrive = "C:";
}

FuzzRig::~FuzzRig() {
    CloseMailFile();
    if (State.CaptureOpen) StopCapture();
}

void FuzzRig::Write(std::string_view name, std::string_view bytes) const {
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // operation reads it.
    std::ofstream(Dir().Path + "/" + std::string(name), std::ios::binary) << bytes;
}

int64_t FuzzRig::Receive(std::string_view bytes, int64_t ms) {
    constexpr size_t Burst = 32;
    // 70 bytes from ms 10 go as 32, 32 and 6 at 10, 310 and 610, and 910 is returned; empty input
    // returns ms unchanged.
    for (size_t at = 0; at < bytes.size(); at += Burst, ms += 300)
        rig.Peer().SendAt(rig.Now() + Ms(ms), bytes.substr(at, Burst));
    return ms;
}

void FuzzRig::KeysEvery(int64_t ms, int count, std::string_view key) {
    for (int i = 1; i <= count; ++i) rig.Type(key, ms * i);
}

void FuzzRig::EscapeThenQuit(int64_t ms) {
    constexpr int Presses = 90;
    for (int i = 0; i < Presses; ++i)
        rig.Type(std::string_view("\x1b\rq").substr(i % 3, 1), ms + 1000 * i);
    // Follows on without a gap: for ms 5000 the first loop ends at 94000 and Alt-X runs from 95000
    // to 184000.
    for (int i = 0; i < Presses; ++i) rig.Extended(0x2D, ms + 1000 * (Presses + i));
}
