// `tidemark --list` as the operator runs it: a pseudo-terminal named on the command line, a
// machine without serial devices, and a name that is none.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "pty.h"
#include "tmux.h"

namespace {

std::string Tidemark(const std::string& arguments) {
    return Shell(std::string(TIDEMARK_BINARY) + " " + arguments +
                 " </dev/null 2>&1; echo \"exit $?\"");
}

}  // namespace

TEST(List, NamesAPseudoTerminalGivenOnTheCommandLine) {
    TestPty tnc;
    EXPECT_EQ(Tidemark("--list " + tnc.Path), tnc.Path + "  driver pty_slave  free\nexit 0\n");
}

TEST(List, AMachineWithoutSerialDevicesSaysSo) {
    char pattern[] = "/tmp/tidemark-list-XXXXXX";
    std::string root = mkdtemp(pattern);
    std::filesystem::create_directories(root + "/sys/class/tty/tty1");
    EXPECT_EQ(Tidemark("--system-root " + root + " --list"), "No serial devices found.\nexit 0\n");
    std::filesystem::remove_all(root);
}

TEST(List, ANameThatIsNoSerialDeviceIsRefused) {
    EXPECT_EQ(Tidemark("--list /dev/null"), "tidemark: /dev/null: not a serial device\nexit 1\n");
}
