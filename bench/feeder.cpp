// The TNC end of the benchmark: holds the master side of a few pseudo-terminals, plays the KAM's
// part of the start-up exchange, swallows everything the programs send, and on command feeds the
// same block of text to every terminal, paced like a serial line.
//
//   bench_feeder [--ptys K] [--bytes N] [--rate BYTES_PER_SECOND] [--seed S]
//
// Prints the slave name of each terminal, one a line, then reports on stdout:
//   answered I      the prompt was sent on terminal I (it sent "X\r")
//   quiet I         terminal I has sent nothing for a second since it was answered
//   fed I N SECS    all N bytes were written to terminal I, the last after SECS
//   short I N       only N bytes could be written to terminal I before the feed gave up
//   done SECS       the feed is over on every terminal
//   unread I N      answer to "unread": N bytes wait in terminal I for the program to read them
// and reads commands on stdin: "feed" starts the feed, "unread" asks what is left unread, "quit"
// (or end of input) ends it.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Terminal {
    int master = -1;
    int slave = -1;  // held open so the master never sees a hang-up between programs
    std::string name;
    char last = 0;
    bool answered = false;
    bool quiet_told = false;
    Clock::time_point last_input{};
    size_t written = 0;
    bool fed_told = false;
};

void say(const std::string& line) {
    std::string out = line + "\n";
    const char* p = out.data();
    size_t left = out.size();
    while (left > 0) {
        ssize_t n = write(STDOUT_FILENO, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) std::exit(1);
        p += n;
        left -= static_cast<size_t>(n);
    }
}

[[noreturn]] void die(const char* what) {
    std::fprintf(stderr, "bench_feeder: %s: %s\n", what, std::strerror(errno));
    std::exit(1);
}

// Printable lines of 0 to 100 characters, now and then a tab, mostly ended by CR LF, some by a
// lone CR or a lone LF. The same seed always gives the same text.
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
    while (text.size() < bytes) {
        unsigned length = static_cast<unsigned>(next() % 101);
        bool tab = next() % 20 == 0;
        unsigned tab_at = length > 0 ? static_cast<unsigned>(next() % length) : 0;
        for (unsigned i = 0; i < length; ++i) {
            if (tab && i == tab_at) {
                text += '\t';
            } else {
                text += static_cast<char>(' ' + next() % 95);
            }
        }
        unsigned ending = static_cast<unsigned>(next() % 100);
        if (ending < 85) {
            text += "\r\n";
        } else if (ending < 92) {
            text += '\r';
        } else {
            text += '\n';
        }
    }
    text.resize(bytes);
    return text;
}

Terminal open_terminal() {
    Terminal t;
    t.master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (t.master < 0) die("posix_openpt");
    if (grantpt(t.master) != 0 || unlockpt(t.master) != 0) die("grantpt");
    const char* name = ptsname(t.master);
    if (name == nullptr) die("ptsname");
    t.name = name;
    t.slave = open(name, O_RDWR | O_NOCTTY);
    if (t.slave < 0) die("open slave");
    termios tio{};
    if (tcgetattr(t.slave, &tio) == 0) {
        cfmakeraw(&tio);
        cfsetispeed(&tio, B38400);
        cfsetospeed(&tio, B38400);
        tcsetattr(t.slave, TCSANOW, &tio);
    }
    return t;
}

