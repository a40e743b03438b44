// The program in a real terminal against a hostile KAM: every key of the key table is driven
// while the station on the air sends escapes, floods, out-of-order link texts, mail notices and
// endless lists, and then while the line goes away.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <set>

#include "bound_keys.h"
#include "station.h"

namespace {

namespace fs = std::filesystem;

// Every call and text the hostile station makes up holds the marker.
constexpr std::string_view Marker = "EVIL";

// Every hostile text comes every two seconds and the 10,000-character line every twenty, so
// that the line has its quiet moments: at once a second, and a long line a second, more than
// the line carries, the TNC would never stop talking, and every flush of a mode change would
// wait out its ten seconds. The heard list that never ends still talks on.
std::string HostileWorld(std::string_view extra) {
    return "set mycall N0CALL\n"
           "set speed 38400\n"
           "set connect-delay 0.2\n"
           "set fail-time 1\n"
           "set hostile on\n"
           "hostile escapes 2\n"
           "hostile link-texts 2\n"
           "hostile mail-notice 2\n"
           "hostile long-lines 20\n"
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

// The pick-up's connect to the station its header names, a call taken from the air (a header
// "EVIL\x1b[2J-1>MAIL/V" names EVIL), cut to call-sign characters, after the lone Ctrl-C and
// the carriage return that begin the pick-up: the one line of received text meant to reach the
// TNC. What it sent with those lines left out.
std::string WithoutPickUpConnects(std::string sent) {
    constexpr std::string_view Begin = "\x03\rC ";
    auto isCall = [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               c == '-';
    };
    for (size_t at = sent.find(Begin); at != std::string::npos; at = sent.find(Begin, at + 1)) {
        size_t end = at + Begin.size();
        while (end < sent.size() && isCall(sent[end])) ++end;
        if (end > at + Begin.size() && end < sent.size() && sent[end] == '\r')
            sent.erase(at + 2, end + 1 - (at + 2));
    }
    return sent;
}

// What a step waits for before it types its answer: the dialog showing a text and, where the
// station's flood leaves nothing to see, the TNC having had the bytes since the key or the
// capture file holding a text.
struct Answer {
    std::string shows;  // "": nothing to wait for
    std::string typed;  // literal text; "Enter", "Escape" and "C-s" are keys; "": nothing
    std::string sent = "";
    std::string captured = "";
};

// A key pressed and the answers its dialogs get, in their order.
struct KeyStep {
    std::string key;  // tmux key name
    std::vector<Answer> answers;
};

// How the walk treats a bound key beyond pressing it and waiting for the main screen.
struct KeyAnswers {
    std::vector<Answer> answers = {};
    // A key that is no toggle but whose change another key takes back: pressed right after it.
    std::string undoneBy = "";
    // What the key starts takes the keys that come after it: it is pressed once, after all the
    // others.
    bool last = false;
    // A key that acts in every mode but does something else in one of them is pressed there too
    // (the mode's digit), with the answers it needs there.
    char alsoIn = 0;
    std::vector<Answer> answersThere = {};
};

// The answers each bound key's dialogs need, by the key's tmux name. A bound key that is not
// here is pressed and its main screen checked, nothing more.
const std::map<std::string, KeyAnswers, std::less<>>& AnswersByKey() {
    static const std::map<std::string, KeyAnswers, std::less<>> answers = {
        {"F1", {{{"Press <ENTER> to Continue", "Enter"}}}},
        {"F2", {{{"E> Exit NO Change", "e"}}}},
        {"F3", {{{"BRAG.MSG Does Not Exist", "Enter"}}}},
        {"F5", {{{"Call:", "n0cht"}, {"", "Enter"}}}},
        // In a packet mode the key is typed; in RTTY the CQ listens until a key comes.
        {"F6", {.answers = {{"", "q"}}, .alsoIn = '1', .answersThere = {{"AUTO CQ: #1", "q"}}}},
        // Transmitting, the TNC would send on whatever the later keys typed.
        {"F10", {.undoneBy = "F8"}},
        {"C-F1", {{{"File Name:", "a.txt"}, {"", "Enter"}, {"<ESC> to Exit", "hi"}, {"", "C-s"}}}},
        {"C-F2", {{{"File Name:", "a.txt"}, {"", "Enter"}, {"<ESC> to Exit", "Escape"}}}},
        {"C-F3", {{{"File Name:", "a.txt"}, {"", "Enter"}}}},
        // Under the "[CQ/BE]" filter Alt-R chose, mail notices are acted on. A mail pick-up follows
        // every notice for the own call, and a key that comes while it waits for a text ends the
        // wait and goes: so it comes last, once a pick-up has connected.
        {"C-F4", {.answers = {{.shows = "", .typed = "", .sent = "\x03\rC "}}, .last = true}},
        {"C-F5", {{{"Download Command:", "b.txt"}, {"", "Enter"}}}},
        {"C-F6", {{{"Upload Command:", "a.txt"}, {"", "Enter"}}}},
        {"C-F7", {{{"Script Name:", "s"}, {"", "Enter"}, {"s.SCR Does Not Exist", "Enter"}}}},
        {"C-F10", {{{"Type <EXIT> to return to TIDEMARK", "exit"}, {"", "Enter"}}}},
        // The call F5 took goes out. The connect waits for its text; a key would end the wait
        // and be gone with it.
        {"M-F4", {{{.shows = "", .typed = "", .captured = "*** CONNECTED:  "}}}},
        {"M-g", {{{"File Name:", "m"}, {"", "Enter"}, {"m.MSG Does Not Exist", "Enter"}}}},
        // The heard list never ends: the key ends the wait for its prompt.
        {"M-h", {{{.shows = "", .typed = "q", .sent = "MH\r"}}}},
        {"M-k", {{{"Msg File Name:", "m"}, {"", "Enter"}, {"m.MSG Does Not Exist", "Escape"}}}},
        {"M-m",
         {{{"Msg File Name:", "m"},
           {"", "Enter"},
           {"Message #1", "0"},
           {"", "Enter"},
           {"Message #2", "Enter"}}}},
        {"M-n", {{{"(Y/N)", "n"}}}},
        {"M-r", {{{"2> CQ\\Beacons Only", "2"}}}},
        {"M-q", {{{"Press a key", "Enter"}}}},
        {"M-w", {{{"Log QSO", "Escape"}}}},
        {"M-s",
         {{{"Select a baud rate", "Enter"},
           {"Select a parity type", "Enter"},
           {"Select number of stop bits", "Enter"},
           {"Select number of data bits", "Enter"}}}},
        {"PPage", {{{"<Q> Quit", "b"}, {"", "f"}, {"", "q"}}}},
    };
    return answers;
}

// A key's answers; none for a key that has none.
KeyAnswers AnswersOf(std::string_view name) {
    auto found = AnswersByKey().find(name);
    return found == AnswersByKey().end() ? KeyAnswers{} : found->second;
}

// The names in the answers that no bound key has any more.
std::vector<std::string> AnsweredKeysNotBound() {
    auto bound = [](std::string_view name) {
        return std::ranges::any_of(BoundKeys,
                                   [&](const BoundKey& key) { return key.tmuxName == name; });
    };
    std::vector<std::string> unbound;
    for (const auto& [name, answers] : AnswersByKey()) {
        if (!bound(name)) unbound.push_back(name);
        if (!answers.undoneBy.empty() && !bound(answers.undoneBy))
            unbound.push_back(answers.undoneBy + " (undoing " + name + ")");
    }
    return unbound;
}

// The program starts in VHF Packet: its digit in the mode menu.
constexpr char StartMode = '6';

// F2 and the mode menu's digit, once the menu shows the mode.
KeyStep ModeSwitch(char digit) {
    static constexpr std::array<std::string_view, 8> MenuLines = {
        "1> RTTY", "2> AMTOR (FEC)", "3> AMTOR (ARQ)", "4> ASCII",
        "5> CW",   "6> VHF Packet",  "7> HF Packet",   "8> NAVTEX/AMTEX"};
    return {"F2", {{std::string(MenuLines.at(static_cast<size_t>(digit - '1'))), {digit}}}};
}

bool ActsIn(const BoundKey& key, char mode) {
    return key.modeDigits.empty() || key.modeDigits.find(mode) != std::string_view::npos;
}

// A key with its answers, pressed again when it switches an option, so that every option is
// left as it was found, or followed by the key that takes its change back.
void Press(const BoundKey& key, std::vector<KeyStep>& steps) {
    std::string name(key.tmuxName);
    KeyAnswers answers = AnswersOf(name);
    steps.push_back({name, answers.answers});
    if (key.toggles && !answers.last) steps.push_back({name, answers.answers});
    if (!answers.undoneBy.empty())
        steps.push_back({answers.undoneBy, AnswersOf(answers.undoneBy).answers});
}

// Every bound key but Alt-X (the walk ends with it), each in a mode it acts in: first the keys
// of the start mode in the order of the help screen, then those of the other modes, a mode at a
// time, and back to the start mode for the keys that come last.
std::vector<KeyStep> EveryKey() {
    std::vector<KeyStep> steps;
    std::vector<const BoundKey*> elsewhere, atTheEnd;
    for (const BoundKey& key : BoundKeys) {
        if (key.scan == Scan::AltX) continue;
        if (AnswersOf(key.tmuxName).alsoIn != 0) elsewhere.push_back(&key);
        if (AnswersOf(key.tmuxName).last)
            atTheEnd.push_back(&key);
        else if (ActsIn(key, StartMode))
            Press(key, steps);
        else
            elsewhere.push_back(&key);
    }
    char mode = StartMode;
    for (char digit = '1'; digit <= '8'; ++digit) {
        for (const BoundKey* key : elsewhere) {
            KeyAnswers answers = AnswersOf(key->tmuxName);
            bool there = answers.alsoIn == digit;
            if (!there && (key->modeDigits.empty() || key->modeDigits.front() != digit)) continue;
            if (mode != digit) steps.push_back(ModeSwitch(mode = digit));
            if (there)
                steps.push_back({std::string(key->tmuxName), answers.answersThere});
            else
                Press(*key, steps);
        }
    }
    if (mode != StartMode) steps.push_back(ModeSwitch(StartMode));
    for (const BoundKey* key : atTheEnd) Press(*key, steps);
    return steps;
}

// Whether the process has ended within the time.
bool Ended(int pid, int timeoutMs = 20000) {
    return WaitUntil([&] { return !Running(pid); }, timeoutMs);
}

// What keeps the terminal from showing the program's main screen and nothing over it; "" when
// it does: the title and help on row 1, the two rules, the status box and the legend, and no
// window's frame in the receive and transmit windows (nothing the hostile station sends is
// shown as a box-drawing character).
std::string NotTheMainScreen(const std::vector<std::string>& rows) {
    if (rows.size() < 25) return "not 25 rows";
    auto row = [&](int y) -> const std::string& { return rows[static_cast<size_t>(y) - 1]; };
    if (!row(1).starts_with("<F1>Help") || row(1).find("TIDEMARK by OWLS") == std::string::npos)
        return "no title on row 1";
    if (row(2).find("═ RECEIVE ═") == std::string::npos) return "no receive rule";
    if (row(17).find("═ TRANSMIT ═") == std::string::npos) return "no transmit rule";
    if (!row(22).starts_with("╔═") || !row(22).ends_with("═╗") || !row(23).starts_with("║") ||
        !row(23).ends_with("║") || !row(24).starts_with("╚═") || !row(24).ends_with("═╝"))
        return "no status box";
    if (row(25).find("<F2>Mode <F3>Brag <F4>Call <F5>Get Call <F6>CQ <F8>Rcv <F9>Delay Rcv "
                     "<F10>Xmit") == std::string::npos)
        return "no legend";
    for (int y : {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18, 19, 20, 21}) {
        // The box-drawing characters, U+2500 to U+257F, all begin so in UTF-8.
        if (row(y).find("\xE2\x94") != std::string::npos ||
            row(y).find("\xE2\x95") != std::string::npos)
            return "a window's frame on row " + std::to_string(y);
    }
    return "";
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
    static void Type(Tmux& term, const std::string& typed) {
        if (typed == "Enter" || typed == "Escape" || typed == "C-s")
            term.Keys(typed);
        else
            term.Literal(typed);
    }
    // The key, each answer once its dialog waits for it, and then the main screen again before
    // the next key: a typed answer never reaches another step's dialog. The program may still
    // be busy with an earlier key (a flush of the flood gives up only after seconds), so the
    // time is the program's, and generous.
    void Drive(Tmux& term, const KeyStep& step) {
        constexpr int BusyMs = 120000;
        size_t mark = FromTerminal().size();
        term.Keys(step.key);
        for (const Answer& answer : step.answers) {
            SCOPED_TRACE("answering " + answer.typed);
            if (!answer.shows.empty()) {
                ASSERT_TRUE(term.WaitFor(answer.shows, BusyMs))
                    << "no \"" << answer.shows << "\":\n"
                    << term.Screen();
            }
            if (!answer.sent.empty()) {
                ASSERT_TRUE(SimulatorGot(answer.sent, mark, BusyMs)) << FromTerminal().substr(mark);
            }
            if (!answer.captured.empty()) {
                ASSERT_TRUE(WaitUntil(
                    [&] {
                        return ReadFile(dir + "/CAPTURE.TXT").find(answer.captured) !=
                               std::string::npos;
                    },
                    BusyMs))
                    << ReadFile(dir + "/CAPTURE.TXT");
            }
            if (!answer.typed.empty()) Type(term, answer.typed);
        }
        std::string why;
        ASSERT_TRUE(
            WaitUntil([&] { return (why = NotTheMainScreen(term.Rows())).empty(); }, BusyMs))
            << why << ":\n"
            << term.Screen();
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
    EXPECT_EQ(AnsweredKeysNotBound(), std::vector<std::string>{}) << "answers for keys not bound";
    auto term = Start();
    ASSERT_TRUE(term->WaitFor("TIDEMARK by OWLS", 30000)) << term->Screen();
    ASSERT_TRUE(term->WaitFor("MCOM ON", 30000)) << "the start-up gets through: " << term->Screen();
    size_t done = 0;
    for (const KeyStep& step : EveryKey()) {
        SCOPED_TRACE(std::to_string(++done) + ": " + step.key);
        ASSERT_NO_FATAL_FAILURE(Drive(*term, step));
        ASSERT_FALSE(term->PaneDead()) << "the program ended by itself";
        ASSERT_EQ(ReadFile(dir + "/exit.code"), "");
        if (done % 8 == 0) ExpectOwnScreen(*term, step.key);
    }
    ExpectOwnScreen(*term, "after every key");
    std::string sent = WithoutPickUpConnects(FromTerminal());
    EXPECT_EQ(sent.find(Marker), std::string::npos)
        << "received text went back to the TNC: "
        << sent.substr(sent.find(Marker) > 200 ? sent.find(Marker) - 200 : 0, 400);
    EXPECT_NE(sent.find("N0CHT"), std::string::npos) << "the call typed at F5 went out";
    ExpectOnlyItsFolder();
    // Each wait of a pick-up under way ends at a key, which goes with it, and a pick-up has four:
    // of Alt-X typed five times, one reaches the main loop.
    term->Keys("M-x M-x M-x M-x M-x");
    EXPECT_EQ(WaitForExitCode(dir, 60000), "0") << term->Screen();
}

TEST_F(HostileTerminal, TheLineGoesAwayInTheMiddleOfTheOperations) {
    auto term = Start("hostile hangup 30\n");
    ASSERT_TRUE(term->WaitFor("MCOM ON", 30000)) << term->Screen();
    // The operations that read the line themselves, started before the line goes away, as it
    // goes (the download waits for its end until a key comes) and once it has gone.
    const std::vector<KeyStep> before = {
        // The key ends the wait for the list's prompt, whether the list never ends or the line
        // has gone meanwhile.
        {"M-h", {{"", "q"}}},
        {"F2", {{"1> RTTY", "1"}}},
        {"F6", {}},
        {"F2", {{"6> VHF Packet", "6"}}},
        {"C-F5", {{"Download Command:", "b.txt"}, {"", "Enter"}}},
    };
    const std::vector<KeyStep> after = {
        {"PPage", {{"<Q> Quit", "q"}}},
        {"M-r", {{"4> My Station Only", "2"}}},
        {"C-F4", {}},
        {"F5", {{"Call:", "n0cht"}, {"", "Enter"}}},
        {"M-F4", {}},
        {"M-f", {}},
        {"M-s",
         {{"Select a baud rate", "Enter"},
          {"Select a parity type", "Enter"},
          {"Select number of stop bits", "Enter"},
          {"Select number of data bits", "Enter"}}},
    };
    for (const KeyStep& step : before) {
        SCOPED_TRACE(step.key);
        ASSERT_NO_FATAL_FAILURE(Drive(*term, step));
        ASSERT_FALSE(term->PaneDead()) << "the program ended by itself";
    }
    EXPECT_TRUE(Ended(simulatorPid, 60000)) << "the simulator hung up and ended";
    simulatorPid = 0;
    for (const KeyStep& step : after) {
        SCOPED_TRACE(step.key);
        ASSERT_NO_FATAL_FAILURE(Drive(*term, step));
        ASSERT_FALSE(term->PaneDead()) << "the program ended by itself";
    }
    ExpectOwnScreen(*term, "after the line went away");
    EXPECT_EQ(WithoutPickUpConnects(FromTerminal()).find(Marker), std::string::npos);
    ExpectOnlyItsFolder();
    // Each text to the gone line waits out the transmitter's time-out, every line of the
    // shutdown's set-up too.
    term->Keys("M-x");
    EXPECT_EQ(WaitForExitCode(dir, 120000), "0") << term->Screen();
}
