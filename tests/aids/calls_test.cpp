// Call entry, SELCAL and the call list.
#include <dirent.h>

#include "aids/aid_state.h"
#include "aids/calls.h"
#include "aids/listen_timer.h"
#include "aids_rig.h"
#include "base/screen_layout.h"
#include "base/station.h"
#include "base/status_view.h"
#include "editor/key_reader.h"
#include "tnc/tnc_state.h"

namespace {

struct Calls : AidsTest {};

// The count takes in ".", ".." and the descriptor that opendir itself holds, so it runs higher
// than the files really open. Only two counts taken the same way can be compared.
int OpenFiles() {
    int count = 0;
    DIR* fds = opendir("/proc/self/fd");
    while (fds && readdir(fds)) ++count;
    if (fds) closedir(fds);
    return count;
}

}  // namespace

// In these cases four letters come out only when the digit is the second or third character and
// the call has at least four. Q1XY doubles its Q, QA1XY takes two letters from each side, and
// QA1XYZ drops the A to keep the three behind the digit.
TEST(DeriveSelcal, TakesLettersAroundTheFirstDigit) {
    Rig rig;
    struct Case {
        const char* call;
        const char* selcal;
    };
    for (Case c : {
             Case{"Q1XY", "QQXY"},
             {"QA1X", "QQAX"},
             {"Q1XYZ", "QXYZ"},  // the six examples
             {"QA1XY", "QAXY"},
             {"QA1XYZ", "QXYZ"},
             {"QABC", "QQ"},  // no digit: the first twice
             {"", ""},
             {"Q", ""},
             {"Q1", ""},
             {"Q1X", ""},  // three or fewer: none
             {"1QXY", "11"},
             {"QAB1", "QQ"},  // digit first or last
             {"Q1XYZW", "QXYZ"},
             {"QA1XYZW", "QXYZ"},
             {"QAB1XYZ", "Q"},  // six and more
             {"Q1XYZWVUTSRQPONMLKJI", "QXYZ"},
             {"QAB1X", "Q"},
             {"ABCDE", "A"},
         }) {
        SCOPED_TRACE(c.call);
        // The old SELCAL is not reset between cases. The empty results that follow the "QQ" of
        // QABC therefore show that DeriveSelcal replaces what was there, even when it finds
        // nothing.
        Aids.TheirCall = c.call;
        DeriveSelcal();
        EXPECT_EQ(Aids.TheirSelcal.str(), c.selcal);
    }
}

TEST_F(Calls, F5InRttyTakesTheCallInUpperCaseAndAsksNothingMore) {
    Tnc.ModeName = Mode::Rtty;
    // A marker: if F5 derived or asked for a SELCAL in this mode, the text would change.
    Aids.TheirSelcal = "KEPT";
    PressWith(Scan::F5, "q1xy\r");
    EXPECT_EQ(Aids.TheirCall.str(), "Q1XY");
    EXPECT_EQ(CallField(), "Q1XY           ");
    EXPECT_EQ(Aids.TheirSelcal.str(), "KEPT");
    EXPECT_EQ(OpenWindowCount(), 0);
    EXPECT_TRUE(rig.Sent().empty());
}

TEST_F(Calls, F5InAmtorProposesTheSelcalUntilTheOperatorAgrees) {
    // The dialog has closed by the time of the checks, so its prompts can only be found in the
    // recorded screens.
    RecordScreens();
    for (const char* mode : {"AMTOR ARQ", "AMTOR FEC"}) {
        SCOPED_TRACE(mode);
        // Without this the second mode could pass on screens recorded for the first.
        screens.clear();
        Tnc.ModeName = ModeNamed(mode);
        rig.Extended(Scan::F5);
        // The delays spread the four replies out: the call, a no to the proposed QQXY, a SELCAL of
        // the operator's own, and a yes to that one.
        rig.Type("q1xy\r", 100);
        rig.Type("n\r", 200);
        rig.Type("qxyz\r", 300);  // kept as typed
        rig.Type("y\r", 400);
        rig.RunFor(1000);
        EXPECT_TRUE(Showed(17, 4, "Call:q1xy"));
        EXPECT_TRUE(Showed(30, 6, "SELCAL: QQXY     "));
        EXPECT_TRUE(Showed(30, 8, "Correct? (Y/N) n"));
        EXPECT_TRUE(Showed(30, 6, "SELCAL: qxyz     "));
        EXPECT_EQ(Aids.TheirCall.str(), "Q1XY");
        EXPECT_EQ(Aids.TheirSelcal.str(), "qxyz");
        EXPECT_EQ(OpenWindowCount(), 0);
        EXPECT_EQ(CallField(), "Q1XY           ");
    }
}

