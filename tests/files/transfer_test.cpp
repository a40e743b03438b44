// Text file sending and the ASCII upload: the bytes on the line with their pauses, the
// transmit window, the refusal of a missing file; the download's name and command.
#include <gtest/gtest.h>

#include "base/screen_layout.h"
#include "base/station.h"
#include "base/window_state.h"
#include "core/screen_frame.h"
#include "files/file_state.h"
#include "files/screen_watch.h"
#include "rig/rig.h"
#include "rig/temp_dir.h"
#include "screen/console.h"
#include "screen/window_kit.h"
#include "tnc/tnc_state.h"

namespace {

using Scan::CtrlF3, Scan::CtrlF5, Scan::CtrlF6;

// Each test starts with the frame drawn, the TNC in packet mode and the main loop already running.
// Tests queue keys and bytes at virtual times, run the clock, then compare what the peer received
// and what the screen shows.
struct Transfer : ::testing::Test {
    TempDir dir;
    Rig rig{1};
    void SetUp() override {
        ClearScreen();
        DrawScreenFrame();
        Tnc.ModeName = Mode::VhfPacket;
        rig.StartLoop();
        rig.RunFor(50);
        // Whatever the program sent while starting is dropped, so that rig.Sent() holds only what
        // the test's own keys cause.
        rig.Peer().ClearReceived();
    }
    // The key, then the answer typed into its window.
    void Command(uint8_t key, std::string_view answer, int64_t runMs = 30000) {
        // The answer comes 100 ms after the key, when the window is open to take it. The run has
        // to outlast the pauses between the lines, hence the long default.
        rig.Extended(key);
        rig.Type(answer, 100);
        rig.RunFor(runMs);
    }
    // The time from the last byte of the first occurrence of before to the byte after it.
    int64_t GapAfter(std::string_view before) const {
        // An index into the sent text serves as an index into the peer's timed bytes, so the two
        // must match one for one. For "line one\r" found at 0, last is 8 and the gap runs from
        // byte 8 to byte 9.
        std::string sent = rig.Sent();
        size_t at = sent.find(before);
        EXPECT_NE(at, std::string::npos) << Visible(before);
        // The result is -1 when the text is absent or nothing follows it. ExpectPause fails on -1,
        // but a check of an upper limit alone would pass, so such a caller must compare the sent
        // bytes first.
        if (at == std::string::npos || at + before.size() >= sent.size()) return -1;
        const auto& bytes = rig.Host.Peers[Port::Com1].Received;
        size_t last = at + before.size() - 1;
        return bytes[last + 1].Micros - bytes[last].Micros;
    }
    void ExpectPause(std::string_view before, int64_t ms) const {
        SCOPED_TRACE(Visible(before));
        int64_t gap = GapAfter(before);
        // A pause of 2000 ms passes from 2000 up to, but not including, 2015 ms, so one that is
        // too long fails as well as one that is too short.
        EXPECT_GE(gap, Ms(ms));
        EXPECT_LT(gap, Ms(ms + 15));
    }
};

}  // namespace

TEST_F(Transfer, EmptyNameClosesTheWindowAndSendsNothing) {
    // The row is kept from before the key, so a window left open, or a background not put back,
    // shows as a difference.
    std::string row12 = rig.Row(12);
    Command(CtrlF3, "\r", 1000);
    EXPECT_EQ(rig.Sent(), "");
    EXPECT_EQ(rig.Row(12), row12);
    EXPECT_EQ(rig.CursorX(), Windows.RxCursorX);
}

TEST_F(Transfer, ThreeLinesGoOutWithTwoSecondsAfterEachThenCtrlZAndReturn) {
    dir.Write("THREE.TXT", "line one\r\nline two\r\nline three\r\n");
    Command(CtrlF3, "three.txt\r");
    // The file's CR LF goes out as CR alone. The Ctrl-Z and the last CR are added by the sender,
    // since the file holds no Ctrl-Z.
    EXPECT_EQ(Visible(rig.Sent()), Visible("line one\rline two\rline three\r\x1A\r"));
    ExpectPause("line one\r", 2000);
    ExpectPause("line two\r", 2000);
    ExpectPause("line three\r", 2000);
    // The last text line has its full pause too, but the Ctrl-Z and its CR go out together.
    EXPECT_LT(GapAfter("\x1A"), Ms(15));
    // The space after the text is part of the check: the line end must leave no character of its
    // own on the row.
    EXPECT_EQ(rig.Row(18).substr(0, 9), "line one ");
    EXPECT_EQ(rig.Row(19).substr(0, 9), "line two ");
    EXPECT_EQ(rig.Row(20).substr(0, 11), "line three ");
    EXPECT_EQ(Windows.TxCursorY, 21);
    EXPECT_FALSE(rig.ScreenShows("File Name:"));
}

