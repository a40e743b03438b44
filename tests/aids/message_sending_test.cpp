// Message sending with its macros, the serial number dialog and the brag file.
#include <functional>

#include "aids/aid_state.h"
#include "aids/message_sending.h"
#include "aids_rig.h"
#include "base/station.h"
#include "base/status_view.h"
#include "screen/saved_cursor.h"
#include "tnc/tnc_state.h"

namespace {

// The tests start in RTTY with a call to put into messages, and set the serial number themselves
// where it matters. Station.SerialNumber holds the last number used, so row 1 shows the one after
// it: 41 is shown as 42.
struct Messages : AidsTest {
    void SetUp() override {
        AidsTest::SetUp();
        Tnc.ModeName = Mode::Rtty;
        Aids.TheirCall = "Q1XY";
    }
    void Send(int n) {
        // What went out earlier is dropped, so rig.Sent() holds the text of this one message.
        rig.Peer().ClearReceived();
        // The scan codes of Alt-1 onwards follow one another: message 5 is Alt1 + 4.
        Press(static_cast<uint8_t>(Scan::Alt1 + n - 1), 200);
    }
};

}  // namespace

TEST_F(Messages, MacrosAreReplacedInTheirOrderAndOnlyOnce) {
    struct Case {
        const char* message;
        const char* theirCall;
        int serial;
        const char* mode;
        const char* sent;
        int serialAfter;
        const char* row1;  // columns 20-30 afterwards
    };
    // "&&" gives the call and a space, even when the call is empty. "#" counts up and gives the
    // new number; "!" gives the number without counting. "#" is replaced before "!", so with 41 "!
    // THEN #" gives 42 twice. Only the first of each macro is replaced: the second "&&" and the
    // second "#" go out as typed.
    for (Case c : {
             // Row 1 is written only outside packet and when the number is above 0, so VHF Packet,
             // 0 and -4 leave the old text there. Eleven columns hold "Nxt SN:" and four digits,
             // which is why 32768 and 32769 both read as 3276.
             Case{"&&UR 599 #", "Q1XY", 41, "RTTY", "Q1XY UR 599 42", 42, "Nxt SN:43  "},
             {"NR ! AGAIN", "Q1XY", 42, "RTTY", "NR 42 AGAIN", 42, "Nxt SN:43  "},
             {"# AND #", "Q1XY", 42, "CW", "43 AND #", 43, "Nxt SN:44  "},
             {"! THEN #", "Q1XY", 41, "RTTY", "42 THEN 42", 42, "Nxt SN:43  "},
             {"&& &&", "Q1XY", 5, "RTTY", "Q1XY  &&", 5, "Nxt SN:6   "},
             {"&&DE M0ME", "", 5, "RTTY", " DE M0ME", 5, "Nxt SN:6   "},
             {"NR #", "Q1XY", 41, "VHF Packet", "NR 42", 42, "   [Every] "},
             {"NR #", "Q1XY", 0, "RTTY", "NR 1", 1, "Nxt SN:2   "},
             {"NO MACROS", "Q1XY", 0, "RTTY", "NO MACROS", 0, "   [Every] "},
             {"NR #", "Q1XY", -5, "RTTY", "NR -4", -4, "   [Every] "},
             // Past 32767 the number counts on as row 1 shows it; after 99999 comes 1.
             {"NR #", "Q1XY", 32766, "ASCII", "NR 32767", 32767, "Nxt SN:3276"},
             {"NR #", "Q1XY", 32767, "ASCII", "NR 32768", 32768, "Nxt SN:3276"},
             {"NR # !", "Q1XY", 99998, "ASCII", "NR 99999 99999", 99999, "Nxt SN:1   "},
             {"NR #", "Q1XY", 99999, "ASCII", "NR 1", 1, "Nxt SN:2   "},
         }) {
        SCOPED_TRACE(c.message);
        Aids.MessageSlots[1] = c.message;
        Aids.TheirCall = c.theirCall;
        Station.SerialNumber = c.serial;
        Tnc.ModeName = ModeNamed(c.mode);
        {
            SavedCursor saved;
            SetCursor(20, 1);
            // Put there before each case, this text tells a row left alone from one that was
            // written.
            ConsoleWrite("   [Every] ");  // what row 1 shows without a serial number
        }
        Send(1);
        EXPECT_EQ(Visible(rig.Sent()), c.sent);
        EXPECT_EQ(Station.SerialNumber, c.serialAfter);
        EXPECT_EQ(rig.Text(20, 1, 11), c.row1);
    }
}

