// The editor, the screen review and the port dialog in a real terminal against the simulated
// KAM.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "station.h"

namespace {

// The program asks the terminal for mouse reports while it waits for a key, and no longer.
constexpr std::string_view MouseOn = "\x1b[?1000h";
constexpr std::string_view MouseOff = "\x1b[?1000l";

// The Alt-S test depends on the speed here: 38400 is what stty reports before the change, and what
// the simulator's log still names as the KAM's speed after it. The call is the same as the first
// field of Config.
constexpr const char* World =
    "set mycall N0CALL\n"
    "set speed 38400\n"
    "station N0CHT chat\n";

// One value per line, each ended by CR LF. The baud code 9 matches the 38400 of World, and it is
// the default that the Alt-S dialog offers in brackets.
constexpr const char* Config =
    "N0CALL\r\nNOCL\r\nC\r\n30\r\n\r\nbeacon\r\n1\r\n9\r\n1\r\n8\r\n0\r\n2\r\nR\r\n13\r\n1\r\n";

struct EditorTerminal : SimulatedStation {
    EditorTerminal() : SimulatedStation({.name = "edit"}) {}
    void SetUp() override {
        Write("TMARK.SYS", Config);
        Write("test.world", World);
    }
    bool FileHolds(const std::string& name, const std::string& text, int timeoutMs = 5000) {
        return WaitUntil([&] { return ReadFile(dir + "/" + name) == text; }, timeoutMs);
    }
    // Whether the program has asked the terminal for every mouse movement.
    static std::string MouseReports(Tmux& term) {
        return Shell("tmux -L " + term.Socket + " display -p '#{mouse_any_flag}'");
    }
    // Whether it has asked for the pointer's every movement, as the field does.
    static std::string MovementReports(Tmux& term) {
        return Shell("tmux -L " + term.Socket + " display -p '#{mouse_all_flag}'");
    }
    void Quit(Tmux& term) {
        term.Keys("M-x");
        EXPECT_EQ(WaitForExitCode(dir), "0");
    }
};

}  // namespace

TEST_F(EditorTerminal, CtrlF1MakesAFileAndCtrlF2OpensItAgain) {
    auto term = Start();
    ASSERT_TRUE(term->WaitFor("cmd:")) << term->Screen();
    term->Keys("C-F1");
    ASSERT_TRUE(term->WaitFor("File Name:")) << term->Screen();
    term->Literal("notes.txt");
    term->Keys("Enter");
    ASSERT_TRUE(term->WaitFor("<ESC> to Exit with no save")) << term->Screen();
    term->Literal("first line");
    term->Keys("Enter");
    term->Literal("second line");
    term->Keys("C-s");
    ASSERT_TRUE(term->WaitForGone("<ESC> to Exit")) << term->Screen();
    // The name typed in lower case is stored in capitals, and the last line gets its CR LF
    // although no Enter followed it.
    EXPECT_TRUE(FileHolds("NOTES.TXT", "first line\r\nsecond line\r\n"));
    EXPECT_TRUE(term->WaitFor("TIDEMARK by OWLS")) << "the terminal screen is back";

    term->Keys("C-F2");
    ASSERT_TRUE(term->WaitFor("File Name:")) << term->Screen();
    term->Literal("notes.txt");
    term->Keys("Enter");
    ASSERT_TRUE(term->WaitFor("<ESC> to Exit")) << term->Screen();
    // The exact rows matter: if CR and LF each broke the line, the second line would land one row
    // lower.
    EXPECT_NE(term->Row(2).find("first line"), std::string::npos) << term->Screen();
    EXPECT_NE(term->Row(3).find("second line"), std::string::npos) << term->Screen();
    term->Keys("Escape");
    EXPECT_TRUE(term->WaitForGone("<ESC> to Exit")) << term->Screen();
    Quit(*term);
}

