// src/core/review.cpp — paging through the receive history
#include "core/review.h"

#include <optional>
#include <string_view>

#include "base/beep.h"
#include "base/history.h"
#include "base/screen_layout.h"
#include "base/window_state.h"
#include "editor/key_reader.h"
#include "files/file_state.h"
#include "host/idle.h"
#include "screen/console.h"
#include "screen/saved_cursor.h"
#include "screen/window_kit.h"
#include "serial/command_channel.h"
#include "text/control_chars.h"
#include "tnc/modes.h"
#include "tnc/tnc_state.h"

namespace {

// A page shows 16 lines and steps 15, so that neighbouring pages share a line. The newest
// page ends with the line being filled.
constexpr int PageRows = 16;
constexpr int PageStep = 15;
constexpr int NewestPage = 15, OldestPage = 90;

// The page: inside the frame, above the key line.
constexpr int PageLeft = 2, PageRight = 79, PageTop = 2, PageBottom = 19;
// Below the page, a rule and the keys.
constexpr Window KeyRule = RowField(PageBottom + 1, PageLeft, PageRight);
constexpr Window KeyLegend = RowField(KeyRule.top + 1, 20, PageRight);

// A line as stored: its control characters, such as the final carriage return, act as they do
// on the console, with the page for the screen: a carriage return goes back to the page's first
// column, and a backspace stops there. Received text decides how far its line feeds go, so a
// line ends where it would leave the page: it never scrolls the screen. What reaches the frame
// (the end of a line of 79 or 80 characters) is not shown: written there, it would stay behind
// on the next page.
void WriteStoredLine(std::string_view line) {
    for (char c : line) {
        int x, y;
        GetCursor(x, y);
        if (y > PageBottom) return;
        switch (c) {
            case CarriageReturn:
                SetCursor(PageLeft, y);
                break;
            case Backspace:
                if (x > PageLeft) ConsoleWrite(c);
                break;
            case LineFeed:
            case Bell:
                ConsoleWrite(c);
                break;
            default:
                if (x <= PageRight) ConsoleWrite(c);
                break;
        }
    }
}

void DrawPage(int offset) {
    ClearArea(PageLeft, PageTop, PageRight, PageBottom, Windows.WindowFore, Windows.WindowBack);
    for (int k = 0; k < PageRows; ++k) {
        int line = RxHistory.ReviewLine - offset + k;
        if (line < 1 || line > ReviewLines) continue;  // before the history began: blank
        SetCursor(PageLeft, PageTop + k);
        WriteStoredLine(RxHistory.ReviewBuffer[static_cast<size_t>(line)]);
    }
}

// The next key that pages or quits, by its letter in either case.
char ReviewKey() {
    for (;;) {
        Key key = GetKey();
        if (!key.IsChar()) continue;
        char c =
            static_cast<char>(key.Char >= 'a' && key.Char <= 'z' ? key.Char - 'a' + 'A' : key.Char);
        if (c == 'F' || c == 'B' || c == 'Q') return c;
    }
}

// The review window, paged until Q; the cursor comes back where it was.
void PageThroughHistory() {
    SavedCursor saved;
    OpenWindow(ReviewScreen, Windows.WindowFore, Windows.WindowBack, FrameSingle);
    DrawHLine(KeyRule.left, KeyRule.right, KeyRule.top, 15, 0, FrameDouble);
    SetCursor(KeyLegend);
    ConsoleWrite("<F> Forward     <B> Back     <Q> Quit");
    int offset = NewestPage;
    for (char key = 0; key != 'Q';) {
        DrawPage(offset);
        key = ReviewKey();
        if (key == 'B') {
            offset += PageStep;
            if (offset > OldestPage) {
                Beep();
                offset = OldestPage;
            }
        } else if (key == 'F') {
            offset -= PageStep;
            if (offset < NewestPage) {
                Beep();
                offset = NewestPage;
            }
        }
    }
    CloseWindow();
}

}  // namespace

void ScreenReview() {
    if (Files.MailFileOpen) return;
    FlushReceive();
    // Outside packet the mode the status line shows is set up again afterwards.
    std::optional<Mode> setUpAgain;
    if (!IsPacketMode()) setUpAgain = Tnc.ModeName;
    // Little arrives while the TNC waits in command mode with its monitor off.
    ForceCommandMode();
    SendToActivePort("MONITOR OFF\r");
    Delay(500);

    PageThroughHistory();
    // The monitor goes on while the TNC still takes commands: after the set-up of an HF mode
    // the KAM would take the line as text to transmit.
    SendToActivePort("MONITOR ON\r");
    ReenterMode(setUpAgain);
}
