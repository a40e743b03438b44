// tools/tncsim/run_log.h — the log file of a run (format in sim_log.h): every byte both ways,
// and notes on the line and the device. Without a file it takes everything and writes nothing.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "sim_log.h"

namespace tncsim {

struct RunLog {
    FILE* file = nullptr;

    bool Open(const std::string& path);  // false when it cannot be written
    void Close();
    void Write(int64_t ms, LogDirection direction, std::string_view bytes);
    void Note(int64_t ms, std::string_view text);
};

}  // namespace tncsim
