// Disk capture and printer echo: the file on disk, the printer's bytes, the markers.
#include <gtest/gtest.h>

#include "aids/aid_state.h"
#include "base/screen_layout.h"
#include "base/window_state.h"
#include "core/screen_frame.h"
#include "core/startup.h"
#include "files/capture.h"
#include "files/file_state.h"
#include "rig/rig.h"
#include "rig/temp_dir.h"
#include "screen/console.h"
#include "screen/window_kit.h"
#include "tnc/tnc_state.h"

namespace {

using Scan::AltF1, Scan::AltA, Scan::AltP;

// Runs the program's loop on a drawn screen, so that keys and received text take their usual way
// to the capture. The directory is declared before the rig and so outlives it.
struct Capture : ::testing::Test {
    TempDir dir;
    Rig rig{1};
    void SetUp() override {
        ClearScreen();
        DrawScreenFrame();
        rig.StartLoop();
        rig.RunFor(50);
    }
    // A test may have stopped the capture itself; StopCapture changes nothing then.
    void TearDown() override { StopCapture(); }
    // Gives the loop 100 ms to handle the key, so the caller can check its effect at once.
    void Press(uint8_t scanCode) {
        rig.Extended(scanCode);
        rig.RunFor(100);
    }
    void Receive(std::string_view text) {
        rig.Peer().SendAt(rig.Now(), text);
        // A failed ASSERT leaves just this helper; the test that called it goes on, with the
        // failure recorded.
        ASSERT_TRUE(rig.RunUntilQuiet());
    }
    std::string Captured() const { return dir.Read("CAPTURE.TXT"); }
};

}  // namespace

TEST_F(Capture, AltF1CreatesClosesAndAppends) {
    ASSERT_FALSE(dir.Exists("CAPTURE.TXT"));
    Press(AltF1);
    EXPECT_TRUE(dir.Exists("CAPTURE.TXT"));
    EXPECT_EQ(Captured(), "");
    EXPECT_EQ(rig.Text(13, 23, 5), "[CTD]");
    Receive("first\r\n");
    Press(AltF1);
    EXPECT_EQ(rig.Text(13, 23, 5), "     ");
    Receive("not captured\r\n");
    EXPECT_EQ(Captured(), "first\r\n");
    // Opening the capture again must keep what the file holds: second goes behind the first line,
    // and the text received in between is missing.
    Press(AltF1);
    Receive("second");
    Press(AltF1);
    EXPECT_EQ(Captured(), "first\r\nsecond");
}

TEST_F(Capture, StartingWhenOpenAndStoppingWhenClosedChangeNothing) {
    StopCapture();
    EXPECT_FALSE(dir.Exists("CAPTURE.TXT"));
    // Stands where the marker goes. A second StopCapture that did its work again would blank it.
    WriteAt(13, 23, Windows.WindowFore, Windows.WindowBack, "xxxxx");
    StopCapture();
    EXPECT_EQ(rig.Text(13, 23, 5), "xxxxx");
    StartCapture();
    Receive("abc");
    // The same trick for the start: a repeated StartCapture would draw [CTD] over this. That the
    // file ends up as abcdef shows that it was not emptied either.
    WriteAt(13, 23, Windows.WindowFore, Windows.WindowBack, "yyyyy");
    StartCapture();
    Receive("def");
    EXPECT_EQ(rig.Text(13, 23, 5), "yyyyy");
    StopCapture();
    EXPECT_EQ(Captured(), "abcdef");
}

TEST_F(Capture, BytesGoToFileAndPrinterUntranslatedButNotTheFormFeed) {
    Press(AltF1);
    Press(AltP);
    // The length is given because the text holds a zero byte, at which a plain literal would end.
    std::string text(
        "a\fb\r\nc\n\r\x1A\x1B[2J\x00\xFF"
        "d",
        14);
    Receive(text);
    Press(AltF1);
    // The form feed is the one byte left out, so 13 of the 14 are expected, in the file as on the
    // printer.
    std::string expected(
        "ab\r\nc\n\r\x1A\x1B[2J\x00\xFF"
        "d",
        13);
    EXPECT_EQ(Visible(Captured()), Visible(expected));
    EXPECT_EQ(Visible(rig.Host.Printer.Printed), Visible(expected));
}

TEST_F(Capture, CapturedTextIsOnDiskWithinASecondWhileTheCaptureStaysOpen) {
    Press(AltF1);
    // A character every 100 ms for three seconds.
    for (int i = 0; i < 30; ++i) rig.Peer().SendAt(rig.Now() + Ms(100 * i), "x");
    int64_t start = rig.Now();
    for (int second = 1; second <= 3; ++second) {
        // Looks 50 ms after each full second. After the second one, the ten characters of the
        // first second must be on disk; after the first, nothing is asked for yet.
        rig.RunUntil([&] { return rig.Now() >= start + Ms(1000 * second + 50); });
        SCOPED_TRACE(second);
        // Everything that arrived more than a second ago is on disk.
        EXPECT_GE(Captured().size(), static_cast<size_t>(10 * (second - 1)));
    }
    rig.RunFor(1100);  // the flow has stopped: the rest follows within the second
    EXPECT_EQ(Captured(), std::string(30, 'x'));
    // Still open, so it was not the closing that brought the text to the disk.
    EXPECT_TRUE(Files.CaptureOpen);
}

