// src/log/worked_list.h — Alt-Q: the earlier QSOs with their call
#pragma once

// A window over the screen listing the QSOs with TheirCall, the latest at the bottom, until a
// key is pressed; the screen is as it was when it closes.
void ShowWorkedList();
