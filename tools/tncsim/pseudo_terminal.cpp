// tools/tncsim/pseudo_terminal.cpp
#include "pseudo_terminal.h"

#include <fcntl.h>
#include <sys/inotify.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>

namespace tncsim {

bool OpenPseudoTerminal(PseudoTerminal& pty, const LineSettings& line) {
    pty.master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (pty.master < 0 || grantpt(pty.master) != 0 || unlockpt(pty.master) != 0) return false;
    char name[128];
    if (ptsname_r(pty.master, name, sizeof name) != 0) return false;
    pty.path = name;
    pty.heldSlave = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (pty.heldSlave < 0) return false;
    // Raw: the line discipline must neither echo nor change line ends nor take Ctrl-C. A peer
    // that sets nothing finds the device's own speed and frame.
    struct termios raw {};
    if (tcgetattr(pty.heldSlave, &raw) != 0) return false;
    ToTermios(line, raw);
    if (tcsetattr(pty.heldSlave, TCSANOW, &raw) != 0) return false;
    pty.openWatch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (pty.openWatch >= 0 && inotify_add_watch(pty.openWatch, name, IN_OPEN) < 0) {
        close(pty.openWatch);
        pty.openWatch = -1;
    }
    return true;
}

void PeerArrived(PseudoTerminal& pty) {
    if (pty.heldSlave >= 0) close(pty.heldSlave);
    if (pty.openWatch >= 0) close(pty.openWatch);
    pty.heldSlave = pty.openWatch = -1;
}

}  // namespace tncsim
