// tests/e2e/tmux.h — a real terminal for end-to-end tests: tmux on its own server
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// One tmux server of its own (so that tests never touch a user's sessions) with one window of
// 80 x 25 running a shell command. At the end whatever still runs in the window (a program a
// failed step left waiting, and what it started) is ended by its process id before the server.
struct Tmux {
    std::string Socket;
    explicit Tmux(const std::string& command, const std::string& directory);
    ~Tmux();

    void Keys(const std::string& keys);     // tmux key names, e.g. "F1", "M-c", "Enter"
    void Literal(const std::string& text);  // typed as it stands
    void Hex(std::string_view bytes);       // raw bytes, as a terminal would send them
    std::string Screen();                   // the 25 rows, each ended by a line feed
    std::vector<std::string> Rows();        // the rows as the terminal shows them, unjoined
    // Rows first to last (1-based) with their colours and attributes as escape sequences, and
    // every trailing blank, however the terminal came to show it.
    std::string Cells(int first = 1, int last = 25);
    std::string Cursor();  // "column,row", 1-based
    void Resize(int columns, int rows);
    void Paste(const std::string& text);  // through a tmux buffer, as a paste arrives
    // The same, between the paste marks when the program has asked for them (as a terminal
    // brackets a paste then).
    void BracketedPaste(const std::string& text);
    std::string Row(int y);  // 1-based
    // Polls the screen until it shows the text; false after the timeout.
    bool WaitFor(std::string_view text, int timeoutMs = 10000);
    bool WaitForGone(std::string_view text, int timeoutMs = 10000);
    // From now on, every byte the program writes to the terminal also goes to the file.
    void RecordOutput(const std::string& path);
    std::string Output();  // what was recorded so far
    bool PaneDead();

private:
    std::string recording;
};

std::string Shell(const std::string& command);  // a shell command's standard output
// A new directory /tmp/tidemark-NAME-XXXXXX holding a TMARK.SYS for a test-held TNC line: the
// own call N0CALL, COM1 at 9600 baud (code 7) 8N1, the next serial number 27.
std::string MakeTestDirectory(const std::string& name);
void SleepMs(int ms);
// Polls the condition every 50 ms until it holds; false once the time is up.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs);
// What `look` sees once it has stayed the same over a tenth of a second, longer than a frame of
// the program's picture takes to be painted; false when it was still changing at the timeout.
// For what follows a step at once (its picture, the TNC's prompt), not for lines the program
// sends with pauses between them.
bool WaitUntilSettled(const std::function<std::string()>& look, std::string& seen,
                      int timeoutMs = 10000);
std::string ReadFile(const std::string& path);
// The exit code a test's command wrote into DIR/exit.code; empty when it did not in time.
std::string WaitForExitCode(const std::string& directory, int timeoutMs = 10000);
// The command (one program and its arguments, no quotes) run so that the process id of the
// program is written into pidFile first: tests end what they started by its id.
std::string RecordingPid(const std::string& command, const std::string& pidFile);
// The id written into pidFile; 0 when none came in time.
int ReadPid(const std::string& pidFile, int timeoutMs = 5000);
// Whether the process runs: neither ended nor a zombie waiting for its parent.
bool Running(int pid);
