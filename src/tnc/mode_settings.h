// src/tnc/mode_settings.h — the TNC's settings that keys switch on and off within a mode
#pragma once

void InvertMarkAndSpace();    // F7: mark and space swapped, and the invert field
void ToggleDxFlag();          // Alt-D: the DX field
void ToggleLowTone();         // Alt-J: the low tones, and the mode set up again
void ToggleUnshiftOnSpace();  // Alt-O: RTTY's unshift on space, and the mode set up again
