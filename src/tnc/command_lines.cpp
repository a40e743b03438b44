// src/tnc/command_lines.cpp — runs of command lines to the TNC, each echoed in the transmit window
#include "tnc/command_lines.h"

#include "base/text_windows.h"
#include "base/window_state.h"
#include "host/idle.h"
#include "host/port.h"
#include "screen/console.h"
#include "screen/saved_cursor.h"
#include "screen/window_kit.h"
#include "serial/command_channel.h"
#include "serial/serial_state.h"
#include "text/text.h"

// Sends and echoes the lines one by one, from the transmit window's stored cursor on, and stores
// where the echo ends.
void SendCommandLines(const std::string_view* lines, int count, int pauseMillis) {
    SavedCursor saved;
    SetCursor(Windows.TxCursorX, Windows.TxCursorY);
    for (int i = 0; i < count; ++i) {
        // Up to 80 characters leave room for the carriage return.
        Text<81> line = lines[i];
        line.push('\r');
        SendToActivePort(line);
        // Once the exit has given the port up, nothing was sent that needs a pause.
        if (!TakesNothing(Serial.ActivePort)) Delay(pauseMillis);
        WriteLineInWindow(lines[i]);
    }
    // Read before the saved cursor is put back at the return.
    GetCursor(Windows.TxCursorX, Windows.TxCursorY);
}
