// tests/e2e/pty.cpp — a pseudo-terminal held by a test, standing in for the TNC's serial line
#include "pty.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

// Opens a raw pseudo-terminal and gives the program a link to it, then plays the far end through
// Master. Write sends bytes to the program; ReadUntil gathers its output in Received, which grows
// across calls, so text that came earlier can satisfy a later wait at once.
TestPty::TestPty() {
    // Close-on-exec: the tmux server, started after, must not hold the line open.
    Master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    grantpt(Master);
    unlockpt(Master);
    Device = ptsname(Master);
    Slave = open(Device.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    char folder[] = "/tmp/tidemark-pty-XXXXXX";
    if (mkdtemp(folder)) {
        Folder = folder;
        Path = Folder + "/line";
        // Without a folder or link, the test still runs on the device's own name.
        if (symlink(Device.c_str(), Path.c_str()) != 0) Path = Device;
    } else {
        Path = Device;
    }
    termios raw;
    tcgetattr(Slave, &raw);
    cfmakeraw(&raw);
    tcsetattr(Slave, TCSANOW, &raw);
}

TestPty::~TestPty() {
    if (!Folder.empty()) {
        unlink((Folder + "/line").c_str());
        rmdir(Folder.c_str());
    }
    close(Slave);
    close(Master);
}

void TestPty::Write(std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = write(Master, bytes.data(), bytes.size());
        if (n <= 0) return;
        // A write may take only part of the bytes, so the loop goes on with the rest.
        bytes.remove_prefix(static_cast<size_t>(n));
    }
}

bool TestPty::ReadUntil(std::string_view text, int timeoutMs, size_t from) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Received.find(text, from) == std::string::npos) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                        deadline - std::chrono::steady_clock::now())
                        .count();
        if (left <= 0) return false;
        pollfd fd{Master, POLLIN, 0};
        // A timeout or an interrupted poll returns to the deadline check, which alone decides when
        // to give up.
        if (poll(&fd, 1, static_cast<int>(left)) <= 0) continue;
        char buffer[4096];
        ssize_t n = read(Master, buffer, sizeof buffer);
        if (n > 0) Received.append(buffer, static_cast<size_t>(n));
    }
    return true;
}
