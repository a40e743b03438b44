// The program in a real terminal against a hostile KAM: every key of the key table is driven
// while the station on the air sends escapes, floods, out-of-order link texts, mail notices and
// endless lists, and then while the line goes away.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <set>

#include "station.h"

namespace {

namespace fs = std::filesystem;

// Every call and text the hostile station makes up holds the marker.
constexpr std::string_view Marker = "EVIL";

std::string HostileWorld(std::string_view extra) {
    return "set mycall N0CALL\n"
           "set speed 38400\n"
           "set connect-delay 0.2\n"
           "set fail-time 1\n"
           "set hostile on\n"
           "station N0BOX-9 mailbox\n"
           "  signon [EVIL-BBS\x1b]0;EVILBOX\x07]\n"
           "  prompt EVIL\x1b[2J>\n"
           "  message 1 N0CALL EVIL 01/01/27 10:00:00 EVIL\x1b]52;c;RVZJTA==\x07\n"
           "  text ../EVILDIR/EVIL.TXT\n"
           "  fault hangup\n"
           "station N0CHT chat\n"
           "  reply EVIL\x9b"
           "2J {LINE}\n" +
           std::string(extra);
}

// A key of the key table and the short answers its dialog gets; "" answers nothing.
struct KeyStep {
    const char* key;                   // tmux key name
    std::vector<std::string> answers;  // literal text; "Enter" and "Escape" are keys
};

const std::vector<KeyStep>& EveryKey() {
    static const std::vector<KeyStep> steps = {
        {"F1", {"Enter"}},
        {"F2", {"e"}},
        {"F3", {}},
        {"F4", {}},
        {"F5", {"n0cht", "Enter"}},
        {"M-F4", {}},  // the call typed goes out
        {"F6", {"q"}},
        {"F7", {}},
        {"F8", {}},
        {"F9", {}},
        {"F10", {}},
        {"F8", {}},
        {"C-F1", {"a.txt", "Enter", "hi", "C-s"}},
        {"C-F2", {"a.txt", "Enter", "Escape"}},
        {"C-F3", {"a.txt", "Enter"}},
        {"M-r", {"2"}},  // the "[CQ/BE]" filter: mail notices are acted on
        {"C-F4", {}},
        {"C-F5", {"b.txt", "Enter"}},
        {"C-F6", {"a.txt", "Enter"}},
        {"C-F7", {"s", "Enter"}},
        {"C-F8", {}},
        {"C-F10", {"exit", "Enter"}},
        {"M-F1", {}},
        {"M-F1", {}},
        {"M-a", {}},
        {"M-a", {}},
        {"M-b", {}},
        {"M-b", {}},
        {"M-c", {}},
        {"M-d", {}},
        {"M-e", {}},
        {"M-e", {}},
        {"M-f", {}},
        {"M-g", {"m", "Enter"}},
        {"M-h", {"q"}},
        {"M-i", {}},
        {"M-j", {}},
        {"M-k", {"m", "Enter", "Escape"}},
        {"M-l", {}},
        {"M-m", {"m", "Enter", "0", "Enter"}},
        {"M-n", {"n"}},
        {"M-o", {}},
        {"M-p", {}},
        {"M-p", {}},
        {"M-s", {"Enter", "Enter", "Enter", "Enter"}},
        {"M-t", {}},
        {"M-t", {}},
        {"M-u", {}},
        {"PPage", {"b", "f", "q"}},
        {"Right", {}},
        {"Left", {}},
        {"Up", {}},
        {"End", {}},
        {"M-1", {}},
        {"M-9", {}},
        {"F2", {"1"}},  // RTTY: the keys of the tone modes
        {"F7", {}},
        {"M-j", {}},
        {"M-o", {}},
        {"F6", {"q"}},
        {"F2", {"5"}},  // CW
        {"M-l", {}},
        {"M-u", {}},
        {"F2", {"6"}},  // back to VHF Packet
    };
    return steps;
}

// Whether the process has ended within the time.
bool Ended(int pid, int timeoutMs = 20000) {
    for (int waited = 0; waited <= timeoutMs; waited += 50) {
        if (kill(pid, 0) != 0) return true;
        SleepMs(50);
    }
    return false;
}

constexpr const char* Config =
    "N0CALL\r\nNOCL\r\nC\r\n30\r\n\r\nbeacon\r\n1\r\n9\r\n1\r\n8\r\n0\r\n2\r\nR\r\n13\r\n41\r\n";

// The program's folder is "run" inside the temporary one, so that whatever it made beside its
// folder shows.
struct HostileTerminal : SimulatedStation {
    HostileTerminal() : SimulatedStation({.name = "hostile", .folder = "run"}) {}
    void SetUp() override { Write("TMARK.SYS", Config); }
    std::unique_ptr<Tmux> Start(std::string_view extra = "") {
        Write("hostile.world", HostileWorld(extra));
        StartSimulator("hostile.world");
        // The shell a key may start is a plain one that ends at "exit".
        auto term = StartProgram("N", "COMSPEC=/bin/sh");
        // Applications may set the clipboard: a clipboard write that got through would show.
        Shell("tmux -L " + term->Socket + " set-option -s set-clipboard on");
        title = PaneTitle(*term);
        return term;
    }
    std::string title;
    static std::string PaneTitle(Tmux& term) {
        return Shell("tmux -L " + term.Socket + " display -p -t 0 '#{pane_title}'");
    }
    // Types the answers, then gets out of whatever still waits for the operator.
    static void Drive(Tmux& term, const KeyStep& step) {
        term.Keys(step.key);
        SleepMs(500);
        for (const std::string& answer : step.answers) {
            if (answer == "Enter" || answer == "Escape" || answer == "C-s")
                term.Keys(answer);
            else
                term.Literal(answer);
            SleepMs(answer == "Escape" ? 600 : 300);
        }
        for (int round = 0; round < 6; ++round) {
            std::string screen = term.Screen();
            if (screen.find("Press Any Key") != std::string::npos ||
                screen.find("Press <ENTER>") != std::string::npos)
                term.Keys("Enter");
            else if (screen.find("<ESC> to Exit") != std::string::npos)
                term.Keys("Escape");
            else if (screen.find("<Q> Quit") != std::string::npos)
                term.Literal("q");
            else if (screen.find("(Y/N)") != std::string::npos)
                term.Literal("n");
            else
                break;
            SleepMs(600);
        }
    }
    // What the terminal shows is the program's own screen: its frame rows are whole, the
    // pane's title is the one it had, and no clipboard write reached tmux.
    void ExpectOwnScreen(Tmux& term, const std::string& when) {
        SCOPED_TRACE(when);
        std::string screen = term.Screen();
        EXPECT_NE(term.Row(2).find("═ RECEIVE ═"), std::string::npos) << screen;
        EXPECT_NE(term.Row(17).find("═ TRANSMIT ═"), std::string::npos) << screen;
        EXPECT_EQ(term.Row(22).rfind("╔═", 0), 0u) << screen;
        EXPECT_EQ(term.Row(24).rfind("╚═", 0), 0u) << screen;
        EXPECT_EQ(PaneTitle(term), title);
        EXPECT_EQ(Shell("tmux -L " + term.Socket + " list-buffers"), "");
    }
    // Nothing new beside the program's folder, and only plain files in it.
    void ExpectOnlyItsFolder() {
        std::set<std::string> beside;
        for (const auto& entry : fs::directory_iterator(temporary))
            beside.insert(entry.path().filename());
        EXPECT_EQ(beside, std::set<std::string>{"run"});
        for (const auto& entry : fs::recursive_directory_iterator(dir)) {
            std::string name = entry.path().filename();
            EXPECT_EQ(name.find(Marker), std::string::npos) << "a name from the air: " << name;
            EXPECT_TRUE(name == "kam" || entry.is_regular_file()) << name;
        }
    }
};

}  // namespace

