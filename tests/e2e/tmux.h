// tests/e2e/tmux.h — a real terminal for end-to-end tests: tmux on its own server
#pragma once

#include <string>
#include <string_view>

// One tmux server of its own (so that tests never touch a user's sessions) with one window of
// 80 x 25 running a shell command.
struct Tmux {
    std::string Socket;
    explicit Tmux(const std::string& command, const std::string& directory);
    ~Tmux();

    void Keys(const std::string& keys);     // tmux key names, e.g. "F1", "M-c", "Enter"
    void Literal(const std::string& text);  // typed as it stands
    void Hex(std::string_view bytes);       // raw bytes, as a terminal would send them
    std::string Screen();                   // the 25 rows, each ended by a line feed
    // Rows first to last (1-based) with their colours and attributes as escape sequences, and
    // every trailing blank, however the terminal came to show it.
    std::string Cells(int first = 1, int last = 25);
    std::string Cursor();  // "column,row", 1-based
    void Resize(int columns, int rows);
    void Paste(const std::string& text);  // through a tmux buffer, as a paste arrives
    std::string Row(int y);               // 1-based
    // Polls the screen until it shows the text; false after the timeout.
    bool WaitFor(std::string_view text, int timeoutMs = 10000);
    bool WaitForGone(std::string_view text, int timeoutMs = 10000);
    bool PaneDead();
};

std::string Shell(const std::string& command);  // a shell command's standard output
// A new directory /tmp/tidemark-NAME-XXXXXX holding a TMARK.SYS for a test-held TNC line: the
// own call N0CALL, COM1 at 9600 baud (code 7) 8N1, the next serial number 27.
std::string MakeTestDirectory(const std::string& name);
void SleepMs(int ms);
std::string ReadFile(const std::string& path);
// The exit code a test's command wrote into DIR/exit.code; empty when it did not in time.
std::string WaitForExitCode(const std::string& directory, int timeoutMs = 10000);
// The command (one program and its arguments, no quotes) run so that the process id of the
// program is written into pidFile first: tests end what they started by its id.
std::string RecordingPid(const std::string& command, const std::string& pidFile);
// The id written into pidFile; 0 when none came in time.
int ReadPid(const std::string& pidFile, int timeoutMs = 5000);
