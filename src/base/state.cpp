// src/base/state.cpp — the parts of the program's state that the lower folders share
#include "base/aid_state.h"
#include "base/file_state.h"
#include "base/history.h"
#include "base/station.h"
#include "base/tnc_state.h"
#include "base/window_state.h"

StationSettings Station;
WindowState Windows;
ReceiveHistory RxHistory;
TncState Tnc;
AidState Aids;
FileState Files;
