// src/core/help_screen.cpp — F1: the whole key list, with the state of every on/off option
#include "core/help_screen.h"

#include "base/screen_layout.h"
#include "base/window_state.h"
#include "core/key_table.h"
#include "screen/console.h"
#include "screen/saved_cursor.h"
#include "screen/window_kit.h"
#include "text/control_chars.h"
#include "tnc/menus.h"

namespace {

constexpr Window HelpContinue = RowField(24, 25, Inside(WholeScreen).right);  // below the keys

}  // namespace

void HelpScreen() {
    SavedCursor saved;
    OpenWindow(WholeScreen, Windows.HelpFore, Windows.HelpBack, FrameDouble);
    TextColor(Windows.HelpFore);
    TextBackground(Windows.HelpBack);
    // An option's legend ends with what its key would switch to: "OFF" while the option is
    // set, "ON " while it is clear.
    for (const KeyBinding& key : KeyTable()) {
        if (key.legend.empty()) continue;
        SetCursor(key.place.column, key.place.row);
        ConsoleWrite(key.legend);
        if (key.option) ConsoleWrite(*key.option ? "OFF" : "ON ");
    }
    SetCursor(HelpContinue);
    ConsoleWrite("Press <ENTER> to Continue");
    ReadMenuKey(std::string_view(&CarriageReturn, 1));
    CloseWindow();
    TextColor(Windows.WindowFore);
    TextBackground(Windows.WindowBack);
}
