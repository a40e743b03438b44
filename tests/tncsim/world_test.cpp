// tests/tncsim/world_test.cpp — reading world files.
#include "world.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tncsim {
namespace {

// World texts are parsed into a World, and the tests check the fields that result or the exact
// error with its line number. They cover a mixed world, bad statements, the built-in and demo
// worlds, the settings of the device's line, and values far out of range. ParseWorld reports
// through its return value and the error string, so a test looks at the world's entries only after
// the parse has succeeded.
TEST(World, ReadsStationsTrafficAndTimings) {
    World world;
    std::string error;
    ASSERT_TRUE(ParseWorld(R"(# comment
set mycall n0usr
set fail-time 2.5
set tx-scale 0
STATION n0box-1 MAILBOX
  delay 0.25
  message 7 N0USR N0ABC 01/21/07 10:01:43 Two words
  text first\nsecond
  beacon 1 60
traffic 0 5 n0abc>cq,wide1-1*,wide2 ui Hello {MYCALL}
broadcast 3 9 navtex ZCZC\nNNNN
)",
                           world, error))
        << error;
    EXPECT_EQ(world.mycall, "N0USR");
    // Times are written in seconds and kept in whole milliseconds: 2.5 becomes 2500, and the
    // station's delay of 0.25 becomes 250.
    EXPECT_EQ(world.failTime, 2500);
    EXPECT_EQ(world.txScale, 0);
    ASSERT_EQ(world.stations.size(), 1u);
    const Station& box = world.stations[0];
    EXPECT_EQ(box.call, "N0BOX-1");
    EXPECT_EQ(box.kind, StationKind::Mailbox);
    EXPECT_EQ(box.delay, 250);
    ASSERT_EQ(box.messages.size(), 1u);
    EXPECT_EQ(box.messages[0].subject, "Two words");
    // The raw string hands the parser a backslash and an n, which it turns into CR LF inside a
    // single entry; the text statement does not become two lines.
    EXPECT_EQ(box.messages[0].lines, std::vector<std::string>{"first\r\nsecond"});
    // One entry comes from the mailbox's beacon and one from the traffic statement, in file order.
    // The beacon names its station by index, here 0 for N0BOX-1.
    ASSERT_EQ(world.traffic.size(), 2u);
    EXPECT_EQ(world.traffic[0].destination, "MAIL/V");
    EXPECT_EQ(world.traffic[0].mailboxStation, 0);
    const Traffic& cq = world.traffic[1];
    EXPECT_EQ(cq.source, "N0ABC");
    EXPECT_EQ(cq.destination, "CQ");
    EXPECT_EQ(cq.digipeaters, (std::vector<std::string>{"WIDE1-1*", "WIDE2"}));
    EXPECT_EQ(cq.type, FrameType::Ui);
    EXPECT_EQ(cq.text, "Hello {MYCALL}");
    ASSERT_EQ(world.broadcasts.size(), 1u);
    EXPECT_EQ(world.broadcasts[0].text, "ZCZC\r\nNNNN");
    EXPECT_EQ(FindStation(world, "n0Box-1"), 0);
    // The suffix is part of the call, so N0BOX does not find N0BOX-1, and -1 means no station.
    EXPECT_EQ(FindStation(world, "N0BOX"), -1);
}

TEST(World, TellsTheLineOfABadStatement) {
    struct Case {
        const char* text;
        const char* error;
    };
    for (Case c : {Case{"set nothing 1", "line 1: unknown setting nothing"},
                   {"\n\nset fail-time soon", "line 3: a time is seconds"},
                   {"station N0ABC",
                    "line 1: station needs CALL and mailbox, node, chat, files, "
                    "busy or hf"},
                   {"delay 1", "line 1: delay belongs to a station"},
                   {"station N0ABC chat\ntext hi", "line 2: text belongs to a message or a file"},
                   {"traffic 1 0 A>B UI x", "line 1: traffic needs two times, the second above 0"},
                   {"traffic 1 2 AB UI x", "line 1: a frame is SOURCE>DEST"},
                   {"traffic 1 2 A>B XX", "line 1: unknown frame type XX"},
                   {"station N0NOD node\nroute N0X maybe",
                    "line 2: route needs CALL and connected, busy or failure"},
                   {"station N0ABC chat\nfrobnicate", "line 2: unknown statement frobnicate"}}) {
        SCOPED_TRACE(c.text);
        World world;
        std::string error;
        EXPECT_FALSE(ParseWorld(c.text, world, error));
        EXPECT_EQ(error, c.error);
    }
}

