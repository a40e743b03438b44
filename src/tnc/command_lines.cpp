// src/tnc/command_lines.cpp — runs of command lines to the TNC, each echoed in the transmit window
#include "tnc/command_lines.h"

#include "base/state.h"
#include "base/text_windows.h"
#include "host/idle.h"
#include "screen/console.h"
#include "screen/saved_cursor.h"
#include "screen/window_kit.h"
#include "serial/command_channel.h"

void SendCommandLines(const std::string_view* lines, int count, int pauseMillis) {
    SavedCursor saved;
    SetCursor(State.TxCursorX, State.TxCursorY);
    for (int i = 0; i < count; ++i) {
        Text<81> line = lines[i];
        line.push('\r');
        SendToTnc(State.ActivePort, line);
        Delay(pauseMillis);
        ConsoleWriteLine(lines[i]);
        KeepInWindow(TextWindow::Transmit);
    }
    GetCursor(State.TxCursorX, State.TxCursorY);
}