TEST_F(Messages, AnEmptySlotSendsNothing) {
    Station.SerialNumber = 41;
    // One space is how a slot without a message is stored. Slot 6 then sends 42, which shows that
    // the empty slot used up no number.
    Aids.MessageSlots[5] = " ";
    Aids.MessageSlots[6] = "#";
    Send(5);
    EXPECT_EQ(rig.Sent(), "");
    EXPECT_EQ(Station.SerialNumber, 41);
    Send(6);
    EXPECT_EQ(rig.Sent(), "42");
    rig.Peer().ClearReceived();
    Press(Scan::Alt0);  // Alt-0 is no message key: its scan code goes to the TNC
    EXPECT_EQ(Visible(rig.Sent()), "<81>");
}

TEST_F(Messages, AltNSetsTheNextSerialNumber) {
    struct Case {
        std::vector<const char*> keys;  // typed 50 ms apart
        int serialAfter;
        const char* row1;
    };
    // The number typed is the next to be sent, so one less is stored: 100 gives 99. Keys other
    // than Y and N are passed over at the first question. An empty line or 0 leaves the dialog
    // with nothing changed, while abc, -3 and 100000 are asked for again, as is a number answered
    // with n. Spaces around the number do not matter.
    for (const Case& c : {
             Case{{"Y", "100\r", "Y\r"}, 99, "Nxt SN:100 "},
             Case{{"y", "1\r", "y\r"}, 0, "Nxt SN:1   "},
             Case{{"N"}, 41, "Nxt SN:42  "},
             Case{{"x", "q", "n"}, 41, "Nxt SN:42  "},
             Case{{"Y", "0\r"}, 41, "Nxt SN:42  "},
             Case{{"Y", "\r"}, 41, "Nxt SN:42  "},
             Case{{"Y", "abc\r", "5\r", "n\r", "-3\r", "100000\r", "7\r", "y\r"}, 6, "Nxt SN:7   "},
             Case{{"Y", " 25 \r", "Y\r"}, 24, "Nxt SN:25  "},
         }) {
        SCOPED_TRACE(c.keys.size());
        Station.SerialNumber = 41;
        // Row 1 shows 42 before the dialog opens, so the cases that change nothing have something
        // to keep.
        ShowStatusLine();
        rig.Extended(Scan::AltN);
        int64_t at = 50;
        // The time is raised before it is used: the first key comes at 100, the second at 150.
        for (const char* key : c.keys) rig.Type(key, at += 50);
        rig.RunFor(at + 500);
        EXPECT_EQ(Station.SerialNumber, c.serialAfter);
        EXPECT_EQ(rig.Text(20, 1, 11), c.row1);
        EXPECT_EQ(OpenWindowCount(), 0);
    }
}

// "Nxt SN:" with five digits ends at column 31, before the title; a shorter number that follows
// leaves none of their digits behind, whichever way row 1 is written.
TEST_F(Messages, FiveDigitSerialNumbersStandBeforeTheTitle) {
    const std::string title = "TIDEMARK by OWLS";
    struct Case {
        const char* name;
        int serial;  // before
        std::function<void(AidsTest&)> act;
        const char* row1;  // columns 20-31
        int serialAfter;
    };
    // The actions get the fixture as a parameter, so the table can hold them as plain functions
    // and each case can choose its own way of writing row 1.
    auto message = [](AidsTest& t) {
        Aids.MessageSlots[1] = "NR #";
        t.Press(Scan::Alt1, 200);
    };
    auto reset = [](const char* start) {
        // Only the pointer is captured. It stays good because the starts are string literals.
        return [start](AidsTest& t) {
            t.rig.Extended(Scan::AltN);
            t.rig.Type("Y", 50);
            t.rig.Type(start, 100);
            t.rig.Type("Y\r", 150);
            t.rig.RunFor(500);
        };
    };
    auto statusLine = [](AidsTest&) { ShowStatusLine(); };
    // From 40000 the message sends 40001 and row 1 goes on to 40002. From 99999 it sends 1 and
    // shows 2, but the status line alone shows 1 and leaves 99999 stored.
    for (const Case& c : {
             Case{"a message", 40000, message, "Nxt SN:40002", 40001},
             {"a message after the highest", 99999, message, "Nxt SN:2    ", 1},
             {"the status line", 32767, statusLine, "Nxt SN:32768", 32767},
             {"the status line", 99998, statusLine, "Nxt SN:99999", 99998},
             {"the status line after the highest", 99999, statusLine, "Nxt SN:1    ", 99999},
             {"Alt-N to 99999", 41, reset("99999\r"), "Nxt SN:99999", 99998},
             {"Alt-N to 7", 41, reset("7\r"), "Nxt SN:7    ", 6},
         }) {
        SCOPED_TRACE(c.name);
        // This is shown as 88888, so after a shorter number an 8 left in columns 28 to 31 would be
        // seen.
        Station.SerialNumber = 88887;
        ShowStatusLine();  // five digits, to be covered
        // Row 1 still shows 88888 here; nothing is redrawn until the action runs.
        Station.SerialNumber = c.serial;
        c.act(*this);
        EXPECT_EQ(rig.Text(20, 1, 12), c.row1);
        EXPECT_EQ(rig.Text(32, 1, 1), " ");  // five digits stand apart from the title
        EXPECT_EQ(rig.Text(33, 1, 16), title);
        EXPECT_EQ(Station.SerialNumber, c.serialAfter);
    }
}

