// src/host/services/linux_host.cpp — the Linux back ends of the clock, the speaker and the process
#include "host/services/linux_host.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "host/exit_chain.h"
#include "host/tcp_link.h"

namespace {

volatile std::sig_atomic_t breakSignal = 0;
volatile std::sig_atomic_t stopSignal = 0, continueSignal = 0;
// A break, stop or continue signal also writes a byte here, so that the idle wait wakes even
// when the signal came just before it began to block.
int breakPipe[2] = {-1, -1};

// What a fatal signal gives back and removes, named by InstallFatalSignals.
void (*restoreTerminalAfterSignal)() = nullptr;
const char* (*pendingTemporary)() = nullptr;

constexpr int BreakSignals[] = {SIGINT, SIGTERM, SIGHUP};
// Signals whose default action ends the program at once: the terminal is given back first.
constexpr int FatalSignals[] = {SIGQUIT, SIGSEGV, SIGABRT, SIGBUS, SIGFPE,
                                SIGILL,  SIGUSR1, SIGUSR2, SIGALRM};

void OpenWakePipe() {
    if (breakPipe[0] < 0 && pipe2(breakPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        breakPipe[0] = breakPipe[1] = -1;
}

void WakeTheWait() {
    if (breakPipe[1] >= 0) {
        [[maybe_unused]] ssize_t n = write(breakPipe[1], "", 1);
    }
}

void OnBreak(int signal) {
    int saved = errno;
    breakSignal = signal;
    WakeTheWait();
    errno = saved;
}

void OnJobControl(int signal) {
    int saved = errno;
    if (signal == SIGTSTP)
        stopSignal = 1;
    else
        continueSignal = 1;
    WakeTheWait();
    errno = saved;
}

void DrainWakeUps() {
    char bytes[64];
    while (breakPipe[0] >= 0 && read(breakPipe[0], bytes, sizeof bytes) > 0) {
    }
}

// The stop happens here, in the program's own flow, where curses may give the terminal back:
// the handler only notes it. Curses' own handling would repaint its idea of the screen after the
// stop, which is not what the frames left there.
void FollowJobControl() {
    if (!stopSignal && !continueSignal) return;
    DrainWakeUps();
    if (stopSignal) {
        stopSignal = 0;
        TheDisplay().Suspend();
        struct sigaction stop {
        }, ours{};
        stop.sa_handler = SIG_DFL;
        sigemptyset(&stop.sa_mask);
        sigaction(SIGTSTP, &stop, &ours);
        raise(SIGTSTP);  // the program stops here until it is continued
        sigaction(SIGTSTP, &ours, nullptr);
        continueSignal = 1;
    }
    if (continueSignal) {
        // The SIGCONT that ended a stop of our own came after the drain above: its byte would
        // keep the idle wait awake for good.
        DrainWakeUps();
        continueSignal = 0;
        // After a stop that was not asked for (SIGSTOP) the shell may have had the terminal:
        // it is given back and taken again, so that its modes and the whole screen are the
        // program's once more.
        TheDisplay().Suspend();
        TheDisplay().Resume();
    }
}

// Only what is safe in a signal handler: the terminal's recorded settings and reset string,
// the half-written temporary file removed, then the signal's own default action (a core dump
// where it makes one). The devices are released by the end of the process itself: their
// descriptors close, their locks go, and a simulator child is told by the kernel.
void OnFatal(int signal) {
    restoreTerminalAfterSignal();
    const char* temporary = pendingTemporary();
    if (temporary[0]) unlink(temporary);
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    raise(signal);
}

struct SystemClock : Clock {
    int64_t Micros() override {
        timespec ts;
        clock_gettime(CLOCK_MONOTONIC, &ts);
        return static_cast<int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
    }
    int64_t RoughMicros() override {
        timespec ts;
        clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
        return static_cast<int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
    }

    // The clock is drawn on every pass of the main loop: the local time is worked out once a
    // second, not once a pass.
    LocalTime Now() override {
        std::time_t now = std::time(nullptr);
        if (now != cachedSecond) {
            std::tm tm;
            localtime_r(&now, &tm);
            cached = {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_wday,
                      tm.tm_hour,        tm.tm_min,     tm.tm_sec};
            cachedSecond = now;
        }
        return cached;
    }
    LocalTime UtcNow() override {
        std::time_t now = std::time(nullptr);
        std::tm tm;
        gmtime_r(&now, &tm);
        return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_wday,
                tm.tm_hour,        tm.tm_min,     tm.tm_sec};
    }
    std::time_t cachedSecond = -1;
    LocalTime cached;

    // Blocks in poll(2) on the keyboard, on the serial lines that want input (not while the
    // next frame is not due: see WaitForEvents) and on the watched connection, never past the next
    // second of the wall clock (the clock on row 1 must tick).
    void Idle(int64_t maxMicros) override {
        WhileWaiting();
        timespec wall;
        clock_gettime(CLOCK_REALTIME, &wall);
        int64_t toNextSecond = 1000000 - wall.tv_nsec / 1000;
        int64_t wait = maxMicros < toNextSecond ? maxMicros : toNextSecond;
        int64_t deadline = terminal->Deadline();
        if (deadline >= 0) {
            int64_t untilDeadline = deadline - Micros();
            if (untilDeadline < wait) wait = untilDeadline < 0 ? 0 : untilDeadline;
        }
        pollfd fds[5];
        int count = 0;
        int keyboard = terminal->Fd();
        if (keyboard >= 0) fds[count++] = {keyboard, POLLIN, 0};
        if (breakPipe[0] >= 0) fds[count++] = {breakPipe[0], POLLIN, 0};
        for (SerialLine* line : Host().lines) {
            if (line && line->PollFd() >= 0 && SerialLinesWatched())
                fds[count++] = {line->PollFd(), POLLIN, 0};
        }
        short events = 0;
        int link = WatchedTcpLink() ? WatchedTcpLink()->PollFd(events) : -1;
        if (link >= 0) fds[count++] = {link, events, 0};
        timespec timeout{static_cast<time_t>(wait / 1000000),
                         static_cast<long>(wait % 1000000 * 1000)};
        int ready = ppoll(fds, static_cast<nfds_t>(count), &timeout, nullptr);
        if (keyboard >= 0)
            terminal->Polled(ready > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR)),
                             Micros());
        CheckBreak();
    }
    PolledInput* terminal = nullptr;
};