TEST_F(EditorTerminal, CtrlF2ThenCtrlSGivesTheFileBackWholeAndAFileWithNulsIsRefused) {
    std::string longLine = std::string(60, 'a') + std::string(60, 'b');
    std::string text = "first\n" + longLine + "\nlast\n";
    Write("LONG.TXT", text);
    Write("NULS.TXT", std::string("one\0two\n", 8));
    auto term = Start();
    ASSERT_TRUE(term->WaitFor("cmd:")) << term->Screen();
    term->Keys("C-F2");
    ASSERT_TRUE(term->WaitFor("File Name:")) << term->Screen();
    term->Literal("long.txt");
    term->Keys("Enter");
    ASSERT_TRUE(term->WaitFor("<ESC> to Exit")) << term->Screen();
    EXPECT_NE(term->Row(3).find(std::string(60, 'a') + std::string(18, 'b')), std::string::npos)
        << term->Screen();
    term->Keys("C-s");
    ASSERT_TRUE(term->WaitForGone("<ESC> to Exit")) << term->Screen();
    EXPECT_TRUE(FileHolds("LONG.TXT", text)) << ReadFile(dir + "/LONG.TXT");

    term->Keys("C-F2");
    ASSERT_TRUE(term->WaitFor("File Name:")) << term->Screen();
    term->Literal("nuls.txt");
    term->Keys("Enter");
    ASSERT_TRUE(term->WaitFor("File: C:NULS.TXT Holds NUL Bytes")) << term->Screen();
    EXPECT_NE(term->Screen().find("Exceeds Edit Capability"), std::string::npos);
    term->Literal("q");
    ASSERT_TRUE(term->WaitForGone("Holds NUL Bytes")) << term->Screen();
    EXPECT_EQ(ReadFile(dir + "/NULS.TXT"), std::string("one\0two\n", 8));
    Quit(*term);
}

TEST_F(EditorTerminal, MouseButtonsInTheFieldCommitOrDropTheLine) {
    std::ofstream(dir + "/CLICK.TXT", std::ios::binary) << "start\r\n";
    auto term = Start();
    ASSERT_TRUE(term->WaitFor("cmd:")) << term->Screen();
    term->Keys("C-F2");
    ASSERT_TRUE(term->WaitFor("File Name:")) << term->Screen();
    term->Literal("click.txt");
    term->Keys("Enter");
    ASSERT_TRUE(term->WaitFor("<ESC> to Exit")) << term->Screen();
    EXPECT_EQ(MouseReports(*term), "1\n") << "reported while the field waits";
    term->Literal(" kept");
    ASSERT_TRUE(term->WaitFor("start kept"));
    // A key typed while a click waits is taken before it: the next keys wait until the click
    // has been taken, the reports switched off and the field waiting again with them on.
    term->RecordOutput(dir + "/terminal.out");
    term->Hex("\x1b[<0;12;2M\x1b[<0;12;2m");  // left button in the field: as Enter
    ASSERT_TRUE(WaitUntil(
        [&] {
            std::string out = term->Output();
            size_t off = out.find(MouseOff);
            return off != std::string::npos && out.find(MouseOn, off) != std::string::npos;
        },
        5000))
        << "the click is taken";
    term->Literal(" lost");
    ASSERT_TRUE(term->WaitFor("start kept lost"));
    term->Hex("\x1b[<2;12;2M\x1b[<2;12;2m");  // right button: as Esc, for this line
    EXPECT_TRUE(term->WaitForGone("lost")) << term->Screen();
    term->Keys("C-s");
    ASSERT_TRUE(term->WaitForGone("<ESC> to Exit")) << term->Screen();
    EXPECT_TRUE(FileHolds("CLICK.TXT", "start kept\r\n")) << ReadFile(dir + "/CLICK.TXT");
    // The main screen asks for the buttons alone (a double click takes a call there).
    EXPECT_TRUE(WaitUntil([&] { return MovementReports(*term) == "0\n"; }, 3000))
        << "the pointer's movement is the terminal's again";
    Quit(*term);
}

TEST_F(EditorTerminal, NoMouseLeavesTheMouseToTheTerminal) {
    auto term = Start("--no-mouse N");
    ASSERT_TRUE(term->WaitFor("cmd:")) << term->Screen();
    term->Keys("C-F1");
    ASSERT_TRUE(term->WaitFor("File Name:")) << term->Screen();
    term->Literal("quiet.txt");
    term->Keys("Enter");
    ASSERT_TRUE(term->WaitFor("<ESC> to Exit")) << term->Screen();
    term->Literal("typed");
    ASSERT_TRUE(term->WaitFor("typed"));
    // Read while the field is open, the moment at which the flag is 1 when the mouse is in use.
    EXPECT_EQ(MouseReports(*term), "0\n");
    term->Hex("\x1b[<0;12;2M\x1b[<0;12;2m");  // no report was asked for: nothing happens
    term->Keys("C-s");
    EXPECT_TRUE(FileHolds("QUIET.TXT", "typed\r\n"));
    Quit(*term);
}

