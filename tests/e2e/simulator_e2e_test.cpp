// The program in a real terminal against the simulated KAM: start-up, keys, the end.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "station.h"

namespace {

// The configuration below sets COM1 to 38,400 baud (code 9); the simulated KAM runs at that
// speed too.
constexpr const char* World =
    "set mycall N0CALL\n"
    "set speed 38400\n"
    "set connect-delay 0.2\n"
    "set fail-time 1\n"
    "station N0CHT chat\n";

struct Simulator : SimulatedStation {
    const std::string config =
        "N0CALL\r\nNOCL\r\nC\r\n30\r\n\r\nbeacon\r\n1\r\n9\r\n1\r\n8\r\n0\r\n2\r\nR\r\n13\r\n"
        "41\r\nBTEXT first init line\r\nFRACK 5\r\n";
    Simulator() : SimulatedStation({.name = "sim"}) {}
    void SetUp() override {
        Write("TMARK.SYS", config);
        Write("test.world", World);
    }
};

}  // namespace

TEST_F(Simulator, StartsUpTakesKeysAndEndsWithTheFileWrittenBack) {
    auto term = Start();
    ASSERT_TRUE(SimulatorGot("FRACK 5\r")) << FromTerminal();
    std::string startUp = FromTerminal();
    EXPECT_EQ(startUp.find("MONITOR OFF\r\x03X\rMYCALL N0CALL\rMYS NOCL\rDA "), 0u) << startUp;
    EXPECT_NE(startUp.find("HE ON\rBTEXT first init line\rFRACK 5\r"), std::string::npos);
    ASSERT_TRUE(term->WaitFor("TIDEMARK by OWLS")) << term->Screen();
    // The initialisation lines are followed by the packet set-up and its monitor filter.
    ASSERT_TRUE(SimulatorGot("MCOM ON\rMONITOR ON\r")) << FromTerminal();
    EXPECT_TRUE(term->WaitFor("MCOM ON")) << term->Screen();
    EXPECT_EQ(term->Row(18).substr(0, 8), "MRESP ON");
    EXPECT_EQ(term->Row(19).substr(0, 8), "MCON OFF");
    EXPECT_TRUE(term->WaitFor("cmd:")) << term->Screen();

    // Typed text reaches the TNC, and the TNC's echo comes back into the receive window.
    size_t mark = FromTerminal().size();
    term->Literal("MH");
    term->Keys("Enter");
    EXPECT_TRUE(SimulatorGot("MH\r", mark)) << FromTerminal();

    // Extended keys from real terminal sequences reach their rows of the key table.
    term->Keys("M-d");  // Alt-D: the DX flag
    EXPECT_TRUE(term->WaitFor("[DX]")) << term->Row(23);
    // Escape, then P, typed by a person: Alt-P, the printer flag. The pause between the two keys
    // is a person's, longer than a terminal leaves within one sequence.
    term->Hex("\x1b");
    SleepMs(150);
    term->Literal("p");
    EXPECT_TRUE(term->WaitFor("[PRT]")) << term->Row(23);
    term->Keys("M-c");  // Alt-C with one port
    EXPECT_TRUE(term->WaitFor("COM2 not available")) << term->Screen();
    mark = FromTerminal().size();
    term->Keys("M-f");  // Alt-F in packet: a lone Ctrl-C
    EXPECT_TRUE(SimulatorGot("\x03", mark)) << FromTerminal();
    mark = FromTerminal().size();
    term->Keys("Home");  // unbound: its scan code goes to the TNC as "G"
    EXPECT_TRUE(SimulatorGot("G", mark));
    mark = FromTerminal().size();
    term->Keys("F11");  // unbound F-keys too: scan code 85h ...
    EXPECT_TRUE(SimulatorGot("\x85", mark)) << FromTerminal().substr(mark);
    mark = FromTerminal().size();
    term->Keys("C-F9");  // ... and Ctrl-F9, 66h
    EXPECT_TRUE(SimulatorGot("f", mark)) << FromTerminal().substr(mark);
    ASSERT_TRUE(term->WaitFor("N0CHT")) << term->Screen();  // the heard list typed above
    term->Hex("\x1b[19;5~");  // Ctrl-F8 as xterm sends it: the receive window is blanked
    EXPECT_TRUE(term->WaitForGone("N0CHT")) << term->Screen();

    term->Keys("M-x");
    EXPECT_EQ(WaitForExitCode(dir), "0");
    std::string written = ReadFile(dir + "/TMARK.SYS");
    std::string expected = config;
    EXPECT_EQ(written, expected) << "line 15 holds the next serial number, 41";
}