// The PC speaker becomes the terminal's bell: one ring when a sound starts after silence.
struct BellSpeaker : Speaker {
    bool sounding = false;
    void Sound(int) override {
        if (!sounding) TheDisplay().Bell();
        sounding = true;
    }
    void NoSound() override { sounding = false; }
};

struct SystemProcess : Process {
    [[noreturn]] void Exit(int code, std::string_view message) override {
        RunExitHandlers();
        closeTerminal();
        if (!message.empty())
            std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
        std::fflush(nullptr);
        std::exit(code);
    }

    void CheckBreak() override {
        FollowJobControl();
        if (!breakSignal) return;
        breakSignal = 0;
        Exit(255, "");
    }

    bool RunShell(std::string_view path, std::string_view banner) override {
        TheDisplay().Suspend();
        std::printf("%.*s\n", static_cast<int>(banner.size()), banner.data());
        std::fflush(stdout);
        char program[1024];
        std::snprintf(program, sizeof program, "%.*s", static_cast<int>(path.size()), path.data());
        // Like system(3): while the interpreter runs, a Ctrl-C typed there is its own.
        struct sigaction ignore {
        }, oldInt{}, oldQuit{};
        ignore.sa_handler = SIG_IGN;
        sigaction(SIGINT, &ignore, &oldInt);
        sigaction(SIGQUIT, &ignore, &oldQuit);
        bool started = false;
        pid_t child = fork();
        if (child == 0) {
            signal(SIGINT, SIG_DFL);
            signal(SIGQUIT, SIG_DFL);
            execl(program, program, static_cast<char*>(nullptr));
            _exit(127);
        }
        if (child > 0) {
            int status = 0;
            while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
            started = !(WIFEXITED(status) && WEXITSTATUS(status) == 127);
        }
        sigaction(SIGINT, &oldInt, nullptr);
        sigaction(SIGQUIT, &oldQuit, nullptr);
        TheDisplay().Resume();
        return started;
    }
    void (*closeTerminal)() = nullptr;
};

SystemClock systemClock;
BellSpeaker bellSpeaker;
SystemProcess systemProcess;

}  // namespace

Clock& LinuxClock(PolledInput& terminal) {
    systemClock.terminal = &terminal;
    return systemClock;
}
Speaker& LinuxSpeaker() {
    return bellSpeaker;
}
Process& LinuxProcess(void (*closeTerminal)()) {
    systemProcess.closeTerminal = closeTerminal;
    return systemProcess;
}

void InstallBreakSignals() {
    OpenWakePipe();
    struct sigaction action {};
    action.sa_handler = OnBreak;
    sigemptyset(&action.sa_mask);
    for (int s : BreakSignals) sigaction(s, &action, nullptr);
    signal(SIGPIPE, SIG_IGN);
}

void InstallFatalSignals(void (*restoreTerminal)(), const char* (*pendingTemporaryName)()) {
    restoreTerminalAfterSignal = restoreTerminal;
    pendingTemporary = pendingTemporaryName;
    struct sigaction action {};
    action.sa_handler = OnFatal;
    sigemptyset(&action.sa_mask);
    // The other fatal signals wait while one is handled: the terminal is restored once.
    for (int s : FatalSignals) sigaddset(&action.sa_mask, s);
    for (int s : BreakSignals) sigaddset(&action.sa_mask, s);
    for (int s : FatalSignals) sigaction(s, &action, nullptr);
}

void InstallJobControlSignals() {
    OpenWakePipe();
    struct sigaction action {};
    action.sa_handler = OnJobControl;
    sigemptyset(&action.sa_mask);
    // Interrupted file operations go on: a stop is no error of theirs.
    action.sa_flags = SA_RESTART;
    sigaction(SIGTSTP, &action, nullptr);
    sigaction(SIGCONT, &action, nullptr);
}

void CheckBreak() {
    systemProcess.CheckBreak();
}
