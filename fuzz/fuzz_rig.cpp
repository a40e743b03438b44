// fuzz/fuzz_rig.cpp — the program on the simulated host for one fuzz input
#include "fuzz_rig.h"

#include <stdlib.h>
#include <unistd.h>
#include <cstdio>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/screen_layout.h"
#include "base/station.h"
#include "core/screen_frame.h"
#include "files/capture.h"
#include "files/file_state.h"
#include "files/mail.h"
#include "screen/console.h"

namespace {

// One directory for the whole run, under TMPDIR (fuzz/run.sh gives one of its own and removes
// it: libFuzzer may end the process without running destructors).
struct FuzzDir {
    std::string Path;
    FuzzDir() {
        const char* base = getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/tidemark-fuzz-XXXXXX";
        if (!mkdtemp(pattern.data())) abort();
        Path = std::filesystem::absolute(pattern).string();
        std::filesystem::current_path(Path);
    }
    ~FuzzDir() {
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

// The flags of libFuzzer whose value names a file or a directory (or, for artifact_prefix, the
// start of one).
constexpr std::string_view PathFlags[] = {
    "artifact_prefix",    "exact_artifact_path", "dict",
    "merge_control_file", "stop_file",           "mutation_graph_file",
    "data_flow_trace",    "collect_data_flow",   "features_dir",
};

std::string Absolute(std::string_view path) {
    return std::filesystem::absolute(std::string(path)).string();
}

// The directory the target was started in, as the start of a name in it.
std::string Here() {
    return std::filesystem::current_path().string() + "/";
}

// A comma-separated list of files, or "@" and a file that holds one.
std::string AbsoluteList(std::string_view list) {
    std::string text(list);
    if (text.starts_with('@')) {
        std::ifstream file(text.substr(1));
        if (!file) return "@" + Absolute(text.substr(1));  // for libFuzzer to report
        std::getline(file, text, '\0');
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    }
    std::string absolute;
    for (size_t at = 0; at <= text.size();) {
        size_t end = std::min(text.find(',', at), text.size());
        if (end > at) {
            if (!absolute.empty()) absolute += ',';
            absolute += Absolute(std::string_view(text).substr(at, end - at));
        }
        at = end + 1;
    }
    return absolute;
}

// One argument of libFuzzer's with the names in it made absolute.
std::string AbsoluteArgument(std::string_view arg) {
    if (!arg.starts_with('-')) return Absolute(arg);  // a corpus directory or an input file
    size_t equals = arg.find('=');
    if (equals == std::string_view::npos) return std::string(arg);
    std::string_view name = arg.substr(1, equals - 1), value = arg.substr(equals + 1);
    std::string head(arg.substr(0, equals + 1));
    if (name == "seed_inputs") return head + AbsoluteList(value);
    for (std::string_view pathFlag : PathFlags)
        if (name == pathFlag) return head + (value.empty() ? Here() : Absolute(value));
    return std::string(arg);
}

}  // namespace

// Every input runs in the run's own directory, where the program finds and writes its files,
// while libFuzzer opens the corpus and the inputs and writes what it finds by the names given
// on the command line: the names are made absolute before the first input changes directory.
// A crash is written where the target was started, not into the run's directory, removed at
// the end.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static std::vector<std::string> args;
    static std::vector<char*> pointers;
    bool prefixed = false, theirs = false;
    for (int i = 0; i < *argc; ++i) {
        std::string_view arg = (*argv)[i];
        // The program's own name, and what follows -ignore_remaining_args=1, are not libFuzzer's.
        args.push_back(i == 0 || theirs ? std::string(arg) : AbsoluteArgument(arg));
        prefixed = prefixed || (!theirs && arg.starts_with("-artifact_prefix="));
        theirs = theirs || arg == "-ignore_remaining_args=1";
    }
    if (!prefixed) args.insert(args.begin() + 1, "-artifact_prefix=" + Here());
    for (std::string& arg : args) pointers.push_back(arg.data());
    pointers.push_back(nullptr);
    *argc = static_cast<int>(args.size());
    *argv = pointers.data();
    return 0;
}

FuzzSplit SplitFirstLine(std::string_view bytes, size_t maxFirst) {
    size_t end = bytes.find('\n');
    // With maxFirst 20, a newline at index 20 still splits and gives 20 characters; a later one,
    // or none, leaves First empty and all the bytes in Rest.
    if (end == std::string_view::npos || end > maxFirst) return {{}, bytes};
    return {bytes.substr(0, end), bytes.substr(end + 1)};
}

FuzzRig::FuzzRig(bool started) : rig(1, started) {
    Dir().Empty();
    rig.Host.Clock.LimitMicros = rig.Now() + HangMinutes * 60 * 1000000;
    if (!started) return;
    ClearScreen();
    DrawScreenFrame();
    rig.StartLoop();
    rig.RunFor(50);
    rig.Peer().ClearReceived();
    Station.MyCall = "N0CALL";
    Station.MySelcal = "NCLL";
    Station.DataDrive = "C:";
}

FuzzRig::~FuzzRig() {
    CloseMailFile();
    if (Files.CaptureOpen) StopCapture();
}

void FuzzRig::Write(std::string_view name, std::string_view bytes) const {
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // operation reads it.
    std::ofstream(Dir().Path + "/" + std::string(name), std::ios::binary) << bytes;
}

int64_t FuzzRig::Receive(std::string_view bytes, int64_t ms) {
    constexpr size_t Burst = 32;
    constexpr int64_t BurstGap = 300, PauseStep = 100;
    // The pauses of a stream add up to two minutes at most (past that a mark only ends the
    // burst), so that a long input of marks stays well inside the time that counts as a hang.
    int64_t pauseLeft = 120000;
    std::string burst;
    auto send = [&](int64_t pause) {
        if (!burst.empty()) {
            rig.Peer().SendAt(rig.Now() + Ms(ms), burst);
            burst.clear();
            ms += BurstGap;
        }
        pause = std::min(pause, pauseLeft);
        pauseLeft -= pause;
        ms += pause;
    };
    for (size_t at = 0; at < bytes.size(); ++at) {
        auto c = static_cast<uint8_t>(bytes[at]);
        if (c == PauseMark && at + 1 < bytes.size()) {
            auto tenths = static_cast<uint8_t>(bytes[++at]);
            if (tenths != PauseMark) {
                send(tenths * PauseStep);
                continue;
            }
        }
        burst.push_back(static_cast<char>(c));
        if (burst.size() == Burst) send(0);
    }
    send(0);
    return ms;
}

void FuzzRig::KeysEvery(int64_t ms, int count, std::string_view key) {
    for (int i = 1; i <= count; ++i) rig.Type(key, ms * i);
}

void FuzzRig::EscapeThenQuit(int64_t ms) {
    constexpr int Presses = 90;
    for (int i = 0; i < Presses; ++i)
        rig.Type(std::string_view("\x1b\rq").substr(i % 3, 1), ms + 1000 * i);
    for (int i = 0; i < Presses; ++i) rig.Extended(Scan::AltX, ms + 1000 * (Presses + i));
}
