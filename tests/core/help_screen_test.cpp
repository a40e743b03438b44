// The help screen: every key at its place, the options' states, and the screen given back.
#include "core/help_screen.h"

#include "base/window_state.h"
#include "core/main_loop.h"
#include "files/file_state.h"
#include "tnc/tnc_fixture.h"
#include "tnc/tnc_state.h"

namespace {

using Scan::F1;

// Relies on watch.Seen gaining one copy of the screen per key read: entry 0 is taken as F1 is
// read, before the help is up, and entry 1 is the first that shows it.
struct Help : TncFixture {
    // Opens the help screen and closes it with Enter; the screen as it stood while open.
    VideoMemory Shown() {
        // A test may call this more than once, and index 1 below must mean this call's help
        // screen, not an earlier one's.
        watch.Seen.clear();
        Keys({Ext(F1), "\r"});
        EXPECT_GE(watch.Seen.size(), 2u);
        // EXPECT_GE records a failure but runs on, so the size is tested again before indexing; a
        // default VideoMemory stands in when too few keys were read.
        return watch.Seen.size() >= 2 ? watch.Seen[1] : VideoMemory{};  // as Enter was read
    }
    // Columns and rows count from 1, as on the screen, while substr counts from 0: x = 3 starts at
    // index 2.
    static std::string TextAt(const VideoMemory& v, int x, int y, int length) {
        return SeenRow(v, y).substr(x - 1, length);
    }
};

}  // namespace

TEST_F(Help, ListsEveryKeyAtItsPlace) {
    VideoMemory help = Shown();
    struct Line {
        int x, y;
        const char* text;
    };
    // Only the label's own length is compared: "<F1> - Help" has 11 characters, so columns 3 to 13
    // of row 2 are checked and nothing after them.
    for (Line l : {Line{3, 2, "<F1> - Help"},
                   {3, 5, "<F4> - Send Calls"},
                   {28, 4, "<F7> - Invert (Mark/Space)"},
                   {56, 3, "<F10> - Transmit Mode"},
                   {3, 9, "<Ctl><F3> Send Text File"},
                   {56, 9, "<Ctl><F10> Drop to DOS"},
                   {3, 19, "<Alt><I> Initialize KAM"},
                   {30, 18, "<Alt><R> Receive Mode"},
                   {54, 15, "<Alt><n> Send Message n"},
                   {54, 16, "<Alt><X> Exit Program"},
                   {54, 17, "<Alt><W> Log QSO"},
                   {54, 18, "<Alt><Q> Worked Before"},
                   {30, 22, "<PgUp> Screen Review"},
                   {28, 21, "<->> Increment Baud/Speed"},
                   {54, 21, "<<-> Decrement Baud/Speed"},
                   {2, 21, "<Up Arrow> Change Shift"},
                   {25, 24, "Press <ENTER> to Continue"}}) {
        SCOPED_TRACE(l.text);
        EXPECT_EQ(TextAt(help, l.x, l.y, static_cast<int>(std::string_view(l.text).size())),
                  l.text);
    }
    // 201 and 188 are the top left and bottom right double-line corners in code page 437.
    EXPECT_EQ(help.At(1, 1).Char, 201);  // a double frame round the whole screen
    EXPECT_EQ(help.At(80, 25).Char, 188);
    EXPECT_EQ(help.At(3, 2).Attr, ComposeAttr(Windows.HelpFore, Windows.HelpBack));
    EXPECT_EQ(help.At(40, 10).Attr, ComposeAttr(Windows.HelpFore, Windows.HelpBack));
}

TEST_F(Help, OptionLinesEndWithWhatTheirKeyWouldSwitchTo) {
    struct Option {
        int x, y;
        const char* text;
        // Points at the live flag, so the loop can set the very state the help screen reads.
        bool* flag;
    };
    const Option options[] = {{30, 7, "<Ctl><F4> Mail Capt ", &Files.MailCapture},
                              {3, 11, "<Alt><A> Auto Capture ", &Files.AutoCapture},
                              {3, 12, "<Alt><B> Beacon ", &Tnc.BeaconOn},
                              {3, 14, "<Alt><D> DX Flag ", &Tnc.DxFlag},
                              {3, 15, "<Alt><E> Local Echo ", &Loop.LocalEcho},
                              {30, 11, "<Alt><J> Low Tone ", &Tnc.LowTone},
                              {30, 16, "<Alt><O> RTTY USOS ", &Tnc.Usos},
                              {30, 17, "<Alt><P> Printer ", &Files.PrinterEcho},
                              {54, 11, "<Alt><T> Time Stamp ", &Tnc.TimeStamp},
                              {54, 13, "<Alt><F1> Disk Capture ", &Files.CaptureOpen}};
    for (bool on : {true, false}) {
        // All flags are set before the help opens, so one screen serves every check in the round.
        for (const Option& o : options) *o.flag = on;
        VideoMemory help = Shown();
        for (const Option& o : options) {
            SCOPED_TRACE(testing::Message() << o.text << (on ? " set" : " clear"));
            std::string text = o.text;
            // Three more columns hold the state word; "ON " is padded so that a leftover third
            // letter of "OFF" would fail. For Beacon that is 16 + 3 = 19 columns.
            EXPECT_EQ(TextAt(help, o.x, o.y, static_cast<int>(text.size()) + 3),
                      text + (on ? "OFF" : "ON "));
        }
    }
}

TEST_F(Help, OnlyEnterClosesAndTheScreenComesBackCellForCell) {
    WriteAt(1, 5, 15, 1, "received text");
    SetCursor(7, 19);
    Remember();
    Keys({Ext(F1), "\x1b", "q", Ext(Scan::Up), "\r"});
    // Escape, a letter and an arrow key were read while the help stayed on the screen.
    ASSERT_EQ(watch.Seen.size(), 5u);
    // Starts at 1 because entry 0 shows the screen before F1 opened the help.
    for (size_t i = 1; i < watch.Seen.size(); ++i)
        EXPECT_EQ(TextAt(watch.Seen[i], 25, 24, 25), "Press <ENTER> to Continue") << i;
    EXPECT_EQ(OpenWindowCount(), 0);
    ExpectScreenAsBefore();
    EXPECT_EQ(Video().TextAttr, ComposeAttr(Windows.WindowFore, Windows.WindowBack));
    EXPECT_EQ(rig.Sent(), "");  // Enter only closed the help
}

TEST_F(Help, MonochromeColours) {
    // The colours must be set before the help is drawn; the check then uses literal values, not
    // the fields.
    Windows.HelpFore = 0;
    Windows.HelpBack = 7;
    VideoMemory help = Shown();
    EXPECT_EQ(help.At(3, 2).Attr, ComposeAttr(0, 7));
}
