// The frame and the status fields of rows 1 and 23, in every mode.
#include <gtest/gtest.h>

#include "aids/aid_state.h"
#include "base/screen_layout.h"
#include "base/station.h"
#include "base/status_view.h"
#include "core/screen_frame.h"
#include "files/file_state.h"
#include "rig/rig.h"
#include "screen/console.h"
#include "screen/window_kit.h"
#include "tnc/tnc_state.h"

namespace {

// Checks the text screen by driving the drawing functions directly and reading cells back through
// the rig by column, row and length. The fixture draws an empty frame first; the status tests then
// set shared globals such as Tnc, Station and Aids, call one of the Show functions, and compare
// fixed columns. Expected strings are padded to the field width, so they also prove that unused
// columns are blank. A show call without a redraw before it must overwrite what the last one left.
struct Layout : ::testing::Test {
    Rig rig{1, false};
    void SetUp() override {
        ClearScreen();
        DrawScreenFrame();
    }
};

}  // namespace

TEST_F(Layout, FrameHasTitleRulesLegendAndBaud) {
    EXPECT_EQ(rig.Text(1, 1, 8), "<F1>Help");
    EXPECT_EQ(rig.Text(33, 1, 16), "TIDEMARK by OWLS");
    EXPECT_EQ(rig.At(33, 1).Attr, ComposeAttr(14, 1));
    EXPECT_EQ(rig.Text(35, 2, 9), " RECEIVE ");
    EXPECT_EQ(rig.At(1, 2).Char, 205);
    EXPECT_EQ(rig.At(1, 2).Attr, ComposeAttr(15, 0));
    EXPECT_EQ(rig.Text(35, 17, 10), " TRANSMIT ");
    EXPECT_EQ(rig.At(1, 22).Char, 201);
    EXPECT_EQ(rig.At(80, 24).Char, 188);
    EXPECT_EQ(rig.Text(33, 23, 9), "Baud:1200");
    // The legend is exactly 79 characters long, so the comparison stops short of column 80.
    EXPECT_EQ(rig.Row(25).substr(0, 79),
              " <F2>Mode <F3>Brag <F4>Call <F5>Get Call <F6>CQ <F8>Rcv <F9>Delay Rcv <F10>Xmit");
    EXPECT_EQ(rig.Text(63, 1, 4), "Msg:");
}

TEST_F(Layout, StatusLineByMode) {
    struct Case {
        const char* mode;
        const char* invert;  // columns 18-22
        const char* speed;   // columns 38-43: the speed, and "[L]" over its fourth column
        const char* shift;   // columns 44-54
    };
    for (Case c : {
             Case{"RTTY", "[Nor]", "45 [L]", "Shift:170  "},
             {"ASCII", "[Nor]", "110[L]", "Shift:170  "},
             {"AMTOR FEC", "[Nor]", "AMT[L]", "Shift:170  "},
             {"AMTOR ARQ", "[Nor]", "AMT[L]", "Shift:170  "},
             {"CW", "     ", "13    ", "Shift:     "},
             {"VHF Packet", "     ", "1200  ", "Shift:     "},
             {"HF Packet", "     ", "300   ", "Shift:     "},
             {"AM/NAVTEX", "     ", "      ", "Shift:     "},
         }) {
        SCOPED_TRACE(c.mode);
        // A fresh frame for each mode, so text left by the previous case can't pass for this
        // one's.
        ClearScreen();
        DrawScreenFrame();
        Tnc.ModeName = ModeNamed(c.mode);
        // Set for all modes, so the missing "[L]" from CW on shows that the mode decides, not the
        // flag alone.
        Tnc.LowTone = true;
        ShowStatusLine();
        // Padded and cut to ten characters: "CW" must be followed by eight blanks.
        EXPECT_EQ(rig.Text(2, 23, 10), (std::string(c.mode) + "          ").substr(0, 10));
        EXPECT_EQ(rig.Text(18, 23, 5), c.invert);
        EXPECT_EQ(rig.Text(33, 23, 5), "Baud:");
        EXPECT_EQ(rig.Text(38, 23, 6), c.speed);
        EXPECT_EQ(rig.Text(44, 23, 11), c.shift);
        EXPECT_TRUE(Tnc.LowTone);  // showing changes nothing: the mode switch clears it
    }
}

TEST_F(Layout, LowToneClearedOutsideToneModesShowsBlanksBackInRtty) {
    Tnc.ModeName = Mode::Rtty;
    Tnc.LowTone = true;
    ShowStatusLine();
    Tnc.ModeName = Mode::Cw;
    Tnc.LowTone = false;  // as the switch to a mode without tones leaves it
    // No redraw here, unlike in the test above: the speed field itself has to wipe the "[L]" in
    // columns 41-43.
    ShowStatusLine();
    EXPECT_EQ(rig.Text(38, 23, 6), "13    ");  // nothing of "[L]" stays behind
    Tnc.ModeName = Mode::Rtty;
    ShowStatusLine();
    EXPECT_EQ(rig.Text(41, 23, 3), "   ");
}