TEST_F(Capture, EachCapturedByteIsWithTheSystemAsItIsTaken) {
    // A signal that kills the program a moment later loses nothing that was shown.
    Press(AltF1);
    // Sent without a line end and looked for in the file as soon as it is on the screen, so
    // neither a line end nor a pause can have caused the write.
    rig.Peer().SendAt(rig.Now(), "first");
    ASSERT_TRUE(rig.RunUntil([&] { return rig.ScreenShows("first"); }));
    EXPECT_EQ(Captured(), "first");
    rig.Peer().SendAt(rig.Now(), "\r\n");
    ASSERT_TRUE(rig.RunUntilQuiet());
    EXPECT_EQ(Captured(), "first\r\n");
}

TEST_F(Capture, AutoCapturedContactHoldsBothMarksAndEndsBeforeTheLastLetter) {
    Aids.TheirCall = "N0BOX-1";
    Files.AutoCapture = true;
    BeginAutoCapture();
    EXPECT_TRUE(Files.AutoCaptureActive);
    EXPECT_EQ(rig.Text(13, 23, 5), "[CTD]");
    Receive("Hello\r\n");
    // Moves the clock on by two seconds, so that the two marks carry different times, 9:05:07 and
    // 9:05:09.
    rig.RunFor(2000);
    Receive("*** DISCONNECTED\r\ncmd:");
    EXPECT_FALSE(Files.CaptureOpen);
    EXPECT_FALSE(Files.AutoCaptureActive);
    EXPECT_EQ(rig.Text(13, 23, 5), "     ");
    // The disconnect is recognized at its last letter. The capture writes the closing mark and
    // ends before that D is stored, so the file has DISCONNECTE, and the prompt after it is
    // missing as well.
    EXPECT_EQ(Visible(Captured()),
              Visible("\r*** CONNECTED:  Wednesday March 15, 1995 9:05:07 Hello\r\n"
                      "*** DISCONNECTE\r*** DISCONNECTED from: N0BOX-1 Wednesday March 15, "
                      "1995 9:05:09\r"));
}

TEST_F(Capture, AutoCaptureJoinsAnOpenCaptureAndClosesItAtTheDisconnect) {
    Press(AltF1);
    Receive("before ");
    Aids.TheirCall = "N0ABC";
    BeginAutoCapture();
    Receive("*** DISCONNECTED");
    EXPECT_FALSE(Files.CaptureOpen);
    std::string file = Captured();
    // The 24 characters are the 7 of the text captured before, the carriage return and the 16 of
    // the mark up to the date: the contact is appended to the open file.
    EXPECT_EQ(file.substr(0, 24), "before \r*** CONNECTED:  ");
    EXPECT_NE(file.find(" 9:05:07 *** DISCONNECTE\r*** DISCONNECTED from: N0ABC "),
              std::string::npos)
        << Visible(file);
}

TEST_F(Capture, AutoCaptureSwitchedOffDuringTheContactLeavesTheCaptureOpen) {
    Aids.TheirCall = "N0ABC";
    BeginAutoCapture();
    // Alt-A works in packet modes alone, so the mode must be set before the key.
    Tnc.ModeName = Mode::VhfPacket;
    Press(AltA);
    EXPECT_FALSE(Files.AutoCapture);
    // With the automatic capture off, the disconnect is text like other text: it is stored with
    // its last D, and so is what follows. The contact still counts as ended.
    Receive("*** DISCONNECTED\r\nafter");
    EXPECT_TRUE(Files.CaptureOpen);
    EXPECT_FALSE(Files.AutoCaptureActive);
    StopCapture();
    EXPECT_EQ(Captured().find("DISCONNECTED from"), std::string::npos);
    EXPECT_NE(Captured().find("*** DISCONNECTED\r\nafter"), std::string::npos);
}

TEST_F(Capture, AltFOneBeforeTheDisconnectGivesNoDisconnectMark) {
    Aids.TheirCall = "N0ABC";
    BeginAutoCapture();
    // Closes the file while the contact goes on. The disconnect must then end the contact without
    // writing a mark or opening the file again.
    Press(AltF1);
    Receive("*** DISCONNECTED\r\n");
    EXPECT_FALSE(Files.AutoCaptureActive);
    EXPECT_EQ(Captured().find("DISCONNECTED"), std::string::npos);
}

TEST_F(Capture, AltATogglesAutoCaptureOnlyInPacketModes) {
    struct Case {
        const char* mode;
        bool after;  // AutoCapture after one Alt-A, from on
    };
    for (Case c : {Case{"VHF Packet", false},
                   {"HF Packet", false},
                   {"RTTY", true},
                   {"AMTOR ARQ", true},
                   {"CW", true},
                   {"AM/NAVTEX", true}}) {
        SCOPED_TRACE(c.mode);
        Tnc.ModeName = ModeNamed(c.mode);
        // Switched on anew in each round, since the packet cases turn it off.
        Files.AutoCapture = true;
        Press(AltA);
        EXPECT_EQ(Files.AutoCapture, c.after);
    }
}

