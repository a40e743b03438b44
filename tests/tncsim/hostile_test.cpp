// tests/tncsim/hostile_test.cpp — the hostile station: what it sends, when, and its statements.
#include "hostile.h"

#include "sim_run.h"
#include "text_util.h"

namespace tncsim {
namespace {

// Puts hostile statements into a small world and checks both ends of them: the values ParseWorld
// stores, and the bytes a running device then sends. Time is simulated and counted in milliseconds
// by Run, while the statements give seconds, so a period of 1 must show up at exactly 1000. Most
// behaviours are tested alone, so that the output holds nothing but their text. The last test runs
// the default world as the opposite case.
constexpr std::string_view kHostileBase = "set mycall N0CALL\nset reply-delay 0.05\n";

std::string HostileWorld(std::string_view statements) {
    return std::string(kHostileBase) + std::string(statements) + "\n";
}

// The search goes on one character after each hit, so overlapping hits count too: "aa" is found
// twice in "aaa".
size_t Count(std::string_view text, std::string_view part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

TEST(Hostile, StatementsSwitchOnTheirBehaviours) {
    // Times are expected in milliseconds, so "link-texts 1.5" gives 1500. Zero means off, except
    // for hangup: there 0 is a real time, as the last row shows, and -1 means off.
    struct Case {
        const char* statements;
        SimTime escapes, longLines, linkTexts, mailNotice, hangup;
        bool endlessHeard, noPrompt;
    };
    // "set hostile on" starts the periodic acts at one second each but leaves hangup off. "set
    // hostile off" also clears a hangup given by a line before it.
    for (Case c :
         {Case{"", 0, 0, 0, 0, -1, false, false},
          {"set hostile on", 1000, 1000, 1000, 1000, -1, true, true},
          {"set hostile on\nhostile hangup 4\nset hostile off", 0, 0, 0, 0, -1, false, false},
          {"hostile escapes 2\nhostile mail-notice 0.5", 2000, 0, 0, 500, -1, false, false},
          {"HOSTILE long-lines 3\nhostile link-texts 1.5", 0, 3000, 1500, 0, -1, false, false},
          {"hostile endless-heard\nhostile no-prompt\nhostile hangup 0", 0, 0, 0, 0, 0, true,
           true}}) {
        SCOPED_TRACE(c.statements);
        World world;
        std::string error;
        ASSERT_TRUE(ParseWorld(HostileWorld(c.statements), world, error)) << error;
        const Hostile& h = world.hostile;
        EXPECT_EQ(h.escapes, c.escapes);
        EXPECT_EQ(h.longLines, c.longLines);
        EXPECT_EQ(h.linkTexts, c.linkTexts);
        EXPECT_EQ(h.mailNotice, c.mailNotice);
        EXPECT_EQ(h.hangup, c.hangup);
        EXPECT_EQ(h.endlessHeard, c.endlessHeard);
        EXPECT_EQ(h.noPrompt, c.noPrompt);
    }
}

TEST(Hostile, BadStatementsAreRefusedWithTheirLine) {
    // A period of 0 is refused for escapes, although hangup accepts 0. A switch such as no-prompt
    // takes no number at all.
    for (const char* bad :
         {"hostile", "hostile loud 1", "hostile escapes", "hostile escapes 0", "hostile escapes x",
          "hostile no-prompt 1", "set hostile maybe", "hostile hangup -1"}) {
        SCOPED_TRACE(bad);
        World world;
        std::string error;
        EXPECT_FALSE(ParseWorld(HostileWorld(bad), world, error));
        EXPECT_NE(error.find("line 3: "), std::string::npos) << error;
    }
}

TEST(Hostile, EscapesComeInCallsHeadersAndConnectTexts) {
    SimRun run(HostileWorld("hostile escapes 1"));
    // Silence for 999 ms and then output in the next one pins the first burst to 1000 ms.
    EXPECT_EQ(run.Run(999), "");
    std::string seen = run.Run(1);
    // The literal with \x9b is split because a hex escape takes in every hex digit that follows,
    // and the 2 would become part of it. The byte 0x9b alone does the work of ESC [.
    for (std::string_view part :
         {"EVIL\x1b[2J-1>MAIL/V <UI>:\r\n", "Mail for: N0CALL EVIL\x1b]52;c;",
          "\x1b]0;EVILTITLE\x07", "EVIL\x1b>CQ",
          "EVIL\x9b"
          "2J>ID",
          "\x03X\x07", "D ../EVILDIR/EVIL.TXT", "N0CALL DE EVIL\x1b[6n"}) {
        EXPECT_TRUE(Contains(seen, part)) << part << "\n" << seen;
    }
    // Each of its lines carries the marker, and they come again every second.
    for (std::string_view line : Split(seen, '\n')) {
        EXPECT_TRUE(line.empty() || Contains(line, HostileMarker)) << line;
    }
    // The burst at 1000 ms is already taken, so these 3000 ms cover the ones at 2000, 3000 and
    // 4000, each with one such sequence.
    EXPECT_EQ(Count(run.Run(3000), "\x1b]52;"), 3u);
}

TEST(Hostile, LongLinesHoldTenThousandCharacters) {
    SimRun run(HostileWorld("hostile long-lines 2"));
    std::string seen = run.Run(2000);
    ASSERT_EQ(seen.size(), HostileLongLine + 2) << "the line and its end";
    // The first line end stands right after the last character, so nothing breaks the line
    // earlier.
    EXPECT_EQ(seen.find_first_of("\r\n"), HostileLongLine);
    EXPECT_EQ(seen.substr(0, 8), "EVILEVIL");
}

TEST(Hostile, LinkTextsComeUnaskedAndOutOfOrder) {
    SimRun run(HostileWorld("hostile link-texts 1"));
    std::string first = run.Run(1000);
    // Position 0 is required, not just presence: the order of the texts is what is tested. The
    // next round must open with a connect instead.
    EXPECT_EQ(first.find("*** DISCONNECTED\r\n"), 0u) << "a disconnect with no link: " << first;
    EXPECT_EQ(Count(first, "*** CONNECTED to EVIL-"), 2u) << first;
    std::string second = run.Run(1000);
    EXPECT_EQ(second.find("*** CONNECTED to EVIL-1\r\n"), 0u) << "the order turns: " << second;
    // The device itself stays in command mode: its own link was never asked for.
    EXPECT_TRUE(Contains(run.Exchange("MYCALL\r"), "MYCALL N0CALL"));
}

TEST(Hostile, AMailNoticeForTheOwnCallEverySecond) {
    SimRun run(HostileWorld("hostile mail-notice 1"));
    // The call is changed at run time, so the notice has to follow the device's present call and
    // not the one from the world.
    run.Type("MYCALL N0USR\r");
    std::string seen = run.Run(5000);
    EXPECT_EQ(Count(seen, "N0BOX-9>MAIL/V <UI>:\r\nMail for: N0USR\r\n"), 5u) << seen;
}

TEST(Hostile, TheHeardListNeverEndsUntilTheTerminalSends) {
    SimRun run(HostileWorld("hostile endless-heard"));
    std::string seen = run.Exchange("MH\r", 1000);
    // Only rows stamped 10:00:00 match, so a row stamped with a later second would not be counted.
    EXPECT_GE(Count(seen, "*  01/21/07 10:00:00\r\n"), 19u) << seen;
    EXPECT_TRUE(Contains(seen, "EVIL20\x1b[2J*"));
    EXPECT_FALSE(Contains(seen, "cmd:")) << "no end, no prompt";
    EXPECT_FALSE(Contains(run.Run(500), "cmd:"));
    // A byte from the terminal stops the flow.
    run.Type("\x03");
    run.Type("X");
    // What the two Type calls returned was dropped, so this looks only at output after the stop.
    EXPECT_FALSE(Contains(run.Run(1000), "EVIL")) << "the flow goes on";
}

TEST(Hostile, PromptsNeverCome) {
    // The plain device is the control: it must prompt after the same line, so a missing prompt on
    // the other one comes from the statement.
    SimRun plain;
    SimRun run(HostileWorld("hostile no-prompt"));
    for (const char* line : {"\r", "MYCALL\r", "ZZZ\r", "\x03X", "MH\r"}) {
        SCOPED_TRACE(line);
        EXPECT_TRUE(Contains(plain.Exchange(line), "cmd:"));
        std::string answer = run.Exchange(line);
        EXPECT_FALSE(Contains(answer, "cmd:")) << answer;
    }
    EXPECT_TRUE(Contains(run.Exchange("MYCALL\r"), "MYCALL N0CALL")) << "answers still come";
}

TEST(Hostile, AQuietWorldHasNoHostileActs) {
    SimRun run;
    EXPECT_FALSE(Contains(run.Run(20000), HostileMarker));
    EXPECT_TRUE(Contains(run.Exchange("MH\r"), "cmd:"));
}

}  // namespace
}  // namespace tncsim
