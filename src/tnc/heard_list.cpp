// src/tnc/heard_list.cpp — the stations the TNC has heard, asked for with MH and shown in a window
#include <array>
#include <cstdint>

#include "base/screen_layout.h"
#include "base/window_state.h"
#include "host/idle.h"
#include "host/keyboard.h"
#include "screen/console.h"
#include "screen/saved_cursor.h"
#include "screen/window_kit.h"
#include "serial/command_channel.h"
#include "text/kam_texts.h"
#include "text/text.h"
#include "tnc/packet_options.h"

namespace {

constexpr int HeardLines = 50;
constexpr int HeardWidth = 38;
constexpr int ListPauseMillis = 500;
constexpr int TextColumn = 17;
constexpr int FirstRow = 2, LastRow = 22;
// The window's inside ends at column 51: a longer line is shown up to there, so that nothing
// is written over the frame or beside the window, where closing it would not repair it.
constexpr int ShownWidth = Inside(HeardListBox).right - TextColumn + 1;

struct HeardList {
    std::array<Text<HeardWidth>, HeardLines> Lines{};
    int Line = 0;     // the line being filled; HeardLines once all are full
    int Matched = 0;  // how many characters of the prompt have come, in their order
};

// The list ends with the TNC's "cmd:", its characters in order with anything between them.
// A line keeps its first 38 characters and its carriage return; the line feed of the TNC's
// line ends is not kept, or every line would start one row below its own. Characters after
// the fiftieth line are dropped.
bool TakeListCharacter(uint8_t c, void* context) {
    HeardList& list = *static_cast<HeardList*>(context);
    if (c != '\n' && list.Line < HeardLines) {
        list.Lines[list.Line].push(static_cast<char>(c));
        if (c == '\r') ++list.Line;
    }
    if (c == static_cast<uint8_t>(CommandPrompt[list.Matched])) ++list.Matched;
    return list.Matched == static_cast<int>(CommandPrompt.size());
}

// Writes on the row, then moves on: below row 22 the window's inside scrolls up instead.
void WriteListRow(int& row, std::string_view text) {
    SetCursor(TextColumn, row);
    ConsoleWrite(text.substr(0, ShownWidth));
    if (row < LastRow)
        ++row;
    else
        ScrollArea(0, Inside(HeardListBox));
}

void ShowList(const HeardList& list) {
    int row = FirstRow;
    for (const Text<HeardWidth>& line : list.Lines) {
        if (line.empty()) break;
        std::string_view text = line.view();
        if (text.back() == '\r') text.remove_suffix(1);
        WriteListRow(row, text);
    }
    SetCursor(TextColumn, row);
    ConsoleWrite("Press Any Key to Continue");
}

// The list window: the TNC's list read into it, shown until a key; the cursor comes back where
// it was.
void AskAndShowList() {
    SavedCursor saved;
    OpenWindow(HeardListBox, Windows.WindowFore, Windows.WindowBack, FrameDouble);
    HeardList list;
    FlushReceive();
    SendToActivePort("MH\r");
    if (WaitForPromptThrough(TakeListCharacter, &list)) {
        ShowList(list);
        // The key is left waiting: the main loop takes it as typed input.
        WaitForKey();
    }
    CloseWindow();
}

}  // namespace

void ShowHeardList() {
    SendToActivePort("MONITOR OFF\r");
    Delay(ListPauseMillis);
    // A wait for a prompt that never came, ended with a key, ends the list too.
    if (!WaitForPrompt()) {
        SendToActivePort("MONITOR ON\r");
        return;
    }
    AskAndShowList();
    SendToActivePort("MONITOR ON\r");
}