TEST_F(Calls, F5InPacketTakesTheConnectPathFromTheCallList) {
    struct Case {
        const char* list;  // nullptr: no CALL_LST.SYS
        const char* typed;
        const char* field;
        const char* theirCall;
    };
    // The key is what stands before a line's first blank, and the rest of the line is the path.
    // The typed call is put in upper case before the comparison, the first match wins, and without
    // a match the call itself is taken. A line with no blank counts as having an empty key, which
    // is why an empty entry finds LONELY.
    for (Case c : {
             Case{"N0ABC N0ABC VIA N0DIG\r\nQ1XY N0BBS VIA N0NOD-7\r\n", "q1xy", "Q1XY",
                  "N0BBS VIA N0NOD-7"},
             {"q1xy N0BBS VIA N0NOD-7\r\n", "q1xy", "Q1XY", "Q1XY"},  // a lower-case key
             {nullptr, "q1xy", "Q1XY", "Q1XY"},                       // no list
             {"Q1XY FIRST\r\nQ1XY SECOND\r\n", "Q1XY", "Q1XY", "FIRST"},
             {"Q1XY FIRST\r\nLONELY\r\nSECOND\r\n", "", "", "LONELY"},  // no blank
             {"Q1XY\r\n", "Q1XY", "Q1XY", "Q1XY"},  // a line with no blank has no key
             {"Q1XY  TWO BLANKS\r\n", "Q1XY", "Q1XY", " TWO BLANKS"},
         }) {
        SCOPED_TRACE(c.list ? c.list : "no list");
        // The list of the previous case must go, or the case without a list would still find one.
        std::remove("CALL_LST.SYS");
        if (c.list) dir.Write("CALL_LST.SYS", c.list);
        Tnc.ModeName = Mode::VhfPacket;
        PressWith(Scan::F5, std::string(c.typed) + "\r");
        EXPECT_EQ(CallField(), (std::string(c.field) + "               ").substr(0, 15));
        EXPECT_EQ(Aids.TheirCall.str(), c.theirCall);
    }
}

TEST_F(Calls, ALongPathIsCutToFortyCharactersAndTheFieldToFifteen) {
    dir.Write("CALL_LST.SYS",
              "N0LONGCALL-15 N0BBS VIA N0NOD-7,N0NOD-8,N0NOD-9,N0NOD-10,N0NOD-11\r\n");
    Tnc.ModeName = Mode::HfPacket;
    PressWith(Scan::F5, "n0longcall-15\r");
    EXPECT_EQ(CallField(), "N0LONGCALL-15  ");
    // The cut goes by length alone: 10 characters of "N0BBS VIA ", three stations of 8 with their
    // commas and 6 more make 40, so the path ends in the middle of N0NOD-10.
    EXPECT_EQ(Aids.TheirCall.str(), "N0BBS VIA N0NOD-7,N0NOD-8,N0NOD-9,N0NOD-");
}

TEST_F(Calls, TheCallListIsClosedAfterEveryLookup) {
    dir.Write("CALL_LST.SYS", "Q1XY N0BBS VIA N0NOD-7\r\n");
    // Taken after the list is written, so that the lookups are all that can change the count.
    int before = OpenFiles();
    for (int i = 0; i < 300; ++i) ASSERT_EQ(LookupCallList("q1xy").str(), "N0BBS VIA N0NOD-7");
    EXPECT_EQ(OpenFiles(), before);
    Tnc.ModeName = Mode::VhfPacket;
    // The same check by way of the F5 key, since the loop above calls the lookup directly.
    for (int i = 0; i < 20; ++i) {
        PressWith(Scan::F5, "Q1XY\r", 100);
        ASSERT_EQ(Aids.TheirCall.str(), "N0BBS VIA N0NOD-7");
    }
    EXPECT_EQ(OpenFiles(), before);
}

// A paste far longer than the fields: each field takes what it keeps and what fits in the
// window, and when the window closes the screen around it is as it was.
TEST_F(Calls, ALongPasteStaysInsideTheWindow) {
    RecordScreens();
    Tnc.ModeName = Mode::AmtorArq;
    std::vector<std::string> before;
    for (int y = 1; y <= 25; ++y) before.push_back(rig.Row(y));
    const std::string paste(130, 'k');
    rig.Extended(Scan::F5);
    rig.Type(paste + "\r", 100);
    rig.Type(paste + "\r", 200);  // not a yes
    rig.Type(paste + "\r", 300);  // the SELCAL
    rig.Type("y\r", 400);
    rig.RunFor(1000);
    EXPECT_EQ(Aids.TheirCall.str(), std::string(40, 'K'));
    // "SELCAL: " starts at column 30 and takes 8, so the entry begins at 38 and has 27 columns
    // before the window's edge at 65.
    EXPECT_EQ(Aids.TheirSelcal.str(), std::string(27, 'k'));  // columns 38 to 64
    EXPECT_TRUE(Showed(30, 6, "SELCAL: " + std::string(27, 'k') + "\xba"));
    // The longer prompt takes 15 columns, which leaves 20, from 45 to 64.
    EXPECT_TRUE(Showed(30, 8, "Correct? (Y/N) " + std::string(20, 'k') + "\xba"));
    EXPECT_EQ(OpenWindowCount(), 0);
    for (int y = 2; y <= 25; ++y) {  // row 1 holds the clock, row 23 the call field
        if (y == 23) continue;
        EXPECT_EQ(rig.Row(y), before[static_cast<std::size_t>(y - 1)]) << "row " << y;
    }
}

