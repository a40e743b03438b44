// src/base/beep.h — the one warning sound of every dialog
#pragma once

// 800 Hz for 150 ms, then 600 Hz for 100 ms, then silence.
void Beep();
