// A paste in a real terminal: the program asks tmux to bracket it, takes it as text wherever
// typed characters go, and switches the marks off at every way out.
#include <gtest/gtest.h>
#include <signal.h>

#include <memory>
#include <string>
#include <string_view>

#include "pty.h"
#include "station.h"

namespace {

constexpr std::string_view MarksOn = "\x1b[?2004h";
constexpr std::string_view MarksOff = "\x1b[?2004l";
// An Escape and then x, which typed would be Alt-X, the exit.
const std::string HelloEscapeX = "hello \x1bx world";

constexpr const char* Config =
    "N0CALL\r\nNOCL\r\nC\r\n30\r\n\r\nbeacon\r\n1\r\n9\r\n1\r\n8\r\n0\r\n2\r\nR\r\n13\r\n1\r\n";

// The paste marks switched on and off in what the program wrote: "h" for on, "l" for off.
std::string MarkSwitches(const std::string& output) {
    std::string switches;
    for (size_t at = output.find("\x1b[?2004"); at != std::string::npos;
         at = output.find("\x1b[?2004", at + 1)) {
        char last = at + 7 < output.size() ? output[at + 7] : '?';
        if (last == 'h' || last == 'l') switches += last;
    }
    return switches;
}

struct Paste : SimulatedStation {
    Paste() : SimulatedStation({.name = "paste"}) {}
    void SetUp() override {
        Write("TMARK.SYS", Config);
        Write("test.world", "set mycall N0CALL\nset speed 38400\n");
    }
};

}  // namespace

TEST_F(Paste, InTheMainScreenAPasteReachesTheTncWholeWithItsEscape) {
    auto term = Start();
    ASSERT_TRUE(term->WaitFor("cmd:")) << term->Screen();
    size_t mark = FromTerminal().size();
    term->BracketedPaste(HelloEscapeX + "\n");
    EXPECT_TRUE(SimulatorGot(HelloEscapeX + "\r", mark)) << FromTerminal().substr(mark);
    EXPECT_EQ(FromTerminal().find("\x03", mark), std::string::npos)
        << "no exit lines: " << FromTerminal().substr(mark);
    // Still there, and keys are keys again after the paste.
    mark = FromTerminal().size();
    term->Literal("k");
    EXPECT_TRUE(SimulatorGot("k", mark)) << FromTerminal().substr(mark);
    EXPECT_NE(term->Screen().find("TIDEMARK by OWLS"), std::string::npos) << term->Screen();
    term->Keys("M-x");
    EXPECT_EQ(WaitForExitCode(dir), "0");
}

TEST_F(Paste, InTheEditorAPasteLandsAsText) {
    auto term = Start();
    ASSERT_TRUE(term->WaitFor("cmd:")) << term->Screen();
    term->Keys("C-F1");
    ASSERT_TRUE(term->WaitFor("File Name:")) << term->Screen();
    term->Literal("pasted.txt");
    term->Keys("Enter");
    ASSERT_TRUE(term->WaitFor("<ESC> to Exit with no save")) << term->Screen();
    // Its line ends end lines as Enter does; its Escape is the character ←.
    term->BracketedPaste(HelloEscapeX + "\nsecond line");
    ASSERT_TRUE(term->WaitFor("second line")) << term->Screen();
    EXPECT_NE(term->Screen().find("hello \u2190x world"), std::string::npos) << term->Screen();
    term->Keys("C-s");
    ASSERT_TRUE(term->WaitForGone("<ESC> to Exit")) << term->Screen();
    EXPECT_TRUE(WaitUntil(
        [&] { return ReadFile(dir + "/PASTED.TXT") == HelloEscapeX + "\r\nsecond line\r\n"; },
        5000))
        << ReadFile(dir + "/PASTED.TXT");
    term->Keys("M-x");
    EXPECT_EQ(WaitForExitCode(dir), "0");
}

TEST_F(Paste, InADialogsFieldAPasteIsText) {
    auto term = Start();
    ASSERT_TRUE(term->WaitFor("cmd:")) << term->Screen();
    term->Keys("C-F1");
    ASSERT_TRUE(term->WaitFor("File Name:")) << term->Screen();
    // The Escape is no key that leaves the dialog: the name holds it, and is refused as a name.
    term->BracketedPaste("a\x1bx.txt");
    ASSERT_TRUE(term->WaitFor("a\u2190x.txt")) << term->Screen();
    term->Keys("BSpace");
    term->Keys("BSpace");
    term->Keys("BSpace");
    term->Keys("BSpace");
    term->Keys("BSpace");
    term->Keys("BSpace");
    term->Literal("b.txt");
    term->Keys("Enter");
    ASSERT_TRUE(term->WaitFor("<ESC> to Exit with no save")) << term->Screen();
    term->Keys("Escape");
    ASSERT_TRUE(term->WaitForGone("<ESC> to Exit")) << term->Screen();
    term->Keys("M-x");
    EXPECT_EQ(WaitForExitCode(dir), "0");
}

