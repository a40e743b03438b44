// One run of the benchmark: a terminal program between two pseudo-terminals held here, one
// standing in for the KAM on its serial line, the other for the user's terminal (80 x 25).
// The feeder plays the KAM's part of the start-up, feeds a block of text paced like a serial
// line, and watches what the program writes to its terminal.
//
//   bench_feeder [--bytes N] [--rate BYTES_PER_SECOND] [--tick MICROS] [--idle SECONDS]
//                [--strace FILE] [--dir DIR] [--term TERM] -- PROGRAM ARGS...
//   (an argument @TNC is the line; the bytes due are written every --tick microseconds, 8000 by
//   default: about 30 bytes; a USB serial adapter hands over about 64 every 16 ms)
//
// Prints one line of results, name=value:
//   idle_ns       CPU time of the program while idle (after start-up, --idle seconds)
//   cpu_ns        CPU time of the program during the feed (from /proc/PID/schedstat)
//   fed           bytes fed; term_bytes: bytes it wrote to its terminal meanwhile
//   lat_n, lat_med_us, lat_p90_us, lat_max_us   streaming latency: from a marker's last byte
//                 written to the line to the moment it appears in the terminal's output
//   burst_max_us  the same for isolated bursts, the worst of them
//   hwm_kb        peak resident size (VmHWM)
//   calls         with --strace: the system calls the program made during the feed
//   user_ms, system_ms   the feed's CPU time split, in clock ticks (coarse)
// Each line of the feed starts with a marker {NNNNN}; the text never holds braces.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int64_t DefaultFeedTickMicros = 8000;

[[noreturn]] void die(const char* what) {
    std::fprintf(stderr, "bench_feeder: %s: %s\n", what, std::strerror(errno));
    std::exit(1);
}

int64_t micros_since(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
}

struct Pty {
    int master = -1;
    int slave = -1;
    std::string name;
};

Pty open_pty(bool raw) {
    Pty p;
    // Both ends stay with the feeder: the program opens the line by its name.
    p.master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (p.master < 0) die("posix_openpt");
    if (grantpt(p.master) != 0 || unlockpt(p.master) != 0) die("grantpt");
    const char* name = ptsname(p.master);
    if (name == nullptr) die("ptsname");
    p.name = name;
    p.slave = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (p.slave < 0) die("open slave");
    if (raw) {
        termios tio{};
        if (tcgetattr(p.slave, &tio) == 0) {
            cfmakeraw(&tio);
            cfsetispeed(&tio, B38400);
            cfsetospeed(&tio, B38400);
            tcsetattr(p.slave, TCSANOW, &tio);
        }
    }
    return p;
}

// Lines of printable characters (no braces) of 0 to 100 characters after their marker, now
// and then a tab, mostly ended by CR LF, some by a lone CR or a lone LF.
std::string make_text(size_t bytes, uint64_t seed) {
    uint64_t state = seed * 0x9E3779B97F4A7C15ull + 1;
    auto next = [&state]() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    std::string text;
    text.reserve(bytes + 128);
    for (int line = 0; text.size() < bytes; ++line) {
        char marker[16];
        std::snprintf(marker, sizeof marker, "{%05d}", line % 100000);
        text += marker;
        unsigned length = static_cast<unsigned>(next() % 101);
        bool tab = next() % 20 == 0;
        unsigned tab_at = length > 0 ? static_cast<unsigned>(next() % length) : 0;
        for (unsigned i = 0; i < length; ++i) {
            char c = static_cast<char>(' ' + next() % 95);
            if (c == '{' || c == '}') c = '~';
            text += tab && i == tab_at ? '\t' : c;
        }
        unsigned ending = static_cast<unsigned>(next() % 100);
        text += ending < 85 ? "\r\n" : ending < 92 ? "\r" : "\n";
    }
    text.resize(bytes);
    return text;
}

int64_t cpu_ns(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
    int64_t ns = -1;
    in >> ns;
    return ns;
}

// User and system time in clock ticks (fields 14 and 15 of /proc/PID/stat).
std::pair<long, long> user_system_ticks(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    long user = -1, system = -1;
    for (int i = 3; fields >> field; ++i) {
        if (i == 14) user = std::strtol(field.c_str(), nullptr, 10);
        if (i == 15) system = std::strtol(field.c_str(), nullptr, 10);
    }
    return {user, system};
}

