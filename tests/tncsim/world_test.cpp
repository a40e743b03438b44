// tests/tncsim/world_test.cpp — reading world files.
#include "world.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tncsim {
namespace {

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
    EXPECT_EQ(world.failTime, 2500);
    EXPECT_EQ(world.txScale, 0);
    ASSERT_EQ(world.stations.size(), 1u);
    const Station& box = world.stations[0];
    EXPECT_EQ(box.call, "N0BOX-1");
    EXPECT_EQ(box.kind, StationKind::Mailbox);
    EXPECT_EQ(box.delay, 250);
    ASSERT_EQ(box.messages.size(), 1u);
    EXPECT_EQ(box.messages[0].subject, "Two words");
    EXPECT_EQ(box.messages[0].lines, std::vector<std::string>{"first\r\nsecond"});
    ASSERT_EQ(world.traffic.size(), 2u);
    EXPECT_EQ(world.traffic[0].destination, "MAIL/V");
    EXPECT_EQ(world.traffic[0].mailboxStation, 0);
    const Traffic& cq = world.traffic[1];
    EXPECT_EQ(cq.source, "N0ABC");
    EXPECT_EQ(cq.destination, "CQ");
    EXPECT_EQ(cq.digipeaters, (std::vector<std::string>{"WIDE1-1*", "WIDE2"}));
    EXPECT_EQ(cq.type, "UI");
    EXPECT_EQ(cq.text, "Hello {MYCALL}");
    ASSERT_EQ(world.broadcasts.size(), 1u);
    EXPECT_EQ(world.broadcasts[0].text, "ZCZC\r\nNNNN");
    EXPECT_EQ(FindStation(world, "n0Box-1"), 0);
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
    std::filesystem::path demoFile =
        std::filesystem::path(__FILE__).parent_path() / "../../demo/tncsim.world";
    ASSERT_TRUE(LoadWorldFile(demoFile.string(), demo, error)) << error;
    for (StationKind kind : {StationKind::Mailbox, StationKind::Node, StationKind::Chat,
                             StationKind::Files, StationKind::Busy, StationKind::Hf}) {
        bool found = false;
        for (const Station& s : demo.stations) found = found || s.kind == kind;
        EXPECT_TRUE(found) << static_cast<int>(kind);
    }
}

}  // namespace
}  // namespace tncsim
