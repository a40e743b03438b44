// src/serial/port_dialog.cpp — the port parameters dialog
#include "serial/port_dialog.h"

#include "base/screen_layout.h"
#include "base/window_state.h"
#include "host/host.h"
#include "host/idle.h"
#include "screen/console.h"
#include "screen/saved_cursor.h"
#include "screen/window_kit.h"
#include "serial/com_driver.h"
#include "serial/com_port.h"
#include "serial/serial_state.h"
#include "text/control_chars.h"

namespace {

// The dialog's two pages: the port, its speeds a row each and the question; then the parities,
// two a row, and the questions of the parity and the bits.
constexpr int InnerEdge = Inside(PortDialogBox).right;
constexpr int MenuColumn = 15;
constexpr Window PortTitle = RowField(12, MenuColumn, InnerEdge);
constexpr int BaudMenuTop = 14;
constexpr Window BaudQuestion = RowField(19, 12, InnerEdge);
constexpr int ParityMenuTop = 12;
constexpr Window ParityQuestion = RowField(14, 11, InnerEdge);
constexpr Window StopBitsQuestion = RowField(16, 12, InnerEdge);
constexpr Window DataBitsQuestion = RowField(18, 12, InnerEdge);

// Shows the question's current value, then reads keys until Enter (the value stays) or a digit
// from low to high (it becomes the value, echoed). Other keys, Escape too, are passed by:
// every question must be answered. True when a digit came, even one equal to the value.
bool Ask(const Window& at, const char* question, uint8_t& value, char low, char high) {
    SetCursor(at);
    ConsoleWrite(question);
    ConsoleWriteNumber(value);
    ConsoleWrite("]: ");
    for (;;) {
        Key key = ReadWholeKey();
        if (!key.IsChar()) continue;  // an extended key is no answer
        uint8_t c = key.Char;
        if (c == CarriageReturn) return false;
        if (c >= low && c <= high) {
            ConsoleWrite(static_cast<char>(c));
            value = static_cast<uint8_t>(c - '0');
            return true;
        }
    }
}

}  // namespace

void PortDialog(Port port) {
    PortSetting& settings = Serial.PortSettings[port];
    SavedCursor saved;
    OpenWindow(PortDialogBox, Windows.WindowFore, Windows.WindowBack, FrameDouble);
    SetCursor(PortTitle);
    ConsoleWrite("COM");
    ConsoleWriteNumber(Number(port));
    ConsoleWrite(" Setup");
    static constexpr const char* BaudMenu[] = {
        "0)  110           5)  2400", "1)  150           6)  4800", "2)  300           7)  9600",
        "3)  600           8) 19200", "4) 1200           9) 38400"};
    for (int i = 0; i < 5; ++i) {
        SetCursor(MenuColumn, BaudMenuTop + i);
        ConsoleWrite(BaudMenu[i]);
    }
    bool changed = Ask(BaudQuestion, "Select a baud rate [", settings.BaudCode, '0', '9');

    ClearArea(Inside(PortDialogBox), Windows.WindowFore, Windows.WindowBack);
    SetCursor(MenuColumn, ParityMenuTop);
    ConsoleWrite("0) None           2) None");
    SetCursor(MenuColumn, ParityMenuTop + 1);
    ConsoleWrite("1) Odd            3) Even");
    changed |= Ask(ParityQuestion, "Select a parity type [", settings.ParityCode, '0', '3');
    changed |= Ask(StopBitsQuestion, "Select number of stop bits [", settings.StopBits, '1', '2');
    changed |= Ask(DataBitsQuestion, "Select number of data bits [", settings.DataBits, '5', '8');

    // The driver reprograms the line; its receive handler stays as it is.
    if (changed)
        ComOpen(port, settings.BaudCode, settings.ParityCode, settings.StopBits, settings.DataBits);
    CloseWindow();
}
