// tools/tncsim/main.cpp — tncsim: the simulated KAM on a pseudo-terminal.
//
//   tncsim [--world FILE] [--log FILE] [--link PATH]
//
// Prints the path of the terminal side of its pseudo-terminal as the first line of its output,
// then speaks KAM there until the terminal program, having opened it, closes it again, or until
// SIGTERM or SIGINT. --link makes PATH a symbolic link to the terminal side (an earlier link of
// that name is replaced, anything else there is left alone and the simulator does not start);
// --log writes every byte in both directions (format in sim_log.h).
//
// The device's serial port runs at the world's speed and frame (1200 8N1 unless the world says
// otherwise), and the terminal side starts out set alike. The simulator reads the settings the
// terminal program gives its side (the pseudo-terminal's master sees them) whenever bytes pass
// and a few times a second; while they differ from the device's, bytes both ways are garbled as
// on a real line (wire.h). A pseudo-terminal carries the speed and the stop bits but no data
// bits or parity (line_settings.h). The log notes every change of the settings.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "line_settings.h"
#include "sim_log.h"
#include "sim_tnc.h"
#include "wire.h"
#include "world.h"

namespace {

constexpr const char* Usage =
    "usage: tncsim [--world FILE] [--log FILE] [--link PATH]\n"
    "The simulated KAM TNC on a pseudo-terminal, whose path it prints first.\n"
    "\n"
    "  --world FILE  the stations, traffic and settings (default: a built-in world)\n"
    "  --log FILE    every byte both ways, one record a line, with notes\n"
    "  --link PATH   a symbolic link to the pseudo-terminal, removed at the end\n"
    "  -h, --help    this text\n";

volatile sig_atomic_t stopRequested = 0;

void OnStopSignal(int) {
    stopRequested = 1;
}

struct Options {
    std::string world, log, link;
};

bool ParseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string* target = arg == "--world"  ? &options.world
                              : arg == "--log"  ? &options.log
                              : arg == "--link" ? &options.link
                                                : nullptr;
        if (!target || i + 1 >= argc) return false;
        *target = argv[++i];
    }
    return true;
}

int64_t CivilSecondsNow() {
    time_t now = time(nullptr);
    struct tm local {};
    localtime_r(&now, &local);
    return static_cast<int64_t>(now) + local.tm_gmtoff;
}

// The pseudo-terminal: the side the simulator keeps, and the path of the side the terminal
// program opens. The simulator holds the terminal side open itself until the first peer has
// opened it, so that the hang-up that comes with no peer at all does not end the run early.
struct Pty {
    int master = -1;
    int heldSlave = -1;
    int openWatch = -1;  // inotify on the terminal side: tells when the peer opens it
    std::string path;
};

bool OpenPty(Pty& pty, const tncsim::LineSettings& line) {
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
    tncsim::ToTermios(line, raw);
    if (tcsetattr(pty.heldSlave, TCSANOW, &raw) != 0) return false;
    pty.openWatch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (pty.openWatch >= 0 && inotify_add_watch(pty.openWatch, name, IN_OPEN) < 0) {
        close(pty.openWatch);
        pty.openWatch = -1;
    }
    return true;
}

// The peer has opened the terminal side: from now on a hang-up means it has gone.
void PeerArrived(Pty& pty) {
    if (pty.heldSlave >= 0) close(pty.heldSlave);
    if (pty.openWatch >= 0) close(pty.openWatch);
    pty.heldSlave = pty.openWatch = -1;
}

struct Log {
    FILE* file = nullptr;
    void Write(int64_t ms, tncsim::LogDirection direction, std::string_view bytes) {
        if (!file || bytes.empty()) return;
        std::fputs(tncsim::FormatLogLine(ms, direction, bytes).c_str(), file);
        std::fputc('\n', file);
    }
    void Note(int64_t ms, std::string_view text) {
        if (!file) return;
        std::fputs(tncsim::FormatLogNote(ms, text).c_str(), file);
        std::fputc('\n', file);
    }
};

// Only a symbolic link, left by an earlier run, is replaced: a file or a directory of that name
// is somebody's data.
bool MakeLink(const std::string& link, const std::string& target) {
    struct stat status {};
    if (lstat(link.c_str(), &status) == 0) {
        if (!S_ISLNK(status.st_mode)) {
            std::fprintf(stderr, "tncsim: %s exists and is not a symbolic link: left alone\n",
                         link.c_str());
            return false;
        }
        unlink(link.c_str());
    }
    if (symlink(target.c_str(), link.c_str()) != 0) {
        std::fprintf(stderr, "tncsim: cannot link %s: %s\n", link.c_str(), std::strerror(errno));
        return false;
    }
    return true;
}

// The link is removed at the end only while it still points at this run's pseudo-terminal.
void RemoveLink(const std::string& link, const std::string& target) {
    char points[256];
    ssize_t size = readlink(link.c_str(), points, sizeof points);
    if (size > 0 && std::string_view(points, size) == target) unlink(link.c_str());
}

// The settings of the terminal program's side of the line, read through the master.
struct LineWatch {
    tncsim::LineSettings own;
    tncsim::LineSettings peer;
    bool noted = false;

    void Check(int master, Log& log, int64_t ms) {
        struct termios t {};
        if (tcgetattr(master, &t) != 0) return;
        tncsim::LineSettings now = tncsim::FromPtyTermios(t, own);
        if (noted && now == peer) return;
        peer = now;
        noted = true;
        log.Note(ms, "line " + tncsim::LineText(peer) + ", the KAM at " + tncsim::LineText(own) +
                         (tncsim::Garbles(peer, own) ? ": garbled" : ""));
    }
};