TEST_F(Transfer, FileLinesEndAtCtrlZAndAreCutAtEightyCharacters) {
    // The first line loses its last ten letters; they do not go out as a line of their own. A bare
    // LF ends a line too, and the Ctrl-Z ends both "last" and the file, so the line after it is
    // never sent.
    dir.Write("CUT.TXT", std::string(90, 'a') + "\nlast\x1Aignored\r\nnot sent\r\n");
    Command(CtrlF3, "cut.txt\r");
    EXPECT_EQ(rig.Sent(), std::string(80, 'a') + "\rlast\r\x1A\r");
}

TEST_F(Transfer, KeysTypedWhileSendingReachTheTncAfterwards) {
    dir.Write("ONE.TXT", "only line\r\n");
    rig.Extended(CtrlF3);
    rig.Type("one.txt\r", 100);
    // The key comes during the two-second pause after the only line. It must neither cut the pause
    // short nor slip in before the Ctrl-Z, and it must not be lost.
    rig.Type("k", 500);
    rig.RunFor(5000);
    EXPECT_EQ(rig.Sent(), "only line\r\x1A\rk");
}

TEST_F(Transfer, TwelveCharacterNameGetsTheDataDriveInFront) {
    Station.DataDrive = "C:";
    // The name has 8 + 1 + 3 = 12 characters and becomes 14 with the drive, so neither the entry
    // field nor the joined name may cut it. Typed in small letters, it still finds the file in
    // capitals.
    dir.Write("ABCDEFGH.TXT", "drive line\r\n");
    Command(CtrlF3, "abcdefgh.txt\r");
    EXPECT_EQ(rig.Sent(), "drive line\r\x1A\r");
    rig.Peer().ClearReceived();
    // The watch counts its 500 ms from here, so it must be made after the first transfer has run.
    // It then looks between the name at 100 ms and the key at 1000 ms, while the refusal is still
    // up.
    ScreenWatch refusal(rig, 500);
    rig.Extended(CtrlF3);
    rig.Type("abcdefgh.tx2\r", 100);
    rig.Type("z", 1000);
    rig.RunFor(2000);
    EXPECT_EQ(refusal.Text(17, 13, 35), "File: C:ABCDEFGH.TX2 Does Not Exist");
}

TEST_F(Transfer, MissingFileIsRefusedAndTheKeyReachesTheMainLoop) {
    ScreenWatch refusal(rig, 500);
    rig.Extended(CtrlF3);
    rig.Type("nothere\r", 100);
    // This one key both closes the refusal and goes on to the TNC, as the last check shows.
    rig.Type("x", 1000);
    rig.RunFor(2000);
    EXPECT_EQ(refusal.Text(17, 13, 28), "File: NOTHERE Does Not Exist");
    EXPECT_EQ(refusal.Text(25, 15, 25), "Press Any Key to CONTINUE");
    // An assertion that stops the test, because the next lines index the first two tones.
    ASSERT_GE(rig.Host.Speaker.Tones.size(), 2u);
    EXPECT_EQ(rig.Host.Speaker.Tones[0].Hz, 800);
    EXPECT_EQ(rig.Host.Speaker.Tones[1].Hz, 600);
    EXPECT_FALSE(rig.ScreenShows("Does Not Exist"));
    EXPECT_EQ(rig.Sent(), "x");
}

TEST_F(Transfer, UploadSendsTheFileNamedInTheCommandNotTheCommand) {
    dir.Write("REPORT.TXT", "first\r\nsecond\r\n");
    // Only the name after the space is used, and the command itself stays off the line. Unlike the
    // text file key, an upload adds no Ctrl-Z at the end, and its pause is 4000 ms, not 2000.
    Command(CtrlF6, "SEND REPORT.TXT\r");
    EXPECT_EQ(rig.Sent(), "first\rsecond\r");
    ExpectPause("first\r", 4000);
    EXPECT_EQ(rig.Row(18).substr(0, 6), "first ");
    EXPECT_EQ(rig.Row(19).substr(0, 7), "second ");
}

TEST_F(Transfer, UploadKeepsLinesOf255Characters) {
    // Of the 300 letters the first 255 go out and the other 45 are dropped, not sent as a second
    // line.
    dir.Write("LONG.TXT", std::string(300, 'b') + "\r\n");
    Command(CtrlF6, "U LONG.TXT\r");
    EXPECT_EQ(rig.Sent(), std::string(255, 'b') + "\r");
}

