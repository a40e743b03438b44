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
    EXPECT_EQ(Tidemark("--list " + tnc.Device), tnc.Device + "  driver pty_slave  free\nexit 0\n");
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

// A port the user may not open is listed with the reason and the group that may, so that the
// operator knows what to join before the program fails to open it. As root the test takes an
// ordinary user's place (nobody, in no group); as another user it cannot make a node of
// another group, and is skipped.
TEST(List, APortTheUserCannotOpenSaysSoAndNamesTheGroupThatCan) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root, to list as another user";
    char pattern[] = "/tmp/tidemark-list-XXXXXX";
    std::string root = mkdtemp(pattern);
    std::filesystem::permissions(root, std::filesystem::perms(0755));
    std::filesystem::create_directories(root + "/sys/class/tty/ttyS0/device");
    std::filesystem::create_directories(root + "/dev");
    struct Case {
        const char* mode;
        const char* group;
        const char* said;
    };
    for (Case c :
         {Case{"660", "dialout", "  this user cannot read and write it (the group dialout can)"},
          {"620", "tty", "  this user cannot read and write it"},
          {"600", "root", "  this user cannot read and write it"},
          {"666", "dialout", ""}}) {
        SCOPED_TRACE(c.mode);
        Shell(std::string("install -m ") + c.mode + " -g " + c.group + " /dev/null " + root +
              "/dev/ttyS0");
        EXPECT_EQ(Shell("setpriv --reuid=nobody --regid=nogroup --clear-groups " +
                        std::string(TIDEMARK_BINARY) + " --system-root " + root +
                        " --list </dev/null 2>&1; echo \"exit $?\""),
                  "/dev/ttyS0  free" + std::string(c.said) + "\nexit 0\n");
    }
    std::filesystem::remove_all(root);
}
