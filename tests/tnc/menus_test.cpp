// The mode and monitor menus: their texts, the keys they take and ignore, and what they start.
#include "tnc/menus.h"

#include "aids/aid_state.h"
#include "base/status_view.h"
#include "base/window_state.h"
#include "tnc/modes.h"
#include "tnc/tnc_state.h"
#include "tnc_fixture.h"

namespace {

using Scan::F1, Scan::F2, Scan::AltR;

using Menus = TncFixture;

}  // namespace

// The keys 9, 0, Esc, x and F1 must each leave the menu open and silent; E then closes it. Nothing
// may reach the TNC, and the screen must be as Remember() found it.
TEST_F(Menus, ModeMenuShowsTheModesAndIgnoresOtherKeys) {
    Tnc.TncMode = Mode::VhfPacket;
    rig.Peer().ClearReceived();
    Remember();
    Keys({Ext(F2), "9", "0", "\x1b", "x", Ext(F1), "E"});
    EXPECT_EQ(rig.Sent(), "");
    EXPECT_EQ(rig.Host.Screen.Bells, 0);
    ExpectScreenAsBefore();
    // The screen while the menu waited for its first key.
    ASSERT_GE(watch.Seen.size(), 2u);
    const VideoMemory& menu = watch.Seen[1];  // the key after the one that opened it
    EXPECT_EQ(menu.At(30, 10).Char, 201);     // double frame
    EXPECT_EQ(menu.At(60, 22).Char, 188);
    struct Line {
        int row;
        const char* text;
    };
    for (Line l : {Line{12, "1> RTTY"},
                   {13, "2> AMTOR (FEC)"},
                   {14, "3> AMTOR (ARQ)"},
                   {15, "4> ASCII"},
                   {16, "5> CW"},
                   {17, "6> VHF Packet"},
                   {18, "7> HF Packet"},
                   {19, "8> NAVTEX/AMTEX"},
                   {21, "E> Exit NO Change"}}) {
        std::string text = l.text;
        // The row string counts from 0, so index 34 is column 35. The extra blank compared after
        // the text proves that the entry ends there.
        EXPECT_EQ(SeenRow(menu, l.row).substr(34, text.size() + 1), text + " ") << l.row;
    }
    EXPECT_EQ(SeenRow(menu, 20).substr(31, 28), std::string(28, ' '));
    EXPECT_EQ(menu.At(35, 12).Attr, ComposeAttr(Windows.WindowFore, Windows.WindowBack));
}

// Each key must start a whole set-up, not just change the name. The last line sent shows that the
// set-up ran to its end, and the other station's call is cleared with the change.
TEST_F(Menus, ModeMenuKeysChooseTheirModes) {
    struct Case {
        const char* key;
        const char* mode;
        const char* lastLine;  // the set-up's last line
    };
    // "AMTOR" carries a leading carriage return because "LAMTOR\r" ends in the same letters and
    // would pass for it. Keys 6 and 7 share their last line, so only the mode name tells them
    // apart.
    for (Case c : {Case{"1", "RTTY", "RTTY 45  \r"},
                   {"2", "AMTOR FEC", "LAMTOR\r"},
                   {"3", "AMTOR ARQ", "\rAMTOR\r"},
                   {"4", "ASCII", "ASCII 110 \r"},
                   {"5", "CW", "CW 13  \r"},
                   {"6", "VHF Packet", "MCOM ON\r"},
                   {"7", "HF Packet", "MCOM ON\r"},
                   {"8", "AM/NAVTEX", "NAVMSG ALL\rNAVTEX\r"}}) {
        SCOPED_TRACE(c.key);
        // The case before has changed the mode, so each one starts from VHF packet again. Key 6
        // thus chooses the mode already in force.
        Tnc.TncMode = Tnc.ModeName = Mode::VhfPacket;
        Aids.TheirCall = "N0ABC";
        rig.Peer().ClearReceived();
        Keys({Ext(F2), c.key});
        EXPECT_EQ(DisplayName(Tnc.ModeName), c.mode);
        EXPECT_TRUE(rig.Sent().ends_with(c.lastLine)) << Visible(rig.Sent());
        EXPECT_TRUE(Aids.TheirCall.empty());
    }
}

TEST_F(Menus, TheModeInForceIsSetUpAgainInFull) {
    Tnc.TncMode = Tnc.ModeName = Mode::VhfPacket;
    Aids.TheirCall = "N0ABC";
    Keys({Ext(F2), "6"});
    EXPECT_TRUE(rig.Sent().starts_with("\x03MONITOR OFF\r")) << Visible(rig.Sent());
    // The VHF set-up sends |A where the HF one sends ~A, so this line shows which packet set-up
    // ran.
    EXPECT_NE(rig.Sent().find("|A\r"), std::string::npos);
    EXPECT_TRUE(Aids.TheirCall.empty());
}

TEST_F(Menus, MonitorMenuShowsTheFiltersAndSetsOne) {
    Tnc.TncMode = Mode::VhfPacket;
    Remember();
    // 5, 0 and Esc are passed over; 4 sets the filter and closes the window.
    Keys({Ext(AltR), "5", "0", "\x1b", "4"});
    const VideoMemory& menu = watch.Seen[1];  // the key after the one that opened it
    EXPECT_EQ(menu.At(20, 10).Char, 201);
    EXPECT_EQ(menu.At(50, 20).Char, 188);
    struct Line {
        int row;
        const char* text;
    };
    for (Line l : {Line{12, "1> Everything"},
                   {13, "2> CQ\\Beacons Only"},
                   {14, "3> Traffic"},
                   {15, "4> My Station Only"},
                   {17, "E> Exit - No Change"}}) {
        std::string text = l.text;
        EXPECT_EQ(SeenRow(menu, l.row).substr(24, text.size() + 1), text + " ") << l.row;
    }
    EXPECT_EQ(Visible(rig.Sent()),
              Visible("MALL OFF\rMBEACON OFF\rMRESP OFF\rMCON ON\rMCOM OFF\r"));
    EXPECT_EQ(rig.Text(23, 1, 7), "[MYSLF]");
    EXPECT_EQ(rig.CursorX(), cursorX);
    EXPECT_EQ(rig.CursorY(), cursorY);
    // 31 columns from column 20 are the window's full width, 20 to 50, on the row that held its
    // first entry.
    EXPECT_EQ(rig.Text(20, 12, 31), std::string(31, ' '));  // the window is gone
}

TEST_F(Menus, MonitorMenuExitsWithEAndChangesNothing) {
    for (const char* key : {"E", "e"}) {
        SCOPED_TRACE(key);
        Remember();
        Keys({Ext(AltR), key});
        EXPECT_EQ(rig.Sent(), "");
        ExpectScreenAsBefore();
        EXPECT_EQ(Tnc.MonitorLabel.str(), "[Every]");
    }
}

// Called directly with a key waiting, the menu must return without reading it. Had it opened, the
// 1 would have chosen "Everything".
TEST_F(Menus, MonitorMenuOutsidePacketOpensNothing) {
    Tnc.TncMode = Tnc.ModeName = Mode::Rtty;
    ShowStatusLine();
    rig.Type("1");
    MonitorMenu();
    EXPECT_TRUE(rig.Keys().KeyPressed());  // not even a key was read
    // The main loop takes the waiting 1 here, before Remember(), so that whatever it does to the
    // screen is not blamed on Alt-R.
    rig.RunFor(100);
    Remember();
    Keys({Ext(AltR)});
    ExpectScreenAsBefore();
    EXPECT_EQ(rig.Sent(), "1");  // the key reached the TNC as typed input
}