TEST_F(EditorTerminal, TitleScreenEOpensTheEditor) {
    // Without the N argument the start stops at the title screen, where E is accepted.
    auto term = Start("");
    ASSERT_TRUE(term->WaitFor("<E> to Access TIDEMARK Editor")) << term->Screen();
    term->Literal("e");
    ASSERT_TRUE(term->WaitFor("File Name:")) << term->Screen();
    term->Literal("title.txt");
    term->Keys("Enter");
    ASSERT_TRUE(term->WaitFor("<ESC> to Exit")) << term->Screen();
    term->Literal("made at the start");
    term->Keys("C-s");
    EXPECT_TRUE(FileHolds("TITLE.TXT", "made at the start\r\n"));
    EXPECT_TRUE(term->WaitFor("cmd:")) << "start-up goes on: " << term->Screen();
    Quit(*term);
}

TEST_F(EditorTerminal, PgUpShowsTheHistoryWithTheTncInCommandMode) {
    auto term = Start();
    ASSERT_TRUE(term->WaitFor("cmd:")) << term->Screen();
    ASSERT_TRUE(SimulatorGot("MCOM ON\rMONITOR ON\r")) << "the start-up's last lines";
    size_t mark = FromTerminal().size();
    term->Keys("PPage");
    ASSERT_TRUE(term->WaitFor("<F> Forward     <B> Back     <Q> Quit")) << term->Screen();
    EXPECT_TRUE(SimulatorGot("\x03MONITOR OFF\r", mark)) << FromTerminal().substr(mark);
    EXPECT_TRUE(term->WaitFor("cmd:")) << "the newest page holds the prompt: " << term->Screen();
    // Back a page and forward again; then a key of no use to the review, and the review still
    // takes the next: back a page once more.
    std::string newest;
    ASSERT_TRUE(WaitUntilSettled([&] { return term->Screen(); }, newest));
    auto showsAnOlderPage = [&] { return term->Screen() != newest; };
    term->Literal("b");
    ASSERT_TRUE(WaitUntil(showsAnOlderPage, 5000)) << term->Screen();
    term->Literal("f");
    ASSERT_TRUE(WaitUntil([&] { return term->Screen() == newest; }, 5000)) << term->Screen();
    term->Literal("x");  // no key of the review
    term->Literal("b");
    ASSERT_TRUE(WaitUntil(showsAnOlderPage, 5000)) << term->Screen();
    EXPECT_TRUE(term->Screen().find("<Q> Quit") != std::string::npos);
    term->Literal("q");
    EXPECT_TRUE(term->WaitForGone("<Q> Quit")) << term->Screen();
    EXPECT_TRUE(SimulatorGot("MONITOR OFF\rMONITOR ON\r", mark)) << FromTerminal().substr(mark);
    EXPECT_EQ(FromTerminal().substr(mark).find('x'), std::string::npos);
    Quit(*term);
}

TEST_F(EditorTerminal, AltSReprogramsTheLine) {
    auto term = Start();
    ASSERT_TRUE(term->WaitFor("cmd:")) << term->Screen();
    EXPECT_EQ(Shell("stty -F " + dir + "/kam speed"), "38400\n");
    term->Keys("M-s");
    ASSERT_TRUE(term->WaitFor("Select a baud rate [9]:")) << term->Screen();
    EXPECT_TRUE(term->WaitFor("7)  9600"));
    term->Literal("7");
    ASSERT_TRUE(term->WaitFor("Select a parity type [0]:")) << term->Screen();
    term->Keys("Enter");
    ASSERT_TRUE(term->WaitFor("Select number of stop bits [1]:")) << term->Screen();
    term->Keys("Enter");
    ASSERT_TRUE(term->WaitFor("Select number of data bits [8]:")) << term->Screen();
    term->Keys("Enter");
    ASSERT_TRUE(term->WaitForGone("Select number")) << term->Screen();
    std::string speed;
    WaitUntil([&] { return (speed = Shell("stty -F " + dir + "/kam speed")) == "9600\n"; }, 2500);
    EXPECT_EQ(speed, "9600\n");
    // The KAM stays at its own speed: it notes the change, and what it hears now is garbled.
    std::string log;
    WaitUntil(
        [&] { return (log = ReadFile(dir + "/sim.log")).find("# line 9600") != std::string::npos; },
        2500);
    EXPECT_NE(log.find("# line 9600 8N1, the KAM at 38400 8N1: garbled"), std::string::npos) << log;
    std::size_t mark = FromTerminal().size();
    term->Literal("MYCALL\r");
    // Every character sent four times slower than the KAM reads begins at least one character
    // it hears: once it has heard as many, a line that came through whole would be there.
    ASSERT_TRUE(WaitUntil([&] { return FromTerminal().size() >= mark + 7; }, 5000))
        << FromTerminal().substr(mark);
    EXPECT_EQ(FromTerminal().substr(mark).find("MYCALL"), std::string::npos);
    Quit(*term);
}
