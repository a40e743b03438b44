// tests/tncsim/world_names_test.cpp — the words of a world file and what they name.
#include "world_names.h"

#include <gtest/gtest.h>

namespace tncsim {
namespace {

// World file words are looked up without regard to letter case, and a word outside the list gives
// an empty optional, not a default value. Frame types are also checked in the other direction,
// from value to name and back.
TEST(WorldNames, WordsAreTakenInAnyLetterCaseAndNoOthers) {
    EXPECT_EQ(AirModeNamed("amtor"), AirMode::Amtor);
    EXPECT_EQ(AirModeNamed("NavTex"), AirMode::Navtex);
    EXPECT_EQ(AirModeNamed("PACKET"), std::nullopt);
    EXPECT_EQ(StationKindNamed("Mailbox"), StationKind::Mailbox);
    EXPECT_EQ(StationKindNamed("hf"), StationKind::Hf);
    EXPECT_EQ(StationKindNamed("bbs"), std::nullopt);
    EXPECT_EQ(StationFaultNamed("HANGUP"), StationFault::HangUp);
    // A fault has no word for its absence: "none" is refused like any unknown word.
    EXPECT_EQ(StationFaultNamed("none"), std::nullopt);
    EXPECT_EQ(RouteResultNamed("Failure"), RouteResult::Failure);
    EXPECT_EQ(RouteResultNamed("maybe"), std::nullopt);
    EXPECT_EQ(FileEndNamed("ctrlz"), FileEnd::CtrlZ);
    EXPECT_EQ(FileEndNamed("EX"), FileEnd::ExLine);
    EXPECT_EQ(FileEndNamed("eof"), std::nullopt);
    EXPECT_EQ(OnOffNamed("On"), true);
    // The optional holds false here, which differs from the empty one for "yes", so a caller has
    // to test for a value before using it.
    EXPECT_EQ(OnOffNamed("off"), false);
    EXPECT_EQ(OnOffNamed("yes"), std::nullopt);
}

TEST(WorldNames, FrameTypesReadBackAsTheMonitorShowsThem) {
    struct Case {
        FrameType type;
        const char* name;
    };
    for (Case c : {Case{FrameType::Ui, "UI"},
                   {FrameType::I, "I"},
                   {FrameType::C, "C"},
                   {FrameType::D, "D"},
                   {FrameType::Ua, "UA"},
                   {FrameType::Dm, "DM"},
                   {FrameType::Rr, "RR"},
                   {FrameType::Rnr, "RNR"},
                   {FrameType::Rej, "REJ"}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Name(c.type), c.name);
        // Looking up the shown name must give back the type it came from, so a name changed on one
        // side alone fails here.
        EXPECT_EQ(FrameTypeNamed(c.name), c.type);
    }
    EXPECT_EQ(FrameTypeNamed("rnr"), FrameType::Rnr);
    EXPECT_EQ(FrameTypeNamed("XX"), std::nullopt);
}

}  // namespace
}  // namespace tncsim