TEST_F(Transfer, LongLinesScrollTheTransmitWindowAndLeaveTheStatusBoxAlone) {
    struct Case {
        const char* what;
        uint8_t key;
        const char* answer;
        std::size_t length;
        std::size_t shown;  // the window's last row is left empty for what comes next
    };
    // The 255 letters need rows of 80, 80, 80 and 15. The line end then scrolls once more to leave
    // row 21 empty, which pushes the first 80 off the top: 175 stay on rows 18 to 20. The 80
    // letters fill one row and all stay.
    for (Case c : {Case{"a text file line of 80", CtrlF3, "EIGHTY.TXT\r", 80, 80},
                   {"an upload line of 255", CtrlF6, "U LONG.TXT\r", 255, 80 + 80 + 15}}) {
        SCOPED_TRACE(c.what);
        dir.Write(c.key == CtrlF3 ? "EIGHTY.TXT" : "LONG.TXT", std::string(c.length, 'b') + "\r\n");
        Station.DataDrive = "";
        // The letters of the case before must go, or they would be counted with this one's.
        ClearArea(1, 18, 80, 21, Windows.WindowFore, Windows.WindowBack);
        Windows.TxCursorX = 1;
        Windows.TxCursorY = 21;  // the window's last row
        std::string statusBox = rig.Row(22) + rig.Row(23) + rig.Row(24);
        Command(c.key, c.answer, 10000);
        EXPECT_EQ(rig.Row(22) + rig.Row(23) + rig.Row(24), statusBox);
        std::string window;
        for (int y = 18; y <= 21; ++y) window += rig.Row(y);
        std::size_t shown = 0;
        for (char ch : window) shown += ch == 'b';
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(rig.Row(21), std::string(80, ' '));
        EXPECT_EQ(Windows.TxCursorY, 21);
        EXPECT_EQ(Windows.TxCursorX, 1);
    }
}

// The download's command, echoed where the operator's typing left the cursor at the last column
// of the transmit window's last row, goes on over the window's rows and never over the status
// box's frame below them.
TEST_F(Transfer, TheDownloadCommandAfterTypingStaysInsideTheTransmitWindow) {
    Windows.TxCursorX = 1;
    Windows.TxCursorY = 21;  // the window's last row
    // The letters fill columns 1 to 79 and leave the cursor at column 80, so the echo that follows
    // has one cell left before it must wrap and scroll.
    rig.Type(std::string(79, 'a'));
    ASSERT_TRUE(rig.RunUntil([] { return Windows.TxCursorX == 80; }, 5000));
    ASSERT_EQ(Windows.TxCursorY, 21);
    std::string frame = rig.Row(22);
    bool frameKept = true;
    // The row is compared during the run as well as after it, so a frame written over and then
    // drawn again still fails. The lambda refers to local variables, so it is taken off before the
    // test ends.
    rig.Host.Screen.Watch = [&] { frameKept = frameKept && rig.Row(22) == frame; };
    std::string command = "R " + std::string(25, 'N');
    rig.Extended(CtrlF5);
    rig.Type(command + "\r", 100);
    rig.Type("q", 1000);
    rig.RunFor(2000);
    rig.Host.Screen.Watch = nullptr;
    EXPECT_TRUE(frameKept);
    EXPECT_EQ(rig.Row(22), frame);
    std::string window;
    for (int y = 18; y <= 21; ++y) window += rig.Row(y);
    // The rows are joined without a break, so text that wraps is found whole: the command's first
    // character is at column 80 and its other 26 are on the next row.
    EXPECT_NE(window.find(std::string(79, 'a') + command), std::string::npos) << window;
}

TEST_F(Transfer, UploadOfAMissingFileIsRefusedAndSendsNothing) {
    ScreenWatch refusal(rig, 500);
    rig.Extended(CtrlF6);
    rig.Type("SEND GONE.TXT\r", 100);
    rig.Type("y", 1000);
    rig.RunFor(2000);
    EXPECT_TRUE(refusal.Shows("File: GONE.TXT Does Not Exist"));
    EXPECT_TRUE(refusal.Shows("Press Any Key to CONTINUE"));
    EXPECT_EQ(rig.Sent(), "y");
}

TEST_F(Transfer, TransferKeysDoNothingOutsidePacket) {
    Tnc.ModeName = Mode::Rtty;
    for (uint8_t key : {CtrlF5, CtrlF6}) {
        rig.Extended(key);
        rig.RunFor(200);
        EXPECT_FALSE(rig.ScreenShows("Command:"));
    }
    EXPECT_EQ(rig.Sent(), "");
}

TEST_F(Transfer, EmptyCommandDoesNothing) {
    for (uint8_t key : {CtrlF5, CtrlF6}) {
        Command(key, "\r", 500);
        EXPECT_FALSE(rig.ScreenShows("Command:"));
    }
    EXPECT_EQ(rig.Sent(), "");
}

