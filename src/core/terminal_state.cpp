// src/core/terminal_state.cpp — every part of the program's state, started afresh together
#include "core/terminal_state.h"

#include "aids/aid_state.h"
#include "base/history.h"
#include "base/station.h"
#include "base/window_state.h"
#include "core/main_loop.h"
#include "files/file_state.h"
#include "serial/serial_state.h"
#include "tnc/tnc_state.h"

void ResetTerminalState() {
    Station = StationSettings{};
    Windows = WindowState{};
    RxHistory = ReceiveHistory{};
    // Each feature's part is started by its owner, the lower first: the higher ones follow them.
    StartSerial();
    StartTnc();
    StartFiles();
    StartAids();
    Loop = MainLoopState{};
}
