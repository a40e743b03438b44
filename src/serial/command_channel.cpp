// src/serial/command_channel.cpp — commands and text to the TNC, and the prompt exchange
#include "serial/command_channel.h"

#include <cstdint>
#include <cstdio>

#include "base/dialog_kit.h"
#include "base/screen_layout.h"
#include "base/text_windows.h"
#include "base/window_state.h"
#include "host/host.h"
#include "host/idle.h"
#include "host/keyboard.h"
#include "screen/window_kit.h"
#include "serial/com_driver.h"
#include "serial/com_port.h"
#include "serial/receive_step.h"
#include "serial/serial_state.h"
#include "text/kam_texts.h"

namespace {

constexpr int QuietMillis = 75;
constexpr int DropPauseMillis = 2;
constexpr int64_t PromptPatienceMicros = 2000000;
// A TNC that never stops talking would hold a flush or a prompt wait for ever, the keyboard
// unread: after this long the flush gives up and a key ends the prompt wait.
constexpr int64_t LongestChatterMicros = 10000000;

bool transmitTimedOut = false;

// At the exit: the seconds a line that takes nothing is waited on beyond the time-out, and the
// lines given up.
constexpr int ExitPatienceSeconds = 3;
constexpr int64_t ExitLookMicros = 100000;
bool exiting = false;
PerPort<bool> givenUp{false, false};

void ShowTimeout(Port port) {
    char line[32];
    std::snprintf(line, sizeof line, "\r\nTimeout on COM%d\r\n", Number(port));
    ShowNotice(line);
    transmitTimedOut = true;
}

// Tells the operator that the TNC has not answered, and where it is expected.
void ShowPromptWait(Port port) {
    char line[160];
    const char* device = Host().lineNames[port];
    if (device && *device)
        std::snprintf(line, sizeof line,
                      "\r\nWaiting for the TNC's prompt on COM%d (%.80s) - a key stops waiting\r\n",
                      Number(port), device);
    else
        std::snprintf(line, sizeof line,
                      "\r\nWaiting for the TNC's prompt on COM%d - a key stops waiting\r\n",
                      Number(port));
    ShowNotice(line);
}

void ShowExitWait(Port port, int seconds) {
    char line[80];
    std::snprintf(line, sizeof line, "COM%d takes nothing: leaving in %d s, a key leaves now",
                  Number(port), seconds);
    ClearArea(ExitTextField, Windows.WindowFore, Windows.WindowBack);
    WriteConsoleAt(ExitTextField, line);
}

// The exit's last patience with a line that has taken nothing for the time-out: the window
// counts the seconds down while the line is looked at; a key ends the wait. True when the line
// took again in time.
bool WaitAtExit(Port port, ComPort& com) {
    if (!com.Present()) return false;  // a line gone takes nothing, however long
    OpenWindow(ExitBox, Windows.WindowFore, Windows.WindowBack, FrameDouble);
    bool took = false;
    for (int left = ExitPatienceSeconds; left > 0 && !took; --left) {
        ShowExitWait(port, left);
        for (int64_t waited = 0; waited < 1000000 && !took; waited += ExitLookMicros) {
            if (TheKeyboard().KeyPressed()) {
                ReadWholeKey();  // the key only ends the wait
                left = 0;
                break;
            }
            took = com.WaitForTransmitter(ExitLookMicros);
        }
    }
    CloseWindow();
    return took;
}

}  // namespace

void BeginExitSends() {
    exiting = true;
}

void EndExitSends() {
    exiting = false;
    givenUp = {false, false};
}

bool TakesNothing(Port port) {
    return exiting && givenUp[port];
}

void SendToTnc(Port port, std::string_view text) {
    if (TakesNothing(port)) return;
    ComPort& com = Com(port);
    for (char c : text) {
        if (!com.WaitForTransmitter() && !(exiting && WaitAtExit(port, com))) {
            if (exiting)
                givenUp[port] = true;
            else
                ShowTimeout(port);
            return;
        }
        com.Transmit(static_cast<uint8_t>(c));
    }
    // The pause a caller makes after a send counts from the moment its last character has left
    // the wire, not from when it was handed to the transmitter.
    if (!text.empty() && !com.WaitForTransmitter() && exiting && !WaitAtExit(port, com))
        givenUp[port] = true;
}

void SendToActivePort(std::string_view text) {
    SendToTnc(Serial.ActivePort, text);
}

bool TakeTransmitTimeout() {
    bool timedOut = transmitTimedOut;
    transmitTimedOut = false;
    return timedOut;
}

void FlushReceive() {
    int64_t begun = TheClock().Micros();
    auto chattering = [&] { return TheClock().Micros() - begun < LongestChatterMicros; };
    uint8_t dropped = 0;
    do {
        // The line is not read through the pause: the TNC's chatter piles up unseen, and a TNC
        // that keeps talking is held back by the line while the ring is thrown away.
        while (chattering() && TakeUnshown(dropped)) Delay(DropPauseMillis, false);
        Delay(QuietMillis);
    } while (chattering() && ComCharReady());
}

bool WaitForPrompt() {
    // The prompt's colon is its end.
    return WaitForPromptThrough([](uint8_t c, void*) { return c == CommandPrompt.back(); },
                                nullptr);
}

bool WaitForPromptThrough(bool (*take)(uint8_t c, void* context), void* context) {
    Port port = Serial.ActivePort;
    // A port no device could be opened for has no TNC to wait for.
    if (!Host().lines[port]) return false;
    int64_t start = TheClock().Micros();
    const int64_t begun = start;
    bool shown = false;
    for (;;) {
        uint8_t c = 0;
        if (TakeUnshown(c)) {
            if (take(c, context)) return true;
            // A TNC that is still sending is not stuck: the patience starts again.
            if (!shown) start = TheClock().Micros();
            continue;
        }
        // A TNC that talks on and on without a colon is waited for that long before a key
        // may end the wait, the offer or not.
        bool chattered = TheClock().Micros() - begun >= LongestChatterMicros;
        if ((shown || chattered) && TheKeyboard().KeyPressed()) {
            ReadWholeKey();  // the key only ends the wait
            return false;
        }
        int64_t waited = TheClock().Micros() - start;
        if (!shown && waited >= PromptPatienceMicros) {
            ShowPromptWait(port);
            shown = true;
            continue;
        }
        WaitForEvents(shown ? 1000000 : PromptPatienceMicros - waited);
    }
}
