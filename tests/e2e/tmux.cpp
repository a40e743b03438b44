// tests/e2e/tmux.cpp — a real terminal for end-to-end tests: tmux on its own server
#include "tmux.h"

#include <unistd.h>
#include <atomic>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

// Returns what the command wrote to standard output. Its exit status is dropped, and a pipe that
// cannot be opened gives the same empty string as a silent command.
std::string Shell(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    std::array<char, 4096> buffer;
    size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), n);
    pclose(pipe);
    return out;
}

std::string MakeTestDirectory(const std::string& name) {
    std::string pattern = "/tmp/tidemark-" + name + "-XXXXXX";
    std::string dir = mkdtemp(pattern.data());
    std::ofstream(dir + "/TMARK.SYS", std::ios::binary)
        << "N0CALL\r\nNOCL\r\nC\r\n30\r\n\r\nbeacon\r\n1\r\n7\r\n1\r\n8\r\n0\r\n2\r\nR\r\n"
           "13\r\n27\r\n";
    return dir;
}

void SleepMs(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// A file that is missing gives an empty string, not an error; the polling functions below rely on
// that.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string WaitForExitCode(const std::string& directory, int timeoutMs) {
    for (int waited = 0; waited < timeoutMs; waited += 50) {
        std::string code = ReadFile(directory + "/exit.code");
        // The shell creates exit.code before echo fills it, so an empty file means "not yet". A
        // file left by an earlier run would be taken at once, so a test that runs twice in one
        // folder removes it in between.
        if (!code.empty()) return code.substr(0, code.find('\n'));
        SleepMs(50);
    }
    return "";
}

std::string RecordingPid(const std::string& command, const std::string& pidFile) {
    // The single quotes leave $$ to the inner sh, and exec then puts the command in that same
    // process, so the number written is the command's own. Neither argument may hold a single
    // quote.
    return "sh -c 'echo $$ > " + pidFile + "; exec " + command + "'";
}

int ReadPid(const std::string& pidFile, int timeoutMs) {
    for (int waited = 0; waited <= timeoutMs; waited += 20) {
        std::string text = ReadFile(pidFile);
        // Only a line with its end counts: "12" could be the first half of "1234".
        if (!text.empty() && text.back() == '\n') return std::atoi(text.c_str());
        SleepMs(20);
    }
    return 0;
}

namespace {
// Inside single quotes the shell takes everything literally except the quote itself, so that one
// is closed, escaped and opened again: it's becomes 'it'\''s'.
std::string Quote(std::string_view s) {
    std::string q = "'";
    for (char c : s) {
        if (c == '\'')
            q += "'\\''";
        else
            q += c;
    }
    return q + "'";
}
}  // namespace

Tmux::Tmux(const std::string& command, const std::string& directory) {
    static std::atomic<int> counter = 0;  // tests may run several terminals side by side
    // The process id keeps test programs apart, the counter the terminals within one:
    // tidemark-e2e-4321-2 is the second of process 4321.
    Socket = "tidemark-e2e-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
    // Reading /dev/null as the configuration keeps the user's own tmux settings out of the tests.
    Shell("tmux -L " + Socket + " -f /dev/null new-session -d -x 80 -y 25 -c " + Quote(directory) +
          " " + Quote(command));
    // Keeps the pane and its last picture after the command has ended, so that Screen and PaneDead
    // still have something to ask.
    Shell("tmux -L " + Socket + " set-option -g remain-on-exit on");
}

Tmux::~Tmux() {
    Shell("tmux -L " + Socket + " kill-server 2>/dev/null");
}

void Tmux::Keys(const std::string& keys) {
    // Left unquoted so that the shell splits it: "Escape x" sends two keys.
    Shell("tmux -L " + Socket + " send-keys " + keys);
}

void Tmux::Literal(const std::string& text) {
    // With -l tmux looks up no key names: "Enter" would be typed as five letters.
    Shell("tmux -L " + Socket + " send-keys -l " + Quote(text));
}

void Tmux::Hex(std::string_view bytes) {
    std::string args;
    char hex[8];
    // As a signed char, 0x85 would be widened to ffffff85 before printing.
    for (unsigned char c : bytes) {
        std::snprintf(hex, sizeof hex, " %02x", c);
        args += hex;
    }
    Shell("tmux -L " + Socket + " send-keys -H" + args);
}

std::string Tmux::Screen() {
    // -J joins wrapped lines, so WaitFor also finds text that runs over the right edge. Row leaves
    // it out to keep the rows as they stand on the screen.
    return Shell("tmux -L " + Socket + " capture-pane -p -J -t 0");
}

std::string Tmux::Cells(int first, int last) {
    // Rows count from 1 here and from 0 in tmux: Cells(2, 3) asks for 1 to 2.
    return Shell("tmux -L " + Socket + " capture-pane -p -e -N -t 0 -S " +
                 std::to_string(first - 1) + " -E " + std::to_string(last - 1));
}

std::string Tmux::Cursor() {
    std::string at =
        Shell("tmux -L " + Socket + " display-message -p -t 0 '#{cursor_x},#{cursor_y}'");
    size_t comma = at.find(',');
    if (comma == std::string::npos) return at;
    // Back to counting from 1: "0,4" becomes "1,5".
    return std::to_string(std::stoi(at.substr(0, comma)) + 1) + "," +
           std::to_string(std::stoi(at.substr(comma + 1)) + 1);
}

void Tmux::Resize(int columns, int rows) {
    Shell("tmux -L " + Socket + " resize-window -t 0 -x " + std::to_string(columns) + " -y " +
          std::to_string(rows));
}

void Tmux::Paste(const std::string& text) {
    // The "--" keeps text that starts with a dash from being read as an option.
    Shell("tmux -L " + Socket + " set-buffer -- " + Quote(text));
    Shell("tmux -L " + Socket + " paste-buffer -t 0");
}

std::string Tmux::Row(int y) {
    std::string screen = Shell("tmux -L " + Socket + " capture-pane -p -t 0");
    size_t start = 0;
    for (int row = 1; row < y; ++row) {
        start = screen.find('\n', start);
        if (start == std::string::npos) return "";
        ++start;
    }
    size_t end = screen.find('\n', start);
    return screen.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

bool Tmux::WaitFor(std::string_view text, int timeoutMs) {
    // Only the sleeps are counted, so the real wait is longer by the time tmux takes. A timeout of
    // 0 still looks once.
    for (int waited = 0; waited <= timeoutMs; waited += 50) {
        if (Screen().find(text) != std::string::npos) return true;
        SleepMs(50);
    }
    return false;
}

// Text that never showed counts as gone too, so wait for it to appear first.
bool Tmux::WaitForGone(std::string_view text, int timeoutMs) {
    for (int waited = 0; waited <= timeoutMs; waited += 50) {
        if (Screen().find(text) == std::string::npos) return true;
        SleepMs(50);
    }
    return false;
}

bool Tmux::PaneDead() {
    return Shell("tmux -L " + Socket + " display-message -p -t 0 '#{pane_dead}'").find('1') == 0;
}
