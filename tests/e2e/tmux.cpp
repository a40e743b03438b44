// tests/e2e/tmux.cpp — a real terminal for end-to-end tests: tmux on its own server
#include "tmux.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

// Drives a program inside a tmux server by running one shell command for each action and reading
// back what it prints. The constructor starts a detached session on a socket of its own, the input
// methods send keys or pastes to it, and every look at the screen is a fresh capture, so waiting
// means polling. The free functions poll files and processes the same way, and the destructor
// relies on them to see the window's processes end before the server does.
std::string Shell(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    std::array<char, 4096> buffer;
    size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), n);
    // The exit status is dropped: a caller learns of a failure only from what the command printed.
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

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // Tested before the deadline is looked at, so the condition gets one try even with a
        // timeout of 0 and another after the last sleep.
        if (condition()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        SleepMs(50);
    }
}

bool WaitUntilSettled(const std::function<std::string()>& look, std::string& seen, int timeoutMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    seen = look();
    for (;;) {
        SleepMs(100);
        std::string now = look();
        // Looks that give A, B, B succeed on the third with B in `seen`; on a timeout `seen` still
        // holds the latest look.
        if (now == seen) return true;
        seen = now;
        if (std::chrono::steady_clock::now() >= deadline) return false;
    }
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string WaitForExitCode(const std::string& directory, int timeoutMs) {
    std::string code;
    // The shell creates the file before echo writes to it, so an empty file counts as not there
    // yet.
    WaitUntil([&] { return !(code = ReadFile(directory + "/exit.code")).empty(); }, timeoutMs);
    return code.substr(0, code.find('\n'));
}

std::string RecordingPid(const std::string& command, const std::string& pidFile) {
    // exec keeps the process id of the sh that wrote $$, so the id in the file is the program's
    // own.
    return "sh -c 'echo $$ > " + pidFile + "; exec " + command + "'";
}

int ReadPid(const std::string& pidFile, int timeoutMs) {
    std::string text;
    // The id is whole once its line has ended.
    if (!WaitUntil([&] { return (text = ReadFile(pidFile)).ends_with('\n'); }, timeoutMs)) return 0;
    return std::atoi(text.c_str());
}

namespace {
std::string Quote(std::string_view s) {
    std::string q = "'";
    for (char c : s) {
        // Nothing can be escaped inside single quotes, so the quote is closed, an escaped one
        // added and a new one opened: it's becomes 'it'\''s'.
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
    Socket = "tidemark-e2e-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
    // The command is quoted for the shell that starts tmux; tmux then hands it to a second shell,
    // which interprets it. /dev/null keeps the user's tmux settings out.
    Shell("tmux -L " + Socket + " -f /dev/null new-session -d -x 80 -y 25 -c " + Quote(directory) +
          " " + Quote(command));
    // Keeps the last screen readable after the command has ended; otherwise the server would go
    // with its only window.
    Shell("tmux -L " + Socket + " set-option -g remain-on-exit on");
}

bool Running(int pid) {
    std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
    // The name in parentheses may itself hold a parenthesis or blanks, so the state is looked for
    // after the last one. A process that has gone has no stat file and counts as not running.
    size_t paren = stat.rfind(')');
    return paren != std::string::npos && stat.compare(paren, 4, ") Z ") != 0;
}

namespace {

// The process and all its descendants, parents before their children.
std::vector<pid_t> Family(pid_t pid) {
    std::vector<pid_t> family = {pid};
    // The list grows while it is walked, hence the index: 10 with children 11 and 12, and 13 under
    // 11, gives 10, 11, 12, 13.
    for (size_t i = 0; i < family.size(); ++i) {
        std::string p = std::to_string(family[i]);
        std::istringstream children(ReadFile("/proc/" + p + "/task/" + p + "/children"));
        for (pid_t child; children >> child;) family.push_back(child);
    }
    return family;
}

}  // namespace

Tmux::~Tmux() {
    // A program whose terminal hangs up gets no signal for it (only the shell does), so what
    // still runs in the window is ended first, the window's shell last. A dead window's process
    // id is no longer its own.
    std::istringstream pane(
        Shell("tmux -L " + Socket + " display -p -t 0 '#{pane_dead} #{pane_pid}' 2>/dev/null"));
    // These values stand when tmux gives no answer, and then nothing is signalled.
    int dead = 1;
    pid_t shell = 0;
    pane >> dead >> shell;
    if (dead == 0 && shell > 0) {
        // Collected before the first signal: once a parent has ended, its children are no longer
        // listed under it.
        std::vector<pid_t> family = Family(shell);
        for (auto it = family.rbegin(); it != family.rend(); ++it) kill(*it, SIGTERM);
        WaitUntil(
            [&] {
                for (pid_t pid : family)
                    if (Running(pid)) return false;
                return true;
            },
            3000);
    }
    Shell("tmux -L " + Socket + " kill-server 2>/dev/null");
}

void Tmux::Keys(const std::string& keys) {
    // Left unquoted so that several key names separated by blanks arrive as separate keys.
    Shell("tmux -L " + Socket + " send-keys " + keys);
}

void Tmux::Literal(const std::string& text) {
    Shell("tmux -L " + Socket + " send-keys -l " + Quote(text));
}

void Tmux::Hex(std::string_view bytes) {
    std::string args;
    char hex[8];
    // Unsigned, or a byte such as 9b could be extended to ffffff9b when printed.
    for (unsigned char c : bytes) {
        std::snprintf(hex, sizeof hex, " %02x", c);
        args += hex;
    }
    Shell("tmux -L " + Socket + " send-keys -H" + args);
}

std::string Tmux::Screen() {
    // -J joins wrapped lines, so a text broken at the right edge is still found whole.
    return Shell("tmux -L " + Socket + " capture-pane -p -J -t 0");
}

std::string Tmux::Cells(int first, int last) {
    return Shell("tmux -L " + Socket + " capture-pane -p -e -N -t 0 -S " +
                 std::to_string(first - 1) + " -E " + std::to_string(last - 1));
}

std::string Tmux::Cursor() {
    std::string at =
        Shell("tmux -L " + Socket + " display-message -p -t 0 '#{cursor_x},#{cursor_y}'");
    size_t comma = at.find(',');
    if (comma == std::string::npos) return at;
    // tmux counts from 0: "0,24" becomes "1,25".
    return std::to_string(std::stoi(at.substr(0, comma)) + 1) + "," +
           std::to_string(std::stoi(at.substr(comma + 1)) + 1);
}

void Tmux::Resize(int columns, int rows) {
    Shell("tmux -L " + Socket + " resize-window -t 0 -x " + std::to_string(columns) + " -y " +
          std::to_string(rows));
}

void Tmux::Paste(const std::string& text) {
    // The -- lets the text begin with a dash.
    Shell("tmux -L " + Socket + " set-buffer -- " + Quote(text));
    Shell("tmux -L " + Socket + " paste-buffer -t 0");
}

void Tmux::BracketedPaste(const std::string& text) {
    Shell("tmux -L " + Socket + " set-buffer -- " + Quote(text));
    Shell("tmux -L " + Socket + " paste-buffer -p -t 0");
}

std::vector<std::string> Tmux::Rows() {
    std::string screen = Shell("tmux -L " + Socket + " capture-pane -p -t 0");
    std::vector<std::string> rows;
    for (size_t start = 0; start < screen.size();) {
        size_t end = screen.find('\n', start);
        if (end == std::string::npos) end = screen.size();
        rows.push_back(screen.substr(start, end - start));
        // Steps over the line feed, so the final one adds no empty row, while blank rows in
        // between are kept.
        start = end + 1;
    }
    return rows;
}

std::string Tmux::Row(int y) {
    std::vector<std::string> rows = Rows();
    return y >= 1 && static_cast<size_t>(y) <= rows.size() ? rows[static_cast<size_t>(y) - 1] : "";
}

bool Tmux::WaitFor(std::string_view text, int timeoutMs) {
    return WaitUntil([&] { return Screen().find(text) != std::string::npos; }, timeoutMs);
}

bool Tmux::WaitForGone(std::string_view text, int timeoutMs) {
    // An empty capture also counts as gone.
    return WaitUntil([&] { return Screen().find(text) == std::string::npos; }, timeoutMs);
}

void Tmux::RecordOutput(const std::string& path) {
    recording = path;
    // Quoted twice: the path for the shell that runs cat, the whole command for the one that runs
    // tmux.
    Shell("tmux -L " + Socket + " pipe-pane -o -t 0 " + Quote("cat >> " + Quote(path)));
}

std::string Tmux::Output() {
    return ReadFile(recording);
}

bool Tmux::PaneDead() {
    return Shell("tmux -L " + Socket + " display-message -p -t 0 '#{pane_dead}'").find('1') == 0;
}