// How often the line settings are looked at while nothing passes.
constexpr int64_t kLineCheckMs = 200;

int Run(const Options& options) {
    tncsim::World world;
    std::string error;
    bool loaded = options.world.empty()
                      ? tncsim::ParseWorld(tncsim::DefaultWorldText(), world, error)
                      : tncsim::LoadWorldFile(options.world, world, error);
    if (!loaded) {
        std::fprintf(stderr, "tncsim: %s: %s\n",
                     options.world.empty() ? "built-in world" : options.world.c_str(),
                     error.c_str());
        return 2;
    }
    Log log;
    if (!options.log.empty()) {
        log.file = std::fopen(options.log.c_str(), "w");
        if (!log.file) {
            std::fprintf(stderr, "tncsim: cannot write %s\n", options.log.c_str());
            return 2;
        }
        setvbuf(log.file, nullptr, _IOLBF, 0);
    }
    // The stop signals are let through only while waiting, so that none is lost between the
    // test of the flag and the wait. They are in place before the path is printed: whoever
    // reads the path may send one at once.
    sigset_t blocked, waiting;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGTERM);
    sigaddset(&blocked, SIGINT);
    sigprocmask(SIG_BLOCK, &blocked, &waiting);
    sigdelset(&waiting, SIGTERM);
    sigdelset(&waiting, SIGINT);
    struct sigaction stop {};
    stop.sa_handler = OnStopSignal;
    sigaction(SIGTERM, &stop, nullptr);
    sigaction(SIGINT, &stop, nullptr);
    signal(SIGPIPE, SIG_IGN);

    LineWatch line;
    line.own = world.line;
    Pty pty;
    if (!OpenPty(pty, line.own)) {
        std::fprintf(stderr, "tncsim: cannot open a pseudo-terminal: %s\n", std::strerror(errno));
        return 1;
    }
    if (!options.link.empty() && !MakeLink(options.link, pty.path)) return 1;
    std::printf("%s\n", pty.path.c_str());
    std::fflush(stdout);

    auto start = std::chrono::steady_clock::now();
    auto elapsed = [&] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now() - start)
            .count();
    };
    tncsim::SimTnc sim;
    tncsim::SimStart(sim, std::move(world), CivilSecondsNow());
    std::string unsent;  // bytes on their way to the terminal, as the line delivers them
    char buffer[4096];
    line.Check(pty.master, log, 0);
    // A hostile world's line goes away a while after the peer came (hostile.h).
    const tncsim::SimTime hangup = sim.world.hostile.hangup;
    tncsim::SimTime hangupAt = tncsim::kNever;

    while (!stopRequested) {
        int64_t now = elapsed();
        if (hangup != tncsim::LineStays && pty.heldSlave < 0 && hangupAt == tncsim::kNever)
            hangupAt = now + hangup;
        if (now >= hangupAt) {
            log.Note(now, "hangs up: the line is gone");
            break;
        }
        tncsim::SimAdvance(sim, now);
        line.Check(pty.master, log, now);
        for (const std::string& notice : tncsim::SimTakeNotices(sim)) log.Note(now, notice);
        if (unsent.empty()) {
            std::string sent = tncsim::SimTakeOutput(sim);
            log.Write(now, tncsim::LogDirection::ToTerminal, sent);
            unsent = tncsim::AcrossTheWire(sent, line.own, line.peer);
        }
        if (!unsent.empty()) {
            ssize_t written = write(pty.master, unsent.data(), unsent.size());
            if (written > 0) unsent.erase(0, written);
        }
        struct pollfd fds[2] = {
            {pty.master, static_cast<short>(POLLIN | (unsent.empty() ? 0 : POLLOUT)), 0},
            {pty.openWatch, POLLIN, 0}};
        nfds_t count = pty.openWatch >= 0 ? 2 : 1;
        tncsim::SimTime wake =
            std::min({tncsim::SimNextWake(sim), elapsed() + kLineCheckMs, hangupAt});
        int64_t wait = std::max<int64_t>(wake - elapsed(), 0);
        struct timespec timeout {};
        timeout.tv_sec = wait / 1000;
        timeout.tv_nsec = (wait % 1000) * 1000000;
        int ready = ppoll(fds, count, &timeout, &waiting);
        if (ready < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (count == 2 && (fds[1].revents & POLLIN)) PeerArrived(pty);
        if (fds[0].revents & POLLIN) {
            ssize_t got = read(pty.master, buffer, sizeof buffer);
            if (got > 0) {
                int64_t at = elapsed();
                line.Check(pty.master, log, at);
                std::string received =
                    tncsim::AcrossTheWire({buffer, size_t(got)}, line.peer, line.own);
                log.Write(at, tncsim::LogDirection::FromTerminal, received);
                tncsim::SimReceive(sim, received, at);
                if (pty.heldSlave >= 0) PeerArrived(pty);  // in case the watch could not be set
                continue;
            }
        }
        if ((fds[0].revents & (POLLHUP | POLLERR)) && pty.heldSlave < 0) break;
    }
    if (!options.link.empty()) RemoveLink(options.link, pty.path);
    if (log.file) std::fclose(log.file);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(Usage, stdout);
        return 0;
    }
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fputs(Usage, stderr);
        return 2;
    }
    return Run(options);
}