TEST_F(Messages, TheResetDialogShowsTheNumbersItAsksAbout) {
    RecordScreens();
    Station.SerialNumber = 41;
    rig.Extended(Scan::AltN);
    rig.Type("x", 50);
    rig.Type("Y", 100);
    // The digits come 50 ms before their Enter, so a screen with "12" still in the field is
    // recorded.
    rig.Type("12", 150);
    rig.Type("\r", 200);
    // N turns down 12 and the dialog asks for the number again, without going back to its first
    // question.
    rig.Type("N\r", 250);
    rig.Type("100", 300);
    rig.Type("\r", 350);
    rig.Type("y\r", 400);
    rig.RunFor(1000);
    EXPECT_TRUE(Showed(10, 10, "Present starting Serial Number is : 42"));
    EXPECT_TRUE(Showed(10, 12, "DO YOU WISH TO RESET THE SERIAL NUMBER COUNTER (Y/N)?: x"));
    EXPECT_TRUE(Showed(30, 14, "Starting S/N: 12"));
    EXPECT_TRUE(Showed(28, 16, "12, Is that Correct (Y/N)? "));
    EXPECT_TRUE(Showed(28, 16, "100, Is that Correct (Y/N)? "));
    EXPECT_EQ(Station.SerialNumber, 99);
}

// A number of five digits makes the question longer: the answer stands after it.
TEST_F(Messages, TheResetDialogsAnswerFollowsTheQuestionOfAFiveDigitNumber) {
    RecordScreens();
    Station.SerialNumber = 41;
    rig.Extended(Scan::AltN);
    rig.Type("Y", 50);
    rig.Type("99999\r", 100);
    // The answer comes apart from its Enter, so it can be seen standing behind the question before
    // the dialog closes.
    rig.Type("y", 150);
    rig.Type("\r", 200);
    rig.RunFor(500);
    EXPECT_TRUE(Showed(28, 16, "99999, Is that Correct (Y/N)? y"));
    EXPECT_EQ(Station.SerialNumber, 99998);
}

// The counter is set in packet too, from 100 to a stored 99, but columns 20 to 30 keep the text
// that ShowStatusLine wrote there for this mode.
TEST_F(Messages, InPacketTheResetLeavesRowOneAlone) {
    Tnc.ModeName = Mode::HfPacket;
    ShowStatusLine();
    rig.Extended(Scan::AltN);
    rig.Type("Y", 50);
    rig.Type("100\r", 100);
    rig.Type("Y\r", 150);
    rig.RunFor(500);
    EXPECT_EQ(Station.SerialNumber, 99);
    EXPECT_EQ(rig.Text(20, 1, 11), "   [Every] ");
}

// CR LF in the file goes out as CR alone. The line of 100 is cut to 80 and its last 20 characters
// are dropped, not sent as a line of their own.
TEST_F(Messages, TheBragFileGoesOutLineByLine) {
    dir.Write("BRAG.MSG",
              "RIG: KAM AND A WIRE\r\nANT: DIPOLE\r\n" + std::string(100, 'L') + "\r\n");
    Press(Scan::F3);
    EXPECT_EQ(Visible(rig.Sent()),
              "RIG: KAM AND A WIRE<CR>ANT: DIPOLE<CR>" + std::string(80, 'L') + "<CR>");
}

TEST_F(Messages, WithoutABragFileF3RefusesAndGoesOn) {
    RecordScreens();
    rig.Extended(Scan::F3);
    // By now the refusal is waiting for a key. This one ends the wait and is also sent, so it is
    // not lost to the operator.
    rig.Type("a", 1000);
    rig.RunFor(2000);
    EXPECT_TRUE(Showed(17, 13, "File: C:BRAG.MSG Does Not Exist"));
    EXPECT_TRUE(Showed(25, 15, "Press Any Key to CONTINUE"));
    EXPECT_EQ(Beeps(), 1);
    EXPECT_EQ(OpenWindowCount(), 0);
    EXPECT_EQ(Visible(rig.Sent()), "a");
}
