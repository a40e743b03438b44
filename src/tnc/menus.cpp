// src/tnc/menus.cpp — the mode and monitor menus, and the key reading of every menu
#include "tnc/menus.h"

#include "base/screen_layout.h"
#include "base/window_state.h"
#include "host/host.h"
#include "screen/console.h"
#include "screen/saved_cursor.h"
#include "screen/window_kit.h"
#include "tnc/mode.h"
#include "tnc/modes.h"
#include "tnc/packet_options.h"
#include "tnc/tnc_notices.h"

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

constexpr int ModeMenuColumn = 35, ModeMenuFirstRow = 12;
constexpr int MonitorMenuColumn = 25;

// The mode menu's key: a mode's digit, or E or e; the cursor comes back where it was.
char ChooseMode() {
    SavedCursor saved;
    OpenWindow(ModeMenuBox, Windows.WindowFore, Windows.WindowBack, FrameDouble);
    // One line and one digit per mode, in the order of the mode table.
    Text<12> digits;
    int row = ModeMenuFirstRow;
    for (const ModeTraits& mode : AllModes()) {
        char digit = static_cast<char>('1' + digits.size());
        digits.push(digit);
        SetCursor(ModeMenuColumn, row++);
        ConsoleWrite(digit);
        ConsoleWrite("> ");
        ConsoleWrite(mode.menuText);
    }
    WriteMenu(ModeMenuColumn, {{row + 1, "E> Exit NO Change"}});
    digits.append("Ee");
    char key = ReadMenuKey(digits);
    CloseWindow();
    return key;
}

}  // namespace

char ReadMenuKey(std::string_view accepted) {
    for (;;) {
        Key key = ReadWholeKey();
        if (!key.IsChar()) continue;
        if (accepted.find(static_cast<char>(key.Char)) != std::string_view::npos)
            return static_cast<char>(key.Char);
    }
}

void ModeMenu() {
    char key = ChooseMode();
    if (key == 'E' || key == 'e') return;
    NoticeTnc(TncChange::ModeChosen);
    ModeAction(AllModes()[static_cast<std::size_t>(key - '1')].setUp);
}

void MonitorMenu() {
    if (!IsPacketMode()) return;
    SavedCursor saved;
    OpenWindow(MonitorMenuBox, Windows.WindowFore, Windows.WindowBack, FrameDouble);
    WriteMenu(MonitorMenuColumn, {{12, "1> Everything"},
                                  {13, "2> CQ\\Beacons Only"},
                                  {14, "3> Traffic"},
                                  {15, "4> My Station Only"},
                                  {17, "E> Exit - No Change"}});
    char key = ReadMenuKey("1234Ee");
    CloseWindow();
    if (key != 'E' && key != 'e') SetMonitorFilter(key);
}
