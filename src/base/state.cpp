// src/base/state.cpp — the parts of the program's state that the lower folders share
#include "base/history.h"
#include "base/station.h"
#include "base/window_state.h"

StationSettings Station;
WindowState Windows;
ReceiveHistory RxHistory;