// The field shows the stored number plus one, so 41 reads "Nxt SN:42"; zero and negative numbers
// leave it blank. In packet the same columns carry the status tag, and the serial number is
// ignored.
TEST_F(Layout, SerialNumberShowsOutsidePacketOnly) {
    struct Case {
        const char* mode;
        int16_t serial;
        const char* row1;
    };
    for (Case c : {Case{"RTTY", 0, "           "},
                   {"RTTY", 41, "Nxt SN:42  "},
                   {"CW", 9998, "Nxt SN:9999"},
                   {"VHF Packet", 41, "   [Every] "},
                   {"RTTY", -5, "           "}}) {
        SCOPED_TRACE(c.row1);
        Tnc.ModeName = ModeNamed(c.mode);
        Station.SerialNumber = c.serial;
        // The string_view makes this compare characters; two const char* would compare addresses.
        Tnc.StatusTag = std::string_view(c.mode) == "VHF Packet" ? "[Every]" : "       ";
        ShowStatusLine();
        EXPECT_EQ(rig.Text(20, 1, 11), c.row1);
    }
}

// The widest serial number stands apart from the title.
TEST_F(Layout, FiveDigitsOfTheSerialNumberStopBeforeTheTitle) {
    Tnc.ModeName = Mode::Rtty;
    // Shown plus one, this gives 99999: "Nxt SN:" and five digits fill columns 20-31, column 32
    // stays blank and the title starts at 33.
    Station.SerialNumber = HighestSerialNumber - 1;
    ShowStatusLine();
    EXPECT_EQ(rig.Text(20, 1, 29), "Nxt SN:99999 TIDEMARK by OWLS");
}

TEST_F(Layout, TransmitStateFillsEightColumns) {
    Tnc.TxRxState = TxRx::Transmit;
    ShowStatusLine();
    // Nine characters are read: the word fills columns 72-79, and the ninth is the frame's edge in
    // column 80, which must survive.
    EXPECT_EQ(rig.Text(72, 23, 9),
              "Transmit"
              "\xba");
    Tnc.TxRxState = TxRx::Receive;
    ShowStatusLine();
    // The trailing blank matters: "Receive" is one letter shorter and must erase the last "t" of
    // "Transmit".
    EXPECT_EQ(rig.Text(72, 23, 8), "Receive ");
}

// The test writes the field itself, because ShowStatusLine only decides whether to keep or blank
// it. A call in TheirCall keeps it, an empty one blanks all 15 columns, and a running auto CQ
// keeps it even though TheirCall is still empty.
TEST_F(Layout, CallFieldStaysWhileACallIsShown) {
    WriteAt(57, 23, 15, 1, "N0ABC");
    Aids.TheirCall = "N0ABC";
    ShowStatusLine();
    EXPECT_EQ(rig.Text(57, 23, 5), "N0ABC");
    Aids.TheirCall = "";
    ShowStatusLine();
    EXPECT_EQ(rig.Text(57, 23, 15), std::string(15, ' '));
    WriteAt(57, 23, 15, 1, "AUTO CQ: #3");
    Aids.AutoCqActive = true;
    ShowStatusLine();
    EXPECT_EQ(rig.Text(57, 23, 11), "AUTO CQ: #3");
}

// ShowInvert writes to row 23 but must put the cursor back at 7,19, where it stood before.
// Inverted stays true throughout, so the blanks in packet come from the mode.
TEST_F(Layout, InvertFieldAndCursorKept) {
    SetCursor(7, 19);
    Tnc.ModeName = Mode::AmtorArq;
    Tnc.Inverted = true;
    ShowInvert();
    EXPECT_EQ(rig.Text(18, 23, 5), "[Inv]");
    Tnc.ModeName = Mode::VhfPacket;
    ShowInvert();
    EXPECT_EQ(rig.Text(18, 23, 5), "     ");
    EXPECT_EQ(rig.CursorX(), 7);
    EXPECT_EQ(rig.CursorY(), 19);
}

TEST_F(Layout, MessageFieldShowsFileOrMailCapture) {
    Aids.MsgFileName = "CONTEST.MSG";
    ShowMsgField();
    EXPECT_EQ(rig.Text(63, 1, 17), "Msg: CONTEST.MSG ");
    // The capture text takes precedence over the file name, which stays set and comes back below.
    // No mode is set up to here, so this step relies on the fixture starting in a packet mode.
    Files.MailCapture = true;
    ShowMsgField();
    EXPECT_EQ(rig.Text(63, 1, 17), "[MAIL CAPTURE ON]");
    Tnc.ModeName = Mode::Rtty;  // mail capture shows in packet modes only
    ShowMsgField();
    EXPECT_EQ(rig.Text(63, 1, 17), "Msg: CONTEST.MSG ");
}

// Every mode's name and speed fit their fields, which are blanked and written as they are.
TEST(ScreenMap, EveryModesNameAndSpeedFitTheirFields) {
    // Walks the whole mode table, so a mode added to it is checked without a change here.
    for (const ModeTraits& mode : AllModes()) {
        SCOPED_TRACE(mode.name);
        EXPECT_LE(static_cast<int>(mode.name.size()), ModeField.width());
        EXPECT_LE(static_cast<int>(mode.fixedSpeed.size()), SpeedField.width());
    }
}
