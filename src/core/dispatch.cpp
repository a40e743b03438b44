// src/core/dispatch.cpp — every key the operator presses: to the TNC, or to its action
#include "core/dispatch.h"

#include "base/screen_layout.h"
#include "core/key_table.h"
#include "core/main_loop.h"
#include "host/host.h"
#include "screen/console.h"
#include "screen/window_kit.h"
#include "serial/command_channel.h"
#include "text/control_chars.h"
#include "tnc/tnc_state.h"

namespace {

void PlainKey(char c) {
    SendToActivePort(std::string_view(&c, 1));
    if (!Loop.LocalEcho) return;
    if (c == FormFeed)
        Blank(ReceiveWindow);
    else if (c == CarriageReturn)
        ConsoleNewLine();
    else
        ConsoleWrite(c);
}

// A key the program does not bind goes to the TNC as its scan code alone.
void SendScanCode(uint8_t scanCode) {
    char c = static_cast<char>(scanCode);
    SendToActivePort(std::string_view(&c, 1));
}

}  // namespace

// A character goes to the TNC as it is, a pasted one too: a pasted Escape is the byte 1Bh.
KeyOutcome DispatchKey() {
    TakeTransmitTimeout();  // one met before the key is not the key's
    Key key = ReadWholeKey();
    if (key.IsExtended())
        DispatchExtendedKey(key.Scan);
    else if (key.IsChar())
        PlainKey(static_cast<char>(key.Char));
    return TakeTransmitTimeout() ? KeyOutcome::TncTimedOut : KeyOutcome::Sent;
}

void DispatchExtendedKey(uint8_t scanCode) {
    const KeyBinding* binding = BindingOf(scanCode);
    if (!binding) {
        SendScanCode(scanCode);
    } else if (!binding->appliesIn || binding->appliesIn(Tnc.ModeName)) {
        if (binding->numbered)
            binding->numbered(scanCode - binding->key + 1);
        else
            binding->action();
    }
}
