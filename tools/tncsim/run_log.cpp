// tools/tncsim/run_log.cpp
#include "run_log.h"

namespace tncsim {

bool RunLog::Open(const std::string& path) {
    file = std::fopen(path.c_str(), "w");
    if (!file) return false;
    // Line by line: a test reads the log while the run goes on.
    setvbuf(file, nullptr, _IOLBF, 0);
    return true;
}

void RunLog::Close() {
    if (file) std::fclose(file);
    file = nullptr;
}

void RunLog::Write(int64_t ms, LogDirection direction, std::string_view bytes) {
    if (!file || bytes.empty()) return;
    std::fputs(FormatLogLine(ms, direction, bytes).c_str(), file);
    std::fputc('\n', file);
}

void RunLog::Note(int64_t ms, std::string_view text) {
    if (!file) return;
    std::fputs(FormatLogNote(ms, text).c_str(), file);
    std::fputc('\n', file);
}

}  // namespace tncsim