TEST_F(Simulator, TheBundledSimulatorStartsAsAChild) {
    Tmux term(std::string(TIDEMARK_BINARY) + " --com1 sim:" + dir +
                  "/test.world --com2 /nonexistent N; echo $? > exit.code",
              dir);
    ASSERT_TRUE(term.WaitFor("TIDEMARK by OWLS")) << term.Screen();
    EXPECT_TRUE(term.WaitFor("cmd:")) << term.Screen();
    term.Keys("Escape x");  // Alt-X typed as Escape and X
    EXPECT_EQ(WaitForExitCode(dir), "0");
    std::string left;
    WaitUntil(
        [&] {
            return (left = Shell("pgrep -f -- '[t]ncsim --world " + dir + "/test.world'")).empty();
        },
        3000);
    EXPECT_EQ(left, "") << "the simulator ends with the program";
}

TEST_F(Simulator, AWrongBaudCodeIsNotUnderstood) {
    // Line 8 says 9600 baud (code 7); the simulated KAM runs at 38,400.
    std::string wrong = config;
    wrong.replace(wrong.find("\r\n1\r\n9\r\n"), 8, "\r\n1\r\n7\r\n");
    std::ofstream(dir + "/TMARK.SYS", std::ios::binary) << wrong;
    auto term = Start();
    // The start-up waits for a prompt that the garble does not give (unless it happens to hold
    // a colon); a key lets it go on.
    if (term->WaitFor("prompt", 6000)) term->Literal("q");
    ASSERT_TRUE(term->WaitFor("TIDEMARK by OWLS")) << term->Screen();
    // The set-up's last line, echoed once it has gone: every line before it is on the wire.
    ASSERT_TRUE(term->WaitFor("MCOM ON", 15000)) << term->Screen();
    std::string received = FromTerminal();
    EXPECT_FALSE(received.empty());
    for (const char* sent : {"MONITOR OFF", "MYCALL N0CALL", "FRACK 5"}) {
        EXPECT_EQ(received.find(sent), std::string::npos) << sent << " understood: " << received;
    }
    std::string log = ReadFile(dir + "/sim.log");
    EXPECT_NE(log.find("# line 9600 8N1, the KAM at 38400 8N1: garbled\n"), std::string::npos)
        << log;
    term->Keys("M-x");
    EXPECT_EQ(WaitForExitCode(dir), "0");
}

TEST_F(Simulator, APasteOfTwoThousandCharactersReachesTheTncCompleteAndInOrder) {
    auto term = Start();
    ASSERT_TRUE(SimulatorGot("FRACK 5\r")) << FromTerminal();
    ASSERT_TRUE(term->WaitFor("cmd:")) << term->Screen();
    std::string paste;
    for (int line = 0; line < 40; ++line) {
        char number[8];
        std::snprintf(number, sizeof number, "P%03d ", line);
        paste += number;
        for (int i = 0; i < 44; ++i) paste += static_cast<char>('a' + (line * 7 + i) % 26);
        paste += '\n';
    }
    ASSERT_EQ(paste.size(), 2000u);
    size_t mark = FromTerminal().size();
    term->Paste(paste);
    std::string expected = paste;
    for (char& c : expected)
        if (c == '\n') c = '\r';  // tmux pastes a line end as Enter
    EXPECT_TRUE(SimulatorGot(expected, mark, 20000)) << FromTerminal().substr(mark);
    term->Keys("M-x");
    EXPECT_EQ(WaitForExitCode(dir), "0");
}
