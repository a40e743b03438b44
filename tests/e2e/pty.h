// tests/e2e/pty.h — a pseudo-terminal held by a test, standing in for the TNC's serial line
#pragma once

#include <string>
#include <string_view>

struct TestPty {
    int Master = -1;
    int Slave = -1;  // held open and raw, so nothing the test writes is echoed back
    // A link of the test's own to the pseudo-terminal, gone before the pseudo-terminal is: a
    // program that outlives the test and looks for its line again at its path never finds the
    // pseudo-terminal of another test that took the same number.
    std::string Path;
    std::string Device;    // the pseudo-terminal's own name, /dev/pts/N
    std::string Folder;    // where the link is
    std::string Received;  // everything read from the program so far

    TestPty();
    ~TestPty();
    void Write(std::string_view bytes);
    // Reads what the program sends until Received holds the text (searching from `from`);
    // false after the timeout.
    bool ReadUntil(std::string_view text, int timeoutMs = 10000, size_t from = 0);
};
