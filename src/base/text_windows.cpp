// src/base/text_windows.cpp — the receive and transmit windows as text goes into them
#include "base/text_windows.h"

#include <optional>

#include "base/history.h"
#include "base/window_state.h"
#include "screen/console.h"
#include "screen/window_kit.h"

namespace {

// Records the cursor as a window's position; a cursor that has left the window below scrolls
// it up one row and goes to the start of its last row.
void KeepInRows(int& x, int& y, const Window& window) {
    GetCursor(x, y);
    if (y <= window.bottom) return;
    ScrollArea(0, window);
    SetCursor(window.left, window.bottom);
    x = window.left;
    y = window.bottom;
}

// The window whose text the cursor is writing: each window reaches down to the row below it,
// where a line end on its last row leaves the cursor.
std::optional<TextWindow> WindowAtCursor() {
    if (OpenWindowCount() > 0) return std::nullopt;
    int x, y;
    GetCursor(x, y);
    for (TextWindow which : {TextWindow::Receive, TextWindow::Transmit})
        if (y >= Area(which).top && y <= Area(which).bottom + 1) return which;
    return std::nullopt;
}

}  // namespace

void KeepInWindow(TextWindow which) {
    if (which == TextWindow::Transmit)
        KeepInRows(Windows.TxCursorX, Windows.TxCursorY, TransmitWindow);
    else
        KeepInRows(Windows.RxCursorX, Windows.RxCursorY, ReceiveWindow);
}

void WriteInWindow(std::string_view text) {
    // A cursor left in the status box, or a dialog's there, would take the text there, and a
    // line end on row 25 scrolls the whole screen, frame and all: the text goes to the
    // transmit window instead, and stays in its rows under a dialog too (until it closes).
    int x, y;
    GetCursor(x, y);
    if (y > StatusBox.top) SetCursor(Windows.TxCursorX, Windows.TxCursorY);
    std::optional<TextWindow> which =
        y > TransmitRuleRow.top ? TextWindow::Transmit : WindowAtCursor();
    for (char c : text) {
        if (which) KeepInWindow(*which);
        ConsoleWrite(c);
    }
    if (which) KeepInWindow(*which);
}

void WriteLineInWindow(std::string_view line) {
    WriteInWindow(line);
    WriteInWindow("\r\n");
}

void ShowNotice(std::string_view text) {
    WriteInWindow(text);
    RememberNotice(text);
}