// Reads what the program sent and answers "X\r" with the command prompt.
void drain(Terminal& t, size_t index) {
    char buffer[4096];
    for (;;) {
        ssize_t n = read(t.master, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        t.last_input = Clock::now();
        for (ssize_t i = 0; i < n; ++i) {
            if (t.last == 'X' && buffer[i] == '\r') {
                static const char prompt[] = "\r\ncmd:";
                if (write(t.master, prompt, sizeof prompt - 1) < 0 && errno != EAGAIN) {
                    die("write prompt");
                }
                if (!t.answered) say("answered " + std::to_string(index));
                t.answered = true;
                t.quiet_told = false;
            }
            t.last = buffer[i];
        }
    }
}

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    size_t count = 2;
    size_t bytes = 65536;
    double rate = 3840.0;
    uint64_t seed = 1;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string option = argv[i];
        const char* value = argv[i + 1];
        if (option == "--ptys") {
            count = std::strtoul(value, nullptr, 10);
        } else if (option == "--bytes") {
            bytes = std::strtoul(value, nullptr, 10);
        } else if (option == "--rate") {
            rate = std::strtod(value, nullptr);
        } else if (option == "--seed") {
            seed = std::strtoull(value, nullptr, 10);
        } else {
            std::fprintf(stderr, "bench_feeder: unknown option %s\n", argv[i]);
            return 2;
        }
    }
    if (count == 0 || rate <= 0) {
        std::fprintf(stderr, "bench_feeder: bad options\n");
        return 2;
    }
    signal(SIGPIPE, SIG_IGN);

    const std::string text = make_text(bytes, seed);
    std::vector<Terminal> terminals;
    for (size_t i = 0; i < count; ++i) terminals.push_back(open_terminal());
    for (const Terminal& t : terminals) say(t.name);

    bool feeding = false;
    bool fed_all = false;
    Clock::time_point feed_start{};
    // A consumer that stops reading must not hold the feed up for ever.
    const double give_up = 3.0 * static_cast<double>(bytes) / rate + 5.0;
    std::string commands;

    for (;;) {
        std::vector<pollfd> fds;
        for (const Terminal& t : terminals) fds.push_back({t.master, POLLIN, 0});
        fds.push_back({STDIN_FILENO, POLLIN, 0});
        int timeout = 100;
        if (feeding && !fed_all) timeout = 8;  // about 30 bytes a tick at 38,400 baud
        if (poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR) die("poll");

        for (size_t i = 0; i < terminals.size(); ++i) {
            if (fds[i].revents & POLLIN) drain(terminals[i], i);
        }
        if (fds.back().revents & (POLLIN | POLLHUP)) {
            char buffer[256];
            ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
            if (n <= 0) return 0;
            commands.append(buffer, static_cast<size_t>(n));
            size_t end;
            while ((end = commands.find('\n')) != std::string::npos) {
                std::string command = commands.substr(0, end);
                commands.erase(0, end + 1);
                if (command == "quit") return 0;
                if (command == "unread") {
                    for (size_t i = 0; i < terminals.size(); ++i) {
                        int waiting = 0;
                        if (ioctl(terminals[i].slave, FIONREAD, &waiting) != 0) waiting = -1;
                        say("unread " + std::to_string(i) + " " + std::to_string(waiting));
                    }
                }
                if (command == "feed" && !feeding) {
                    feeding = true;
                    feed_start = Clock::now();
                }
            }
        }

        const auto now = Clock::now();
        for (size_t i = 0; i < terminals.size(); ++i) {
            Terminal& t = terminals[i];
            if (t.answered && !t.quiet_told && now - t.last_input >= std::chrono::seconds(1)) {
                t.quiet_told = true;
                say("quiet " + std::to_string(i));
            }
        }

        if (feeding && !fed_all) {
            const double elapsed = seconds_since(feed_start);
            const size_t due = std::min(bytes, static_cast<size_t>(elapsed * rate));
            bool all = true;
            for (size_t i = 0; i < terminals.size(); ++i) {
                Terminal& t = terminals[i];
                while (t.written < due) {
                    ssize_t n = write(t.master, text.data() + t.written, due - t.written);
                    if (n < 0 && errno == EINTR) continue;
                    if (n <= 0) break;  // full: the rest goes on a later tick
                    t.written += static_cast<size_t>(n);
                }
                if (t.written == bytes && !t.fed_told) {
                    t.fed_told = true;
                    char line[96];
                    std::snprintf(line, sizeof line, "fed %zu %zu %.3f", i, t.written, elapsed);
                    say(line);
                }
                if (t.written < bytes) all = false;
            }
            if (all || elapsed > give_up) {
                fed_all = true;
                for (size_t i = 0; i < terminals.size(); ++i) {
                    if (terminals[i].written < bytes) {
                        say("short " + std::to_string(i) + " " +
                            std::to_string(terminals[i].written));
                    }
                }
                char line[64];
                std::snprintf(line, sizeof line, "done %.3f", elapsed);
                say(line);
            }
        }
    }
}
