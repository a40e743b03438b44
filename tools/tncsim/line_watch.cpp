// tools/tncsim/line_watch.cpp
#include "line_watch.h"

#include <termios.h>

#include "wire.h"

namespace tncsim {

// Notes the peer's settings at the first successful look, then only when they differ from the last
// noted; a failed tcgetattr leaves everything unchanged.
void LineWatch::Check(int master, RunLog& log, int64_t ms) {
    struct termios t {};
    if (tcgetattr(master, &t) != 0) return;
    LineSettings now = FromPtyTermios(t, own);
    if (noted && now == peer) return;
    peer = now;
    noted = true;
    log.Note(ms, "line " + LineText(peer) + ", the KAM at " + LineText(own) +
                     (Garbles(peer, own) ? ": garbled" : ""));
}

}  // namespace tncsim
