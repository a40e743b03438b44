// src/tnc/mode_settings.cpp — the TNC's settings that keys switch on and off within a mode
#include "tnc/mode_settings.h"

#include <string_view>

#include "base/screen_layout.h"
#include "base/status_view.h"
#include "serial/command_channel.h"
#include "text/kam_texts.h"
#include "tnc/modes.h"
#include "tnc/tnc_state.h"

namespace {

// Flips a TNC setting of the data modes: command mode, the command, back into the mode.
void SendModeSetting(bool on, std::string_view onCommand, std::string_view offCommand) {
    ForceCommandMode();
    SendToActivePort(on ? onCommand : offCommand);
    ReenterMode(Tnc.TncMode);
}

}  // namespace

void InvertMarkAndSpace() {
    Tnc.Inverted = !Tnc.Inverted;
    SendToActivePort(TncDirective(Directive::Invert));
    ShowInvert();
}

void ToggleDxFlag() {
    Tnc.DxFlag = !Tnc.DxFlag;
    WriteStatusAt(DxField, Tnc.DxFlag ? "[DX]" : "    ");
}

// The flag flips first, so that the command matches it.
void ToggleLowTone() {
    Tnc.LowTone = !Tnc.LowTone;
    SendModeSetting(Tnc.LowTone, "LO ON\r", "LO OFF\r");
}

void ToggleUnshiftOnSpace() {
    Tnc.Usos = !Tnc.Usos;
    SendModeSetting(Tnc.Usos, "USO ON\r", "USO OFF\r");
}