long hwm_kb(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

struct Run {
    Pty tnc, term;
    pid_t pid = -1;
    char last_from_program = 0;
    bool answered = false;
    Clock::time_point last_input = Clock::now();
    // What the program shows: markers as they appear in its terminal output.
    size_t term_bytes = 0;
    std::string marker;
    bool in_marker = false;
    std::map<int, int64_t> seen;  // marker number -> microseconds since the epoch of the run
    Clock::time_point epoch = Clock::now();

    void drain_tnc() {
        char buffer[4096];
        for (;;) {
            ssize_t n = read(tnc.master, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return;
            last_input = Clock::now();
            for (ssize_t i = 0; i < n; ++i) {
                if (last_from_program == 'X' && buffer[i] == '\r') {
                    static const char prompt[] = "\r\ncmd:";
                    if (write(tnc.master, prompt, sizeof prompt - 1) < 0 && errno != EAGAIN)
                        die("write prompt");
                    answered = true;
                }
                last_from_program = buffer[i];
            }
        }
    }

    void drain_term() {
        char buffer[65536];
        for (;;) {
            ssize_t n = read(term.master, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return;
            int64_t now = micros_since(epoch);
            term_bytes += static_cast<size_t>(n);
            for (ssize_t i = 0; i < n; ++i) {
                char c = buffer[i];
                if (c == '{') {
                    in_marker = true;
                    marker.clear();
                } else if (in_marker && c >= '0' && c <= '9' && marker.size() < 5) {
                    marker += c;
                } else if (in_marker && c == '}' && marker.size() == 5) {
                    seen.emplace(std::atoi(marker.c_str()), now);
                    in_marker = false;
                } else {
                    in_marker = false;
                }
            }
        }
    }

    // Serves both terminals for a while.
    void pump(int64_t micros) {
        auto end = Clock::now() + std::chrono::microseconds(micros);
        for (auto now = Clock::now(); now < end; now = Clock::now()) {
            pollfd fds[2] = {{tnc.master, POLLIN, 0}, {term.master, POLLIN, 0}};
            int64_t left = std::chrono::duration_cast<std::chrono::microseconds>(end - now).count();
            left = std::min<int64_t>(left, 50000);
            timespec timeout{0, static_cast<long>(left * 1000)};
            ppoll(fds, 2, &timeout, nullptr);
            if (fds[0].revents & POLLIN) drain_tnc();
            if (fds[1].revents & POLLIN) drain_term();
        }
    }
};

int64_t percentile(std::vector<int64_t> v, double p) {
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    size_t i = static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

long strace_calls(const std::string& file) {
    std::ifstream in(file);
    std::string line;
    long calls = -1;
    while (std::getline(in, line)) {
        if (line.find("total") == std::string::npos) continue;
        std::istringstream fields(line);
        std::vector<std::string> words;
        for (std::string w; fields >> w;) words.push_back(w);
        // % time, seconds, usecs/call, calls, [errors,] total
        if (words.size() >= 5) calls = std::strtol(words[3].c_str(), nullptr, 10);
    }
    return calls;
}

}  // namespace

int main(int argc, char** argv) {
    size_t bytes = 65536;
    double rate = 3840.0;
    int64_t feed_tick = DefaultFeedTickMicros;
    int idle_seconds = 0;
    std::string strace_file, dir = ".", term_name = "xterm-256color";
    int first_program = -1;
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        if (option == "--") {
            first_program = i + 1;
            break;
        }
        if (i + 1 >= argc) break;
        std::string value = argv[++i];
        if (option == "--bytes")
            bytes = std::strtoul(value.c_str(), nullptr, 10);
        else if (option == "--rate")
            rate = std::strtod(value.c_str(), nullptr);
        else if (option == "--tick")
            feed_tick = std::max<int64_t>(1000, std::strtoll(value.c_str(), nullptr, 10));
        else if (option == "--idle")
            idle_seconds = std::atoi(value.c_str());
        else if (option == "--strace")
            strace_file = value;
        else if (option == "--dir")
            dir = value;
        else if (option == "--term")
            term_name = value;
        else {
            std::fprintf(stderr, "bench_feeder: unknown option %s\n", option.c_str());
            return 2;
        }
    }
    if (first_program < 0 || first_program >= argc || rate <= 0) {
        std::fprintf(stderr, "bench_feeder: no program to run\n");
        return 2;
    }
    signal(SIGPIPE, SIG_IGN);
    const std::string text = make_text(bytes, 1);

    Run run;
    run.tnc = open_pty(true);
    run.term = open_pty(false);
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    ioctl(run.term.master, TIOCSWINSZ, &size);

    std::vector<std::string> args;
    for (int i = first_program; i < argc; ++i)
        args.push_back(std::strcmp(argv[i], "@TNC") == 0 ? run.tnc.name : argv[i]);
    run.pid = fork();
    if (run.pid < 0) die("fork");
    if (run.pid == 0) {
        setsid();
        int tty = open(run.term.name.c_str(), O_RDWR);
        if (tty < 0) _exit(126);
        ioctl(tty, TIOCSCTTY, 0);
        dup2(tty, 0);
        dup2(tty, 1);
        dup2(tty, 2);
        if (tty > 2) close(tty);
        if (chdir(dir.c_str()) != 0) _exit(126);
        setenv("TERM", term_name.c_str(), 1);
        std::vector<char*> argv2;
        for (std::string& a : args) argv2.push_back(a.data());
        argv2.push_back(nullptr);
        execvp(argv2[0], argv2.data());
        _exit(127);
    }

    // Start-up: tidemark asks for the prompt and sends its set-up lines; it is over when the
    // line has been quiet for a second. A program that asks nothing gets two seconds.
    auto started = Clock::now();
    for (;;) {
        run.pump(50000);
        double since = std::chrono::duration<double>(Clock::now() - started).count();
        double quiet = std::chrono::duration<double>(Clock::now() - run.last_input).count();
        if (run.answered && quiet >= 1.0) break;
        if (!run.answered && since >= 2.0 && quiet >= 2.0) break;
        if (since > 30) {
            std::fprintf(stderr, "bench_feeder: the program did not settle\n");
            kill(run.pid, SIGKILL);
            return 1;
        }
    }

    int64_t idle_ns = -1;
    if (idle_seconds > 0) {
        int64_t before = cpu_ns(run.pid);
        run.pump(static_cast<int64_t>(idle_seconds) * 1000000);
        idle_ns = cpu_ns(run.pid) - before;
    }

    pid_t tracer = -1;
    if (!strace_file.empty()) {
        tracer = fork();
        if (tracer == 0) {
            std::string pid = std::to_string(run.pid);
            execlp("strace", "strace", "-c", "-f", "-o", strace_file.c_str(), "-p", pid.c_str(),
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        run.pump(1000000);  // time to attach
    }

    // The feed: the bytes due by now, every tick (a serial adapter hands its bytes over in
    // blocks too); the time each marker's last byte went.
    std::map<int, int64_t> written;
    size_t sent = 0;
    run.term_bytes = 0;
    int64_t cpu_before = cpu_ns(run.pid);
    auto ticks_before = user_system_ticks(run.pid);
    auto feed_start = Clock::now();
    while (sent < bytes) {
        double elapsed = std::chrono::duration<double>(Clock::now() - feed_start).count();
        size_t due = std::min(bytes, static_cast<size_t>(elapsed * rate) + 1);
        while (sent < due) {
            ssize_t n = write(run.tnc.master, text.data() + sent, due - sent);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            int64_t now = micros_since(run.epoch);
            for (size_t i = sent; i < sent + static_cast<size_t>(n); ++i)
                if (text[i] == '}') written.emplace(std::atoi(text.c_str() + i - 5), now);
            sent += static_cast<size_t>(n);
        }
        run.pump(feed_tick);
        if (elapsed > 3.0 * static_cast<double>(bytes) / rate + 10) break;
    }
    // The tail: until the last marker shows, two seconds at most.
    int last_marker = written.empty() ? -1 : written.rbegin()->first;
    for (int i = 0; i < 200 && !run.seen.count(last_marker); ++i) run.pump(10000);
    run.pump(100000);
    int64_t cpu = cpu_ns(run.pid) - cpu_before;
    auto ticks_after = user_system_ticks(run.pid);
    long hz = sysconf(_SC_CLK_TCK);
    long user_ms = (ticks_after.first - ticks_before.first) * 1000 / hz;
    long system_ms = (ticks_after.second - ticks_before.second) * 1000 / hz;
    size_t term_bytes = run.term_bytes;

    long calls = -1;
    if (tracer > 0) {
        kill(tracer, SIGINT);
        int status = 0;
        waitpid(tracer, &status, 0);
        calls = strace_calls(strace_file);
    }

    std::vector<int64_t> latencies;
    for (auto [number, at] : written) {
        auto shown = run.seen.find(number);
        if (shown != run.seen.end() && shown->second >= at) latencies.push_back(shown->second - at);
    }

    // Isolated bursts: one short line after a quiet third of a second.
    int64_t burst_max = -1;
    for (int b = 0; b < 10; ++b) {
        run.pump(300000);
        char line[32];
        int number = 90000 + b;
        int length = std::snprintf(line, sizeof line, "{%05d} burst\r\n", number);
        int64_t at = micros_since(run.epoch);
        if (write(run.tnc.master, line, static_cast<size_t>(length)) != length) continue;
        for (int i = 0; i < 100 && !run.seen.count(number); ++i) run.pump(2000);
        auto shown = run.seen.find(number);
        if (shown != run.seen.end()) burst_max = std::max(burst_max, shown->second - at);
    }

    long hwm = hwm_kb(run.pid);
    kill(run.pid, SIGTERM);
    for (int i = 0; i < 20; ++i) {
        run.pump(50000);
        if (waitpid(run.pid, nullptr, WNOHANG) == run.pid) break;
        if (i == 19) {
            kill(run.pid, SIGKILL);
            waitpid(run.pid, nullptr, 0);
        }
    }

    std::printf(
        "idle_ns=%lld cpu_ns=%lld fed=%zu term_bytes=%zu lat_n=%zu lat_med_us=%lld "
        "lat_p90_us=%lld lat_max_us=%lld burst_max_us=%lld hwm_kb=%ld calls=%ld user_ms=%ld "
        "system_ms=%ld\n",
        static_cast<long long>(idle_ns), static_cast<long long>(cpu), sent, term_bytes,
        latencies.size(), static_cast<long long>(percentile(latencies, 0.5)),
        static_cast<long long>(percentile(latencies, 0.9)),
        static_cast<long long>(percentile(latencies, 1.0)), static_cast<long long>(burst_max), hwm,
        calls, user_ms, system_ms);
    return 0;
}