// The command is read after its prompt up to the window's frame (column 70): a download command
// keeps 27 characters, an upload command 29.
TEST_F(Transfer, TheCommandStaysInsideItsWindow) {
    struct Case {
        uint8_t key;
        std::size_t kept;
    };
    for (Case c : {Case{CtrlF5, 27}, {CtrlF6, 29}}) {
        SCOPED_TRACE(c.kept);
        rig.Peer().ClearReceived();
        std::string command = "R " + std::string(40, 'N');
        bool frameKept = true;
        // The frame is looked at only while the window's corner is on the screen; before and after
        // that the cell belongs to the background.
        rig.Host.Screen.Watch = [&] {
            if (rig.At(20, 10).Char == 201) frameKept = frameKept && rig.At(70, 13).Char == 186;
        };
        rig.Extended(c.key);
        rig.Type(command + "\r", 100);
        rig.Type("q", 1000);
        rig.RunFor(2000);
        rig.Host.Screen.Watch = nullptr;
        EXPECT_TRUE(frameKept);
        std::string kept = command.substr(0, c.kept);
        // The typed command has 42 characters. A download sends what it kept, "R " and 25 letters,
        // so the cut shows on the line. An upload takes its text as a file name and sends none of
        // it.
        if (c.key == CtrlF5) {
            EXPECT_EQ(rig.Sent(), kept + "\rq");
        } else {
            EXPECT_EQ(rig.Sent(), "q");  // no such file: refused
        }
    }
}

TEST_F(Transfer, DownloadNamesTheFileAfterTheCommandAndSendsTheCommand) {
    struct Case {
        const char* command;
        const char* file;
    };
    // The cases fit a name that begins after the last space before the dot: "A B.TXT" gives
    // "B.TXT", while the space in "A.B C" comes after the dot and stays. Without a space the whole
    // command is the name.
    for (Case c : {Case{"R NEWS.TXT", "NEWS.TXT"},
                   {"DOWNLOAD A B.TXT", "B.TXT"},
                   {"get lower.txt", "lower.txt"},
                   {"D A.B C", "A.B C"},
                   {"READ", "READ"}}) {
        SCOPED_TRACE(c.command);
        rig.Peer().ClearReceived();
        rig.Extended(CtrlF5);
        rig.Type(std::string(c.command) + "\r", 100);
        rig.Type("q", 1000);  // a key ends the download; then it goes to the TNC
        rig.RunFor(2000);
        // The file is there though the peer sent nothing: the download makes it without waiting
        // for the first byte.
        EXPECT_TRUE(dir.Exists(c.file));
        EXPECT_EQ(rig.Sent(), std::string(c.command) + "\rq");
    }
}

TEST_F(Transfer, DownloadedBytesAreInTheFileWhileTheDownloadStillWaits) {
    int64_t begun = rig.Now();
    rig.Extended(CtrlF5);
    rig.Type("D NEWS.TXT\r", 100);
    rig.Peer().SendAt(rig.Now() + Ms(400), "Club news\r\nThe swap");
    rig.Type("q", 2000);  // a key ends the download
    // What the file holds a second after the bytes came, the download still waiting for the key.
    std::string seen;
    // The bytes come at about 400 ms and the key at 2000, so a look between 1500 and 2000 ms sees
    // the file before the download ends. The last words have no line end, so they must not be held
    // back until one comes. If no look finds them, seen stays empty and the test fails.
    rig.Host.Screen.Watch = [&] {
        if (seen.empty() && rig.Now() >= begun + Ms(1500) && rig.Now() < begun + Ms(2000))
            seen = dir.Read("NEWS.TXT");
    };
    rig.RunFor(2500);
    rig.Host.Screen.Watch = nullptr;
    EXPECT_EQ(seen, "Club news\r\nThe swap");
}

TEST_F(Transfer, DownloadedTextAfterALineEndOnTheLastRowScrollsTheWindow) {
    std::string lines;
    for (int n = 1; n <= 14; ++n) lines += "line " + std::to_string(n) + "\r\n";
    rig.Peer().SendAt(rig.Now(), lines);
    ASSERT_TRUE(rig.RunUntilQuiet());
    // The test depends on this starting point: text written straight at the cursor would land on
    // row 17. The window must scroll first, so that the text appears on row 16 and row 17 keeps
    // its rule.
    ASSERT_EQ(rig.CursorY(), 17);  // the line end on row 16 left the cursor below the window
    std::string rule = rig.Row(17);
    rig.Extended(CtrlF5);
    rig.Type("D NEWS.TXT\r", 100);
    rig.Peer().SendAt(rig.Now() + Ms(400), "FILE NOT FOUND");
    rig.Type("q", 1500);
    rig.RunFor(2000);
    EXPECT_EQ(rig.Row(17), rule);
    EXPECT_EQ(rig.Text(1, 16, 14), "FILE NOT FOUND");
}
