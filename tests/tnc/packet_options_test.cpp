// The packet station options: monitor filters, beacon and time stamp.
#include "tnc/packet_options.h"

#include "base/station.h"
#include "base/window_state.h"
#include "files/file_state.h"
#include "tnc/tnc_state.h"
#include "tnc_fixture.h"

namespace {

using Scan::AltB, Scan::AltT, Scan::CtrlF4;

using PacketOptions = TncFixture;

}  // namespace

// The tests set a monitor filter, or press a key for the beacon, the time stamp or mail capture,
// and compare the bytes the simulated TNC received with the labels on row 1 and the fields in Tnc
// and Files. TncFixture empties the byte log after start-up, so a test reads what it caused
// itself. Filter '2' links the parts: mail capture can be armed while it is set.
TEST_F(PacketOptions, EachFilterSendsItsFiveCommandsAndShowsItsLabel) {
    struct Case {
        char choice;
        const char* label;
        const char* sent;
        bool beaconFilter;
        const char* msgField;  // row 1 from column 63, with mail capture armed before
    };
    for (Case c : {
             Case{
                 '1', "[Every]",
                 "MALL ON<CR>[100]MBEACON ON<CR>[100]MRESP ON<CR>[100]MCON OFF<CR>[100]MCOM ON<CR>",
                 false, "Msg:             "},
             {'2', "[CQ/BE]",
              "MALL OFF<CR>[100]MBEACON ON<CR>[100]MRESP OFF<CR>[100]MCON OFF<CR>[100]MCOM OFF<CR>",
              true, "[MAIL CAPTURE ON]"},
             {'3', "[TRAFC]",
              "MALL ON<CR>[100]MBEACON ON<CR>[100]MRESP OFF<CR>[100]MCON OFF<CR>[100]MCOM OFF<CR>",
              false, "Msg:             "},
             {'4', "[MYSLF]",
              "MALL OFF<CR>[100]MBEACON OFF<CR>[100]MRESP OFF<CR>[100]MCON ON<CR>[100]MCOM OFF<CR>",
              false, "Msg:             "},
         }) {
        SCOPED_TRACE(c.choice);
        // Both flags start true each time round, so a filter that expects false has to clear them
        // itself; '2' is the one that leaves them standing.
        Files.MailCapture = true;
        Tnc.BeaconFilter = true;
        rig.Peer().ClearReceived();
        int64_t start = rig.Now();
        SetMonitorFilter(c.choice);
        EXPECT_EQ(Paced(), c.sent);
        // The TNC is at its prompt: nothing is flushed or awaited before the first command.
        EXPECT_LT(rig.Host.Peers[Port::Com1].Received[0].Micros - start, Ms(15));
        EXPECT_EQ(rig.Text(23, 1, 7), c.label);
        EXPECT_EQ(Tnc.StatusTag.str(), c.label);
        EXPECT_EQ(Tnc.MonitorLabel.str(), c.label);
        EXPECT_EQ(Tnc.BeaconFilter, c.beaconFilter);
        EXPECT_EQ(Files.MailCapture, c.beaconFilter);
        EXPECT_EQ(rig.Text(63, 1, 17), c.msgField);
    }
}

TEST_F(PacketOptions, FilterCommandsAppearInTheTransmitWindow) {
    // Row 8 lies outside the transmit window, rows 18 to 21, so the writing there has to put the
    // cursor back.
    SetCursor(40, 8);
    SetMonitorFilter('3');
    // Five lines in a window of four rows scroll it twice: MALL ON and MBEACON ON are gone, the
    // last three stand on rows 18 to 20, and row 21 is blank for the next line.
    EXPECT_EQ(TransmitRows(), "MRESP OFF|MCON OFF|MCOM OFF|");
    EXPECT_EQ(Windows.TxCursorX, 1);
    EXPECT_EQ(Windows.TxCursorY, 21);
    EXPECT_EQ(rig.CursorX(), 40);
    EXPECT_EQ(rig.CursorY(), 8);
}

TEST_F(PacketOptions, MailCaptureCanBeArmedOnlyUnderTheBeaconFilter) {
    SetMonitorFilter('1');
    Press(CtrlF4, 200);
    EXPECT_FALSE(Files.MailCapture);
    SetMonitorFilter('2');
    Press(CtrlF4, 200);
    EXPECT_TRUE(Files.MailCapture);
    EXPECT_EQ(rig.Text(63, 1, 17), "[MAIL CAPTURE ON]");
}

TEST_F(PacketOptions, BeaconOnThenOff) {
    Station.BeaconText = "N0CALL in the shack";
    Press(AltB, 500);
    EXPECT_EQ(rig.Text(51, 1, 11), "[Beacon ON]");
    EXPECT_TRUE(Tnc.BeaconOn);
    Press(AltB, 500);
    EXPECT_EQ(rig.Text(51, 1, 11), std::string(11, ' '));
    EXPECT_FALSE(Tnc.BeaconOn);
    EXPECT_EQ(rig.Sent(),
              "BTEXT N0CALL in the shack\rBEACON Every 0/Every 10\rBEACON Every 0/Every 0\r");
    // Just the start is compared, because the gap before the second press depends on when the key
    // came.
    EXPECT_TRUE(Paced().starts_with("BTEXT N0CALL in the shack<CR>[50]BEACON Every 0/Every 10<CR>"))
        << Paced();
    EXPECT_EQ(Windows.TxCursorX, 1);  // nothing was written in the transmit window
    EXPECT_EQ(Windows.TxCursorY, 18);
}

TEST_F(PacketOptions, AnEmptyBeaconTextSendsTheCommandAlone) {
    Press(AltB, 500);
    EXPECT_TRUE(rig.Sent().starts_with("BTEXT \r")) << Visible(rig.Sent());
}

TEST_F(PacketOptions, TimeStampOnThenOffShowsNothing) {
    // Dropping 17 characters leaves columns 18 to 80, past the clock in columns 10 to 17, which
    // may tick meanwhile.
    std::string top = rig.Row(1).substr(17);
    Press(AltT, 500);
    EXPECT_TRUE(Tnc.TimeStamp);
    Press(AltT, 500);
    EXPECT_FALSE(Tnc.TimeStamp);
    EXPECT_EQ(rig.Sent(), "MS ON\rMS OFF\r");
    EXPECT_EQ(rig.Row(1).substr(17), top);
    EXPECT_EQ(TransmitRows(), "|||");
}

TEST_F(PacketOptions, NothingOutsideThePacketModes) {
    Tnc.ModeName = Mode::AmtorArq;
    Press(AltB, 500);
    Press(AltT, 500);
    // Called directly as well, so the functions themselves must refuse the mode, not just the keys
    // that lead to them.
    ToggleBeacon();
    ToggleTimeStamp();
    SetMonitorFilter('2');
    EXPECT_EQ(rig.Sent(), "");
    EXPECT_FALSE(Tnc.BeaconOn);
    EXPECT_FALSE(Tnc.TimeStamp);
    EXPECT_FALSE(Tnc.BeaconFilter);
    EXPECT_EQ(Tnc.MonitorLabel.str(), "[Every]");
}
