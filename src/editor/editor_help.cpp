// src/editor/editor_help.cpp — the editor's help window
#include <string_view>

#include "base/screen_layout.h"
#include "base/window_state.h"
#include "editor/editor.h"
#include "host/host.h"
#include "host/idle.h"
#include "screen/console.h"
#include "screen/saved_cursor.h"
#include "screen/window_kit.h"
#include "text/control_chars.h"
#include "text/text.h"
#include "tnc/mode.h"

namespace {

// Shows the editor's keys in a framed window and holds there until Enter is typed. The text is a
// fixed table whose entries carry their own column and row, so the drawing loop only moves the
// cursor and writes.
struct HelpText {
    int X, Y;
    std::string_view Text;
};
// Nothing ties these texts to the keys EditingLoop and the line field act on, so a changed key is
// changed here by hand. On rows 4-12 a left-hand text starting at column 3 has 37 columns before
// the right-hand one at 40.
constexpr HelpText EditorHelp[] = {
    {25, 2, "TIDEMARK  EDITOR  HELP  SCREEN"},
    {3, 4, "<F1> - Help"},
    {3, 5, "< -> > - Cursor Right"},
    {3, 6, "< <- > - Cursor Left"},
    {3, 7, "<Up Arrow> - Up 1 Line"},
    {3, 8, "<Down Arrow> - Down 1 Line"},
    {3, 9, "<HOME> - Start of Line"},
    {3, 10, "<END> - End of Line)"},
    {3, 11, "<PG UP> - Up 1 Page"},
    {3, 12, "<PG DWN> - Down 1 Page"},
    {40, 4, "<Ctl><Home> - To Top of File"},
    {40, 5, "<Ctl><End> - To End of File"},
    {40, 6, "<Alt><D> - Erase Line"},
    {40, 7, "<Alt><I> - Insert Line Above"},
    {40, 8, "<Ctl><S> - Save File & Exit"},
    {40, 9, "<ESC> - Exit - NO Save "},
    {40, 10, "<Del> - Delete Under Cursor"},
    {40, 11, "<Ins> - Toggle Insert Mode"},
    {40, 12, "<BackSP> - Del Left of Cursor"},
    {25, 14, "Press <ENTER> to Continue"},
};

}  // namespace

// EditingLoop calls this on F1, after the current line's edit is committed; no editor state
// changes here, so the same line is edited again.
void ShowEditorHelp() {
    SavedCursor saved;
    OpenWindow(EditorHelpBox, Windows.HelpFore, Windows.HelpBack, FrameDouble);
    // ConsoleWrite is given no colours, so they are set before the loop.
    TextColor(Windows.HelpFore);
    TextBackground(Windows.HelpBack);
    for (const HelpText& h : EditorHelp) {
        SetCursor(h.X, h.Y);
        ConsoleWrite(h.Text);
    }
    // Straight from the keyboard: only Enter closes the window, an extended key is passed by.
    while (ReadWholeKey().Char != CarriageReturn) {
    }
    CloseWindow();
    // The editor's lines are also written without naming colours, so the ordinary window pair is
    // put back.
    TextColor(Windows.WindowFore);
    TextBackground(Windows.WindowBack);
}
