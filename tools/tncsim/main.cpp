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
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "line_watch.h"
#include "pseudo_terminal.h"
#include "pty_link.h"
#include "run_log.h"
#include "sim_tnc.h"
#include "wire.h"
#include "world.h"

namespace {

using namespace tncsim;

constexpr const char* Usage =
    "usage: tncsim [--world FILE] [--log FILE] [--link PATH]\n"
    "The simulated KAM TNC on a pseudo-terminal, whose path it prints first.\n"
    "\n"
    "  --world FILE  the stations, traffic and settings (default: a built-in world)\n"
    "  --log FILE    every byte both ways, one record a line, with notes\n"
    "  --link PATH   a symbolic link to the pseudo-terminal, removed at the end\n"
    "  -h, --help    this text\n";

enum ExitStatus : int {
    Ended = 0,            // the peer closed the line, or a stop signal came
    LineUnavailable = 1,  // no pseudo-terminal, or no link to it
    BadStart = 2,         // the arguments, the world file or the log file
};

// How often the line settings are looked at while nothing passes.
constexpr int64_t LineCheckMs = 200;
// The most taken from the terminal in one read.
constexpr size_t ReadChunk = 4096;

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

bool LoadWorld(const Options& options, World& world) {
    std::string error;
    bool loaded = options.world.empty() ? ParseWorld(DefaultWorldText(), world, error)
                                        : LoadWorldFile(options.world, world, error);
    if (!loaded) {
        std::fprintf(stderr, "tncsim: %s: %s\n",
                     options.world.empty() ? "built-in world" : options.world.c_str(),
                     error.c_str());
    }
    return loaded;
}

// The stop signals are let through only while waiting, so that none is lost between the test of
// the flag and the wait. They are in place before the path is printed: whoever reads the path
// may send one at once. Returns the signal mask to wait with.
sigset_t CatchStopSignals() {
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
    return waiting;
}

// One run on the line: the device in real time, the bytes on their way to the terminal as the
// line delivers them, and the hang-up a hostile world brings a while after the peer came.
class Session {
public:
    Session(PseudoTerminal& pty, RunLog& log, LineWatch& line, SimTnc& sim)
        : pty_(pty), log_(log), line_(line), sim_(sim), hangup_(sim.world.hostile.hangup) {}

    void Serve(const sigset_t& waiting) {
        line_.Check(pty_.master, log_, 0);
        while (!stopRequested) {
            int64_t now = Elapsed();
            if (HangupDue(now)) {
                log_.Note(now, "hangs up: the line is gone");
                break;
            }
            CatchUp(now);
            SendToTerminal(now);
            if (!WaitForLine(waiting)) break;
        }
    }

private:
    int64_t Elapsed() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now() - start_)
            .count();
    }

    bool HangupDue(int64_t now) {
        if (hangup_ != LineStays && pty_.PeerCame() && hangupAt_ == kNever) {
            hangupAt_ = now + hangup_;
        }
        return now >= hangupAt_;
    }

    void CatchUp(int64_t now) {
        SimAdvance(sim_, now);
        line_.Check(pty_.master, log_, now);
        for (const std::string& notice : SimTakeNotices(sim_)) log_.Note(now, notice);
    }

    // What the device has sent goes on the wire only when the last of it has gone: the line
    // garbles a burst as a whole.
    void SendToTerminal(int64_t now) {
        if (unsent_.empty()) {
            std::string sent = SimTakeOutput(sim_);
            log_.Write(now, LogDirection::ToTerminal, sent);
            unsent_ = AcrossTheWire(sent, line_.own, line_.peer);
        }
        if (!unsent_.empty()) {
            ssize_t written = write(pty_.master, unsent_.data(), unsent_.size());
            if (written > 0) unsent_.erase(0, written);
        }
    }

    // Waits until the device has something to do, the line settings are due a look, or the
    // line moves; false when the run is over.
    bool WaitForLine(const sigset_t& waiting) {
        struct pollfd fds[2] = {
            {pty_.master, static_cast<short>(POLLIN | (unsent_.empty() ? 0 : POLLOUT)), 0},
            {pty_.openWatch, POLLIN, 0}};
        nfds_t count = pty_.openWatch >= 0 ? 2 : 1;
        SimTime wake = std::min({SimNextWake(sim_), Elapsed() + LineCheckMs, hangupAt_});
        int64_t wait = std::max<int64_t>(wake - Elapsed(), 0);
        struct timespec timeout {};
        timeout.tv_sec = wait / 1000;
        timeout.tv_nsec = (wait % 1000) * 1000000;
        int ready = ppoll(fds, count, &timeout, &waiting);
        if (ready < 0) return errno == EINTR;
        if (count == 2 && (fds[1].revents & POLLIN)) PeerArrived(pty_);
        if ((fds[0].revents & POLLIN) && TakeFromTerminal()) return true;
        return !((fds[0].revents & (POLLHUP | POLLERR)) && pty_.PeerCame());
    }

    // False when nothing could be read.
    bool TakeFromTerminal() {
        char buffer[ReadChunk];
        ssize_t got = read(pty_.master, buffer, sizeof buffer);
        if (got <= 0) return false;
        int64_t at = Elapsed();
        line_.Check(pty_.master, log_, at);
        std::string received = AcrossTheWire({buffer, size_t(got)}, line_.peer, line_.own);
        log_.Write(at, LogDirection::FromTerminal, received);
        SimReceive(sim_, received, at);
        if (!pty_.PeerCame()) PeerArrived(pty_);  // in case the watch could not be set
        return true;
    }

    PseudoTerminal& pty_;
    RunLog& log_;
    LineWatch& line_;
    SimTnc& sim_;
    const SimTime hangup_;
    SimTime hangupAt_ = kNever;
    std::string unsent_;
    const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

int Run(const Options& options) {
    World world;
    if (!LoadWorld(options, world)) return BadStart;
    RunLog log;
    if (!options.log.empty() && !log.Open(options.log)) {
        std::fprintf(stderr, "tncsim: cannot write %s\n", options.log.c_str());
        return BadStart;
    }
    sigset_t waiting = CatchStopSignals();

    LineWatch line;
    line.own = world.line;
    PseudoTerminal pty;
    if (!OpenPseudoTerminal(pty, line.own)) {
        std::fprintf(stderr, "tncsim: cannot open a pseudo-terminal: %s\n", std::strerror(errno));
        return LineUnavailable;
    }
    if (!options.link.empty() && !MakeLink(options.link, pty.path)) return LineUnavailable;
    std::printf("%s\n", pty.path.c_str());
    std::fflush(stdout);

    SimTnc sim;
    SimStart(sim, std::move(world), CivilSecondsNow());
    Session session(pty, log, line, sim);
    session.Serve(waiting);
    if (!options.link.empty()) RemoveLink(options.link, pty.path);
    log.Close();
    return Ended;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(Usage, stdout);
        return Ended;
    }
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fputs(Usage, stderr);
        return BadStart;
    }
    return Run(options);
}
