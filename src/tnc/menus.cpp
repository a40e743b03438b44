// src/tnc/menus.cpp — the mode and monitor menus, and the key reading of every menu
#include "tnc/menus.h"

#include "core/state.h"
#include "host/host.h"
#include "screen/console.h"
#include "screen/window_kit.h"
#include "tnc/modes.h"
#include "tnc/packet_options.h"

namespace {

// The column is common to a whole menu, but the row is given per line, which lets a menu leave a
// gap before its exit line.
struct MenuLine {
    int Row;
    const char* Text;
};

void WriteMenu(int column, std::initializer_list<MenuLine> lines) {
    for (const MenuLine& line : lines) {
        SetCursor(column, line.Row);
        ConsoleWrite(line.Text);
    }
}

}  // namespace

// Matching is by exact character, so callers list both cases of a letter, as in "Ee". With an
// empty list no key could match and the loop would not end.
char ReadMenuKey(std::string_view accepted) {
    for (;;) {
        uint8_t key = ConsoleReadKey();
        if (key == 0) {
            // A zero byte announces an extended key, whose scan code follows. Left unread, that
            // code could pass for a choice: Alt-M has scan code 50, which is also the character
            // '2'. KeyPressed is asked first so that a zero with nothing behind it does not start
            // another read.
            if (TheKeyboard().KeyPressed()) TheKeyboard().ReadKey();
            continue;
        }
        if (accepted.find(static_cast<char>(key)) != std::string_view::npos)
            return static_cast<char>(key);
    }
}

void ModeMenu() {
    GetCursor(State.SavedCursorX, State.SavedCursorY);
    OpenWindow(30, 10, 60, 22, State.WindowFore, State.WindowBack, FrameDouble);
    WriteMenu(35, {{12, "1> RTTY"},
                   {13, "2> AMTOR (FEC)"},
                   {14, "3> AMTOR (ARQ)"},
                   {15, "4> ASCII"},
                   {16, "5> CW"},
                   {17, "6> VHF Packet"},
                   {18, "7> HF Packet"},
                   {19, "8> NAVTEX/AMTEX"},
                   {21, "E> Exit NO Change"}});
    char key = ReadMenuKey("12345678Ee");
    // The window goes and the cursor returns before ModeAction, which writes to the status line
    // and the transmit window.
    CloseWindow();
    SetCursor(State.SavedCursorX, State.SavedCursorY);
    if (key == 'E' || key == 'e') return;
    // Key 8 is AM/NAVTEX, whose action is code 9: code 8 is the switch to receive.
    int code = key == '8' ? 9 : key - '0';
    // Reached for a chosen mode, even the current one; leaving with E keeps the call.
    State.TheirCall.clear();
    ModeAction(code);
}

void MonitorMenu() {
    if (!IsPacketMode()) return;
    GetCursor(State.SavedCursorX, State.SavedCursorY);
    OpenWindow(20, 10, 50, 20, State.WindowFore, State.WindowBack, FrameDouble);
    WriteMenu(25, {{12, "1> Everything"},
                   {13, "2> CQ\\Beacons Only"},
                   {14, "3> Traffic"},
                   {15, "4> My Station Only"},
                   {17, "E> Exit - No Change"}});
    char key = ReadMenuKey("1234Ee");
    CloseWindow();
    // The key itself is passed, since the filters are looked up by character. The cursor can be
    // restored afterwards because SendCommandLines puts it back where it found it.
    if (key != 'E' && key != 'e') SetMonitorFilter(key);
    SetCursor(State.SavedCursorX, State.SavedCursorY);
}
