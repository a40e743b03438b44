// src/core/terminal_state.cpp — every part of the program's state, started afresh together
#include "core/terminal_state.h"

#include "base/aid_state.h"
#include "base/file_state.h"
#include "base/history.h"
#include "base/station.h"
#include "base/tnc_state.h"
#include "base/window_state.h"
#include "core/main_loop.h"
#include "editor/editor.h"
#include "serial/serial_state.h"

void ResetTerminalState() {
    Station = StationSettings{};
    Windows = WindowState{};
    RxHistory = ReceiveHistory{};
    // Each feature's part is started by its owner, the lower first: the higher ones follow them.
    StartTnc();
    StartFiles();
    StartAids();
    Serial = SerialState{};
    Editing = EditorState{};
    Loop = MainLoopState{};
}
