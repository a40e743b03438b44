// The radio read through rigctld, on the simulated host: rigctld is played by a link that
// answers the program's questions as the dummy rig does, or as a rig gone wrong.
#include "radio/radio.h"

#include <gtest/gtest.h>

#include <string>

#include "base/screen_layout.h"
#include "core/screen_frame.h"
#include "host/host.h"
#include "radio/fake_rigctld.h"
#include "rig/rig.h"
#include "screen/console.h"
#include "tnc/mode.h"
#include "tnc/tnc_state.h"

namespace {

struct Radio : ::testing::Test {
    Rig rig;
    FakeRigctld rigctld;
    void SetUp() override {
        ClearScreen();
        DrawScreenFrame();
        rig.StartLoop();
    }
    void TearDown() override {
        CloseRadio();
        SetWaitRoutine(nullptr);
    }
    // The radio as the program has it: asked in every wait, shown by the main loop.
    void Open(const RigModeMap& modes = {}) {
        UseRadioLink(&rigctld, "127.0.0.1:4532", modes);
        SetWaitRoutine(ServiceRadio);
    }
    std::string Rule() const {
        return rig.Text(RigFrequencyField.left, RigFrequencyField.top,
                        RigFrequencyField.right - RigFrequencyField.left + 1);
    }
    bool Shows(const std::string& text, int64_t ms = 2000) {
        return rig.RunUntil([&] { return rig.ScreenShows(text); }, ms);
    }
};

TEST_F(Radio, TheFrequencyShowsInKilohertzOnTheRuleAndFollowsTheRig) {
    std::string bare = Rule();
    Open();
    ASSERT_TRUE(Shows("14085.00 kHz")) << rig.Row(2) << rigctld.Asked;
    EXPECT_NE(Rule().find(" 14085.00 kHz "), std::string::npos) << Rule();
    EXPECT_EQ(rig.Row(2).find("RECEIVE"), 35u);  // the rule's label stays
    RigReading reading;
    ASSERT_TRUE(ReadRig(reading));
    EXPECT_EQ(reading.FrequencyHz, 14085000);
    EXPECT_EQ(reading.Mode, "USB");

    rigctld.Hz = 7040120;
    rigctld.Mode = "PKTLSB";
    ASSERT_TRUE(Shows(" 7040.12 kHz ")) << rig.Row(2);
    EXPECT_EQ(rig.Row(2).find("14085"), std::string::npos);  // the longer text is gone whole
    ASSERT_TRUE(ReadRig(reading));
    EXPECT_EQ(reading.Mode, "PKTLSB");
    EXPECT_NE(bare, Rule());
}

// A frequency about once a second, not once a pass: a minute asks about sixty times.
TEST_F(Radio, TheRigIsAskedAboutOnceASecond) {
    Open();
    rig.RunFor(60000);
    size_t asked = 0;
    for (size_t at = rigctld.Asked.find("+f\n"); at != std::string::npos;
         at = rigctld.Asked.find("+f\n", at + 1))
        ++asked;
    EXPECT_GE(asked, 50u);
    EXPECT_LE(asked, 70u);
}

TEST_F(Radio, AQsoBeingLoggedAsksAtOnce) {
    Open();
    ASSERT_TRUE(Shows("14085.00 kHz"));
    rigctld.Hz = 21080000;
    AskRigNow();
    ServiceRadio();  // the answer, taken in the same moment
    RigReading reading;
    ASSERT_TRUE(ReadRig(reading));
    EXPECT_EQ(reading.FrequencyHz, 21080000);
}

// Each way a rig goes wrong lets it go, with its reason, once: the frequency leaves the rule,
// nothing stays known, and the link is dropped (to be tried again after its back-off).
TEST_F(Radio, ARigThatAnswersWronglyOrNotAtAllIsALineGoneAway) {
    struct Case {
        std::string instead;
        bool silent;
        std::string reason;
    };
    const Case cases[] = {
        {"get_freq:\nRPRT -11\n", false, "has gone away: answers RPRT -11"},
        {"\x01\x02garbage\n", false, "has gone away: answers garbage"},
        {std::string(500, 'x'), false, "has gone away: answers a line too long"},
        {"", true, "has gone away: does not answer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        rigctld = FakeRigctld{};
        Open();
        ASSERT_TRUE(Shows("14085.00 kHz"));
        rigctld.Instead = c.instead;
        rigctld.Silent = c.silent;
        ASSERT_TRUE(Shows("rig: 127.0.0.1:4532 " + c.reason, 6000)) << rig.Row(3);
        EXPECT_FALSE(rigctld.Up);
        RigReading reading;
        EXPECT_FALSE(ReadRig(reading));
        EXPECT_EQ(rig.Row(2).find("kHz"), std::string::npos) << rig.Row(2);
        ClearScreen();
        DrawScreenFrame();
    }
}

TEST_F(Radio, GoneAwayOnceAndBackWhenItAnswersAgain) {
    Open();
    ASSERT_TRUE(Shows("14085.00 kHz"));
    rigctld.Drop("connection closed");
    ASSERT_TRUE(Shows("rig: 127.0.0.1:4532 has gone away: connection closed"));
    rig.RunFor(5000);  // the tries meanwhile say nothing more
    int lines = 0;
    for (int y = ReceiveWindow.top; y <= ReceiveWindow.bottom; ++y)
        lines += rig.Row(y).find("has gone away") != std::string::npos;
    EXPECT_EQ(lines, 1);
    rigctld.Up = true;
    rigctld.Hz = 7040000;
    ASSERT_TRUE(Shows("rig: 127.0.0.1:4532 is back"));
    EXPECT_TRUE(Shows("7040.00 kHz"));
}

// A rig that refuses the first connection is named gone at once, so that the operator knows.
TEST_F(Radio, ARigThatIsNotThereAtTheStartIsGoneAway) {
    rigctld.Up = false;
    Open();
    EXPECT_TRUE(Shows("rig: 127.0.0.1:4532 has gone away: connection refused"));
    EXPECT_EQ(rig.Row(2).find("kHz"), std::string::npos);
}

// A window over the screen keeps the rule and the reports until it has closed.
TEST_F(Radio, NothingIsWrittenOverAnOpenWindow) {
    OpenWindow(1, 1, 80, 24, 15, 1, FrameDouble);
    Open();
    rigctld.Up = false;
    rig.RunFor(3000);
    EXPECT_FALSE(rig.ScreenShows("rig:"));
    EXPECT_FALSE(rig.ScreenShows("kHz"));
    CloseWindow();
    EXPECT_TRUE(Shows("rig: 127.0.0.1:4532 has gone away"));
}

TEST_F(Radio, NoRigNamedChangesNothing) {
    std::string row = rig.Row(2);
    rig.RunFor(3000);
    RigReading reading;
    EXPECT_FALSE(ReadRig(reading));
    EXPECT_EQ(rig.Row(2), row);
    EXPECT_TRUE(rigctld.Asked.empty());
}

TEST_F(Radio, TheRigsModeIsSetOnAChangeOfTheTncsMode) {
    RigModeMap modes;
    Text<40> refused;
    ASSERT_TRUE(ParseRigModes("RTTY:RTTY, packet:pktlsb", modes, refused));
    Tnc.ModeName = Mode::Rtty;
    Open(modes);
    ASSERT_TRUE(Shows("14085.00 kHz"));
    EXPECT_NE(rigctld.Asked.find("+M RTTY 0\n"), std::string::npos) << rigctld.Asked;

    rigctld.Asked.clear();
    Tnc.ModeName = Mode::Cw;  // no rig mode for CW: left alone
    rig.RunFor(2000);
    EXPECT_EQ(rigctld.Asked.find("+M"), std::string::npos) << rigctld.Asked;

    rigctld.SetModeResult = -1;
    Tnc.ModeName = Mode::HfPacket;
    ASSERT_TRUE(Shows("rig: 127.0.0.1:4532 did not take mode PKTLSB: RPRT -1")) << rigctld.Asked;
    EXPECT_TRUE(rigctld.Up);  // a refusal is said, and the rig stays
}

TEST(RigModes, TheLineOfTmarkDev) {
    struct Case {
        const char* text;
        bool taken;
        const char* refused;
    };
    const Case cases[] = {
        {"", true, ""},
        {"RTTY:RTTY", true, ""},
        {" amtor fec : RTTY , HF Packet:PKTLSB,", true, ""},
        {"RTTY", false, "RTTY"},
        {"FT8:PKTUSB", false, "FT8:PKTUSB"},
        {"RTTY:R TTY", false, "RTTY:R TTY"},
        {"CW:CWR, RTTY:", false, "RTTY:"},
    };
    for (const Case& c : cases) {
        RigModeMap map;
        Text<40> refused;
        EXPECT_EQ(ParseRigModes(c.text, map, refused), c.taken) << c.text;
        if (!c.taken) {
            EXPECT_EQ(refused, c.refused) << c.text;
        }
    }
    RigModeMap map;
    Text<40> refused;
    ASSERT_TRUE(ParseRigModes("packet:PKTFM, ascii:rtty", map, refused));
    EXPECT_EQ(map.RigMode[static_cast<int>(Mode::VhfPacket)], "PKTFM");
    EXPECT_EQ(map.RigMode[static_cast<int>(Mode::HfPacket)], "PKTFM");
    EXPECT_EQ(map.RigMode[static_cast<int>(Mode::Ascii)], "RTTY");
    EXPECT_TRUE(map.RigMode[static_cast<int>(Mode::Rtty)].empty());
}

}  // namespace