// The widest texts of the call field (a long call, a high auto-CQ count, the longest listen's
// countdown) keep a blank between them and "Transmit".
TEST_F(Calls, TheCallFieldsWidestTextsStayApartFromTheTransmitState) {
    Tnc.TxRxState = TxRx::Transmit;
    ShowStatusLine();
    for (const char* text : {"N0ABCDEFGHIJ-15/PORTABLE", "AUTO CQ: #123456"}) {
        SCOPED_TRACE(text);
        ShowCallField(text);
        // The field's text may fill columns 57 to 70. Column 71 has to stay blank, and the next
        // check includes it as the first character of " Transmit".
        EXPECT_EQ(rig.Text(57, 23, 14), std::string_view(text).substr(0, 14));
        EXPECT_EQ(rig.Text(71, 23, 9), " Transmit");
    }
    ShowCallField(" LISTENING   ");
    Station.ListenTime = 32767;  // as a hand-written TMARK.SYS may give it
    uint32_t started = 0;
    StartTimer(started);
    ShowCountdown(started);
    // The number starts at column 68, behind the 11 characters of " LISTENING ", so three digits
    // end at column 70. A larger time is shown as 999.
    EXPECT_EQ(rig.Text(57, 23, 23), " LISTENING 999 Transmit");
    Station.ListenTime = 20;
    // Going from 999 to 20 shows that the third digit is wiped.
    ShowCountdown(started);
    EXPECT_EQ(rig.Text(57, 23, 23), " LISTENING 20  Transmit");
}

TEST(CallAround, TakesTheWordUnderTheColumnWhenItLooksLikeACall) {
    struct Case {
        const char* row;
        int column;
        const char* call;
    };
    // Columns count from 1: in the first row n0abc covers 10 to 14, so both its ends find it and
    // the blank at 9 does not. A slash or hyphen belongs to the call, while a comma or bracket
    // ends it. Words of digits alone or letters alone are refused, as are columns off either end
    // of the row.
    for (Case c : {Case{"CQ CQ DE n0abc K", 10, "N0ABC"},
                   {"CQ CQ DE n0abc K", 14, "N0ABC"},
                   {"N0CALL DE N0ABC/P, 599", 12, "N0ABC/P"},
                   {"C N0NOD-7 ok", 4, "N0NOD-7"},
                   {"(N0DX)", 3, "N0DX"},
                   {"UR 599 NR 042", 5, ""},
                   {"RTTY TEST", 2, ""},
                   {"CQ CQ DE n0abc K", 9, ""},
                   {"X1", 1, ""},
                   {"N0ABC", 6, ""},
                   {"N0ABC", 0, ""},
                   {"ABCDEFGHIJ1234", 3, ""}}) {
        SCOPED_TRACE(testing::Message() << c.row << " at " << c.column);
        EXPECT_EQ(CallAround(c.row, c.column).str(), c.call);
    }
}

TEST_F(Calls, ADoubleClickOnACallInTheReceiveWindowTakesItAndSendsNothing) {
    rig.Host.Pointer.Available = true;
    InitKeyReader();
    Tnc.ModeName = Mode::AmtorFec;
    SetCursor(1, 5);
    // N0CALL covers columns 1 to 6, DE 8 and 9, and q1xyz 11 to 15; the clicks below aim at
    // columns 4, 12 and 9.
    ConsoleWrite("N0CALL DE q1xyz K");
    int64_t start = rig.Now();
    rig.Host.Pointer.ClickAt(start + Ms(100), MouseReport::Left, 4, 5);  // one click: nothing
    rig.RunFor(700);
    EXPECT_TRUE(Aids.TheirCall.empty());
    // These two clicks, 200 ms apart on the same cell, make the double click. The single one came
    // 900 ms earlier on another word and does not pair with them.
    rig.Host.Pointer.ClickAt(start + Ms(1000), MouseReport::Left, 12, 5);
    rig.Host.Pointer.ClickAt(start + Ms(1200), MouseReport::Left, 12, 5);
    rig.RunFor(1000);
    EXPECT_EQ(Aids.TheirCall.str(), "Q1XYZ");
    // The SELCAL is derived from the call at once, with no question to the operator as F5 would
    // ask in this mode.
    EXPECT_EQ(Aids.TheirSelcal.str(), "QXYZ");
    EXPECT_EQ(CallField(), "Q1XYZ          ");
    EXPECT_TRUE(rig.Sent().empty());
    // On a word that is no call, or on the transmit window, it changes nothing.
    rig.Host.Pointer.ClickAt(rig.Now() + Ms(100), MouseReport::Left, 9, 5);  // "DE"
    rig.Host.Pointer.ClickAt(rig.Now() + Ms(200), MouseReport::Left, 9, 5);
    rig.RunFor(1000);
    EXPECT_EQ(Aids.TheirCall.str(), "Q1XYZ");
}