TEST(World, BuiltInAndDemoWorldsRead) {
    World builtIn;
    std::string error;
    EXPECT_TRUE(ParseWorld(DefaultWorldText(), builtIn, error)) << error;
    World demo;
    // The path is built from this source file's own place, so the demo world must still lie there
    // when the test runs.
    std::filesystem::path demoFile =
        std::filesystem::path(__FILE__).parent_path() / "../../demo/tncsim.world";
    ASSERT_TRUE(LoadWorldFile(demoFile.string(), demo, error)) << error;
    // The demo has to show at least one station of each kind listed here.
    for (StationKind kind : {StationKind::Mailbox, StationKind::Node, StationKind::Chat,
                             StationKind::Files, StationKind::Busy, StationKind::Hf}) {
        bool found = false;
        for (const Station& s : demo.stations) found = found || s.kind == kind;
        EXPECT_TRUE(found) << static_cast<int>(kind);
    }
}

TEST(World, ReadsNewmodeAndTheDevicesLine) {
    World world;
    std::string error;
    EXPECT_TRUE(world.newMode);
    EXPECT_EQ(LineText(world.line), "1200 8N1");
    ASSERT_TRUE(ParseWorld("set newmode OFF\nset speed 38400\nset frame 7e2\n", world, error))
        << error;
    EXPECT_FALSE(world.newMode);
    EXPECT_EQ(LineText(world.line), "38400 7E2");
    struct Case {
        const char* text;
        const char* error;
    };
    for (Case c : {Case{"set newmode maybe", "line 1: newmode is on or off"},
                   {"set speed fast", "line 1: speed needs a number of baud"},
                   {"set frame 9N1", "line 1: frame is like 8N1"}}) {
        SCOPED_TRACE(c.text);
        // The same world and error serve each case, so the exact comparison also shows that a new
        // failure replaces the previous message.
        EXPECT_FALSE(ParseWorld(c.text, world, error));
        EXPECT_EQ(error, c.error);
    }
}

TEST(World, ExtremeValuesAreClamped) {
    struct Case {
        const char* text;
        SimTime failTime;
        double txScale;
        int baud;
    };
    constexpr SimTime kDay = 86400 * 1000;
    // Each case sets one value and the other two columns hold the defaults: 30000 ms, scale 1 and
    // 1200 baud. A scale of 0 stays 0, while a tiny positive one is raised to 1/86400. A speed of
    // 1000 becomes 600, not the nearer 1200.
    for (Case c : {Case{"set fail-time 1e300", kDay, 1, 1200},
                   {"set fail-time inf", kDay, 1, 1200},
                   {"set tx-scale 1e-300", 30000, 1.0 / 86400, 1200},
                   {"set tx-scale 1e300", 30000, 1000, 1200},
                   {"set tx-scale 0", 30000, 0, 1200},
                   {"set speed 0", 30000, 1, 50},
                   {"set speed 1e30", 30000, 1, 4000000},
                   {"set speed 1000", 30000, 1, 600}}) {
        SCOPED_TRACE(c.text);
        World world;
        std::string error;
        ASSERT_TRUE(ParseWorld(c.text, world, error)) << error;
        EXPECT_EQ(world.failTime, c.failTime);
        EXPECT_DOUBLE_EQ(world.txScale, c.txScale);
        EXPECT_EQ(world.line.baud, c.baud);
    }
    World world;
    std::string error;
    ASSERT_TRUE(
        ParseWorld("traffic 1e99 1e99 A>B UI x\nstation N0BOX mailbox\n"
                   "message 99999999999 N0CALL N0ABC 01/21/07 10:00:00 Big\n",
                   world, error))
        << error;
    EXPECT_EQ(world.traffic[0].first, kDay);
    EXPECT_EQ(world.traffic[0].every, kDay);
    // A number too large for 32 bits ends at 99999 instead of wrapping round.
    EXPECT_EQ(world.stations[0].messages[0].number, 99999);
}

}  // namespace
}  // namespace tncsim