// Where the terminal type knows no paste marks the program asks for none, and a paste comes as
// typing, as it always did.
TEST_F(Paste, ATerminalWithoutPasteMarksIsNotAskedForThem) {
    StartSimulator();
    auto term = StartProgram("N", "TERM=vt100");
    term->RecordOutput(dir + "/terminal.out");
    ASSERT_TRUE(term->WaitFor("cmd:")) << term->Screen();
    size_t mark = FromTerminal().size();
    term->BracketedPaste("plain text\n");
    EXPECT_TRUE(SimulatorGot("plain text\r", mark)) << FromTerminal().substr(mark);
    term->Keys("M-x");
    EXPECT_EQ(WaitForExitCode(dir), "0");
    EXPECT_EQ(term->Output().find("\x1b[?2004"), std::string::npos);
}

namespace {

// The program started from a shell once the test records what the terminal is sent, so that its
// first switch is seen; its process id in tidemark.pid.
struct PasteWaysOut : ::testing::Test {
    std::string dir;
    std::unique_ptr<TestPty> tnc;
    std::unique_ptr<Tmux> term;
    void SetUp() override { dir = MakeTestDirectory("paste-out"); }
    void TearDown() override {
        term.reset();
        Shell("rm -rf '" + dir + "'");
    }
    void Start() {
        tnc = std::make_unique<TestPty>();
        std::string program =
            std::string(TIDEMARK_BINARY) + " --com1 " + tnc->Path + " --com2 /nonexistent/com2 N";
        Shell("rm -f '" + dir + "/exit.code' '" + dir + "/terminal.out'");
        // The shells' own line editor would switch the marks too: not here.
        Shell("echo 'set enable-bracketed-paste off' > '" + dir + "/inputrc'");
        term = std::make_unique<Tmux>("env HISTFILE=/dev/null INPUTRC=" + dir +
                                          "/inputrc SHELL=/bin/bash PS1='shell$ ' bash --norc "
                                          "--noprofile -i",
                                      dir);
        ASSERT_TRUE(term->WaitFor("shell$")) << term->Screen();
        term->RecordOutput(dir + "/terminal.out");
        term->Literal(RecordingPid(program, "tidemark.pid") + "; echo $? > exit.code");
        term->Keys("Enter");
        ASSERT_TRUE(tnc->ReadUntil("\x03X\r")) << tnc->Received;
        tnc->Write("\r\ncmd:");
        ASSERT_TRUE(tnc->ReadUntil("HE ON\r")) << tnc->Received;
        ASSERT_TRUE(term->WaitFor("TIDEMARK by OWLS")) << term->Screen();
        ASSERT_EQ(MarkSwitches(term->Output()), "h");
    }
    pid_t Pid() { return static_cast<pid_t>(ReadPid(dir + "/tidemark.pid")); }
    bool SwitchesAre(const std::string& wanted) {
        return WaitUntil([&] { return MarkSwitches(term->Output()) == wanted; }, 5000);
    }
};

}  // namespace

TEST_F(PasteWaysOut, EveryWayOutSwitchesThePasteMarksOffAndAReturnOnAgain) {
    struct Case {
        const char* way;
        void (*leave)(PasteWaysOut& t);
    };
    const Case cases[] = {
        {"Alt-X", [](PasteWaysOut& t) { t.term->Keys("M-x"); }},
        {"SIGTERM", [](PasteWaysOut& t) { kill(t.Pid(), SIGTERM); }},
        {"SIGQUIT", [](PasteWaysOut& t) { kill(t.Pid(), SIGQUIT); }},
        {"the shell of Ctrl-F10, then Alt-X",
         [](PasteWaysOut& t) {
             t.term->Keys("C-F10");
             ASSERT_TRUE(t.term->WaitFor("Type <EXIT> to return to TIDEMARK")) << t.term->Screen();
             ASSERT_TRUE(t.SwitchesAre("hl")) << MarkSwitches(t.term->Output());
             t.term->Literal("exit");
             t.term->Keys("Enter");
             ASSERT_TRUE(t.SwitchesAre("hlh")) << MarkSwitches(t.term->Output());
             ASSERT_TRUE(t.term->WaitFor("TIDEMARK by OWLS")) << t.term->Screen();
             t.term->Keys("M-x");
         }},
        {"a suspend and fg, then Alt-X",
         [](PasteWaysOut& t) {
             kill(t.Pid(), SIGTSTP);
             ASSERT_TRUE(t.term->WaitFor("Stopped")) << t.term->Screen();
             ASSERT_TRUE(t.SwitchesAre("hl")) << MarkSwitches(t.term->Output());
             // The shell went on after the stop: the status it wrote was the stop's.
             Shell("rm -f '" + t.dir + "/exit.code'");
             t.term->Literal("fg; echo $? > exit.code");
             t.term->Keys("Enter");
             ASSERT_TRUE(t.SwitchesAre("hlh")) << MarkSwitches(t.term->Output());
             ASSERT_TRUE(t.term->WaitFor("TIDEMARK by OWLS")) << t.term->Screen();
             t.term->Keys("M-x");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        Start();
        if (HasFatalFailure()) return;
        c.leave(*this);
        if (HasFatalFailure()) return;
        EXPECT_FALSE(WaitForExitCode(dir).empty());
        std::string out = term->Output();
        std::string switches = MarkSwitches(out);
        EXPECT_FALSE(switches.empty());
        if (!switches.empty()) {
            EXPECT_EQ(switches.back(), 'l') << switches;
        }
        EXPECT_EQ(switches.size() % 2, 0u) << switches;
    }
}
