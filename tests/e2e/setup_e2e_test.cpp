// A first start from nothing: tidemark --setup in a real terminal writes TMARK.SYS and TMARK.DEV,
// and the next start, told no device, finds the simulated KAM through them.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "station.h"

namespace {

// The simulated KAM at the speed the set-up proposes (1200 baud, baud code 4).
constexpr const char* World =
    "set mycall N0CALL\n"
    "station N0CHT chat\n";

struct FirstStart : SimulatedStation {
    FirstStart() : SimulatedStation({.name = "setup"}) {}
    void SetUp() override { Write("test.world", World); }
    std::unique_ptr<Tmux> Program(const std::string& arguments,
                                  const std::string& environment = "") {
        std::remove((dir + "/exit.code").c_str());
        return std::make_unique<Tmux>(environment + " " + std::string(TIDEMARK_BINARY) + " " +
                                          arguments + "; echo $? > exit.code",
                                      dir);
    }
};

}  // namespace

TEST_F(FirstStart, SetupWritesTheFilesWithWhichAPlainStartReachesTheTnc) {
    StartSimulator();
    {
        auto term = Program("--setup");
        ASSERT_TRUE(term->WaitFor("TIDEMARK Set-up")) << term->Screen();
        term->Literal("n0xyz");
        term->Keys("Enter");
        ASSERT_TRUE(term->WaitFor("NXYZ")) << term->Screen();  // the SELCAL proposed
        term->Keys("Enter");                                   // taken
        term->Keys("Enter");                                   // COM1
        term->Literal(dir + "/kam");                           // the simulator's link, typed
        term->Keys("Enter");
        term->Keys("Enter");  // the baud code proposed
        term->Literal("3");   // CQ lines
        ASSERT_TRUE(term->WaitFor("CQ lines per CQ call                    3")) << term->Screen();
        term->Keys("Enter");
        term->Keys("Enter");  // the listen time and the CW speed proposed
        term->Keys("Enter");
        ASSERT_TRUE(term->WaitFor("Write TMARK.SYS in this directory? (Y/N)")) << term->Screen();
        term->Literal("y");
        ASSERT_EQ(WaitForExitCode(dir), "0") << term->Screen();
    }
    EXPECT_EQ(ReadFile(dir + "/TMARK.SYS"),
              "N0XYZ\r\nNXYZ\r\n\r\n20\r\n\r\nN0XYZ\r\n1\r\n4\r\n1\r\n8\r\n0\r\n3\r\nRM\r\n"
              "20\r\n1\r\n");
    EXPECT_EQ(ReadFile(dir + "/TMARK.DEV"), "COM1=" + dir + "/kam\n");

    // No --com1 and no TIDEMARK_COM1: COM1 is the device TMARK.DEV keeps.
    auto term = Program("--com2 /nonexistent N");
    ASSERT_TRUE(SimulatorGot("MYCALL N0XYZ\rMYS NXYZ\r")) << FromTerminal();
    EXPECT_TRUE(term->WaitFor("cmd:")) << term->Screen();
    ASSERT_TRUE(SimulatorGot("MONITOR ON\r")) << FromTerminal();
    term->Keys("M-x");
    EXPECT_EQ(WaitForExitCode(dir), "0") << term->Screen();
    // The serial number line counts on from the set-up's 1.
    std::string written = ReadFile(dir + "/TMARK.SYS");
    EXPECT_EQ(written.substr(written.size() - 9), "\r\n20\r\n1\r\n");
}

TEST_F(FirstStart, TheOptionAndTheEnvironmentComeBeforeTmarkDev) {
    Write("TMARK.SYS",
          "N0XYZ\r\nNXYZ\r\n\r\n20\r\n\r\n\r\n1\r\n4\r\n1\r\n8\r\n0\r\n2\r\nRM\r\n"
          "20\r\n1\r\n");
    Write("TMARK.DEV", "COM1=/nonexistent/kept\n");
    struct Case {
        std::string environment, arguments, shown;
    };
    for (const Case& c :
         {Case{"TIDEMARK_COM1=/nonexistent/environment", "--com1 /nonexistent/option",
               "COM1: /nonexistent/option could not be opened"},
          {"TIDEMARK_COM1=/nonexistent/environment", "",
           "COM1: /nonexistent/environment could not be opened"},
          {"", "", "COM1: /nonexistent/kept could not be opened"}}) {
        SCOPED_TRACE(c.environment + " " + c.arguments);
        auto term = Program(c.arguments + " --com2 /nonexistent N", c.environment);
        EXPECT_TRUE(term->WaitFor(c.shown)) << term->Screen();
    }
}
