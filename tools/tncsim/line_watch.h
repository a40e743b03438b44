// tools/tncsim/line_watch.h — the settings of the terminal program's side of the line, read
// through the pseudo-terminal's master, beside the device's own.
#pragma once

#include <cstdint>

#include "line_settings.h"
#include "run_log.h"

namespace tncsim {

struct LineWatch {
    LineSettings own;
    LineSettings peer;
    bool noted = false;

    // Reads the peer's settings again; the log notes every change, and whether it garbles.
    void Check(int master, RunLog& log, int64_t ms);
};

}  // namespace tncsim
