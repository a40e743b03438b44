// tools/tncsim/pseudo_terminal.h — the pseudo-terminal the simulator speaks on: the side it
// keeps, and the path of the side the terminal program opens.
#pragma once

#include <string>

#include "line_settings.h"

namespace tncsim {

// The simulator holds the terminal side open itself until the first peer has opened it, so that
// the hang-up that comes with no peer at all does not end the run early.
struct PseudoTerminal {
    int master = -1;
    int heldSlave = -1;
    int openWatch = -1;  // inotify on the terminal side: tells when the peer opens it
    std::string path;

    bool PeerCame() const { return heldSlave < 0; }
};

// Opens one, its terminal side raw at the device's own speed and frame; false with errno set.
bool OpenPseudoTerminal(PseudoTerminal& pty, const LineSettings& line);
// The peer has opened the terminal side: from now on a hang-up means it has gone.
void PeerArrived(PseudoTerminal& pty);

}  // namespace tncsim