TEST_F(HostileTerminal, EveryKeyAgainstAHostileStation) {
    auto term = Start();
    ASSERT_TRUE(term->WaitFor("TIDEMARK by OWLS", 30000)) << term->Screen();
    ASSERT_TRUE(term->WaitFor("MCOM ON", 30000)) << "the start-up gets through: " << term->Screen();
    size_t done = 0;
    for (const KeyStep& step : EveryKey()) {
        SCOPED_TRACE(step.key);
        Drive(*term, step);
        ASSERT_FALSE(term->PaneDead()) << "the program ended by itself";
        ASSERT_EQ(ReadFile(dir + "/exit.code"), "");
        if (++done % 8 == 0) ExpectOwnScreen(*term, step.key);
    }
    SleepMs(1500);
    ExpectOwnScreen(*term, "after every key");
    std::string sent = FromTerminal();
    EXPECT_EQ(sent.find(Marker), std::string::npos)
        << "received text went back to the TNC: "
        << sent.substr(sent.find(Marker) > 200 ? sent.find(Marker) - 200 : 0, 400);
    EXPECT_NE(sent.find("N0CHT"), std::string::npos) << "the call typed at F5 went out";
    ExpectOnlyItsFolder();
    term->Keys("M-x");
    EXPECT_EQ(WaitForExitCode(dir, 60000), "0") << term->Screen();
}

TEST_F(HostileTerminal, TheLineGoesAwayInTheMiddleOfTheOperations) {
    auto term = Start("hostile hangup 12\n");
    ASSERT_TRUE(term->WaitFor("MCOM ON", 30000)) << term->Screen();
    // The operations that read the line themselves, started before the line goes away, as it
    // goes and once it has gone.
    const std::vector<KeyStep> waits = {
        {"M-h", {}},      {"C-F5", {"b.txt", "Enter"}},
        {"PPage", {"q"}}, {"M-r", {"2"}},
        {"C-F4", {}},     {"F5", {"n0cht", "Enter"}},
        {"M-F4", {}},     {"F2", {"1"}},
        {"F6", {}},       {"F2", {"6"}},
        {"M-f", {}},      {"M-s", {"Enter", "Enter", "Enter", "Enter"}},
    };
    for (const KeyStep& step : waits) {
        SCOPED_TRACE(step.key);
        Drive(*term, step);
        ASSERT_FALSE(term->PaneDead()) << "the program ended by itself";
    }
    EXPECT_TRUE(Ended(simulatorPid)) << "the simulator hung up and ended";
    simulatorPid = 0;
    ExpectOwnScreen(*term, "after the line went away");
    EXPECT_EQ(FromTerminal().find(Marker), std::string::npos);
    ExpectOnlyItsFolder();
    // Each text to the gone line waits out the transmitter's time-out: the keys typed above may
    // still be in hand, and so is every line of the shutdown's set-up.
    SleepMs(20000);
    term->Keys("M-x");
    EXPECT_EQ(WaitForExitCode(dir, 120000), "0") << term->Screen();
}