TEST_F(Capture, PrinterEchoTwiceLeavesBlanksAndTheCursor) {
    // The marker is drawn elsewhere on the screen, so the cursor has to be put back after each
    // switch.
    int x = rig.CursorX(), y = rig.CursorY();
    TogglePrinterEcho();
    EXPECT_EQ(rig.Text(27, 23, 5), "[PRT]");
    EXPECT_TRUE(Files.PrinterEcho);
    TogglePrinterEcho();
    EXPECT_EQ(rig.Text(27, 23, 5), "     ");
    EXPECT_FALSE(Files.PrinterEcho);
    EXPECT_EQ(rig.CursorX(), x);
    EXPECT_EQ(rig.CursorY(), y);
    EXPECT_EQ(rig.Host.Printer.Printed, "");  // nothing is printed at the switch
}

TEST_F(Capture, APrinterThatStopsTakingBytesEndsThePrinterEchoAndAltPTriesAgain) {
    Press(AltP);
    // The printer refuses bytes from here on, and the x is the one that meets the refusal.
    rig.Host.Printer.Prints = false;
    Receive("x");
    EXPECT_FALSE(Files.PrinterEcho);
    EXPECT_EQ(rig.Text(27, 23, 5), "     ");
    EXPECT_TRUE(rig.ScreenShows("Printer echo stopped: /dev/usb/lp0: Input/output error"));
    Receive("y");  // the program goes on, without the printer
    EXPECT_TRUE(rig.ScreenShows("y"));
    rig.Host.Printer.Prints = true;
    Press(AltP);
    Receive("z");
    // Just the z: the x was refused, and the y came while the echo was off. Neither is printed
    // later.
    EXPECT_EQ(rig.Host.Printer.Printed, "z");
    EXPECT_EQ(rig.Text(27, 23, 5), "[PRT]");
}

namespace {

// Written as TMARK.SYS before StartProgram runs, one value to a line.
constexpr const char* Config =
    "N0CALL\r\nNOCL\r\nC\r\n30\r\nunused\r\nbeacon\r\n1\r\n4\r\n1\r\n8\r\n0\r\n2\r\nR\r\n13\r\n"
    "27\r\n";

}  // namespace

TEST(PrinterChannel, OneThatCannotBeOpenedIsNamedAndAltPTriesItAgain) {
    TempDir dir;
    Rig rig{1, false};
    rig.Peer().AnswerWith("X\r", "\r\ncmd:", Ms(100), false);
    rig.Host.Printer.Opens = false;
    rig.Host.Printer.Destination = "|lpr -o raw";
    rig.Host.Printer.Refusal = "No such file or directory";
    dir.Write("TMARK.SYS", Config);
    const char* parameters[] = {"N"};
    ASSERT_TRUE(StartProgram(1, parameters));
    EXPECT_TRUE(rig.ScreenShows("Printer |lpr -o raw could not be opened: No such file or"));
    rig.StartLoop();
    // Typed on the transmit window's last row, the answer scrolls the window, not the screen,
    // and keeps off the status box.
    Windows.TxCursorX = 1;
    Windows.TxCursorY = 21;
    // Taken before the key, to be compared with the same rows after the message.
    std::string statusBox = rig.Row(22) + rig.Row(23) + rig.Row(24);
    rig.Extended(AltP);
    rig.RunFor(100);
    EXPECT_FALSE(Files.PrinterEcho);
    EXPECT_EQ(rig.Text(27, 23, 5), "     ");
    // The message was written on row 21 and its line end scrolled the window by one, so it now
    // stands on row 20. Its 61 characters include the blank behind it.
    EXPECT_EQ(rig.Row(20).substr(0, 61),
              "Printer |lpr -o raw not available: No such file or directory ");
    EXPECT_EQ(rig.Row(22) + rig.Row(23) + rig.Row(24), statusBox);
    // The printer is there now: the next Alt-P finds it.
    rig.Host.Printer.Opens = true;
    rig.Extended(AltP);
    rig.RunFor(100);
    EXPECT_TRUE(Files.PrinterEcho);
    EXPECT_EQ(rig.Text(27, 23, 5), "[PRT]");
}

TEST(PrinterChannel, IsOpenedOnceAtStart) {
    TempDir dir;
    Rig rig{1, false};
    rig.Peer().AnswerWith("X\r", "\r\ncmd:", Ms(100), false);
    dir.Write("TMARK.SYS", Config);
    const char* parameters[] = {"N"};
    ASSERT_TRUE(StartProgram(1, parameters));
    // Opened by the start itself, with no Alt-P pressed, and a success puts no message on the
    // screen.
    EXPECT_TRUE(rig.Host.Printer.Opened);
    EXPECT_FALSE(rig.ScreenShows("Printer"));
}
