// src/serial/command_channel.cpp — commands and text to the TNC, and the prompt exchange
#include "serial/command_channel.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "base/state.h"
#include "base/text_windows.h"
#include "host/hardware.h"
#include "host/host.h"
#include "host/idle.h"
#include "serial/com_driver.h"

namespace {

// A transmitter that takes nothing for this long gives up the text: a TNC that has stopped
// reading (flow stopped, hung).
constexpr int64_t TransmitTimeoutMicros = 1000000;
// Meanwhile the program sleeps, looking again this often: a TNC that reads again is served
// within a few milliseconds, and a stuck one costs a few hundred wake-ups a second.
constexpr int64_t TransmitterLookMicros = 5000;
constexpr uint8_t TransmitterEmpty = 0x20;
constexpr int QuietMillis = 75;
constexpr int DropPauseMillis = 2;
constexpr int PacketEscapeMillis = 200;
constexpr int64_t PromptPatienceMicros = 2000000;
// A TNC that never stops talking would hold a flush or a prompt wait for ever, the keyboard
// unread: after this long the flush gives up and a key ends the prompt wait.
constexpr int64_t LongestChatterMicros = 10000000;

int transmitTimeouts = 0;

void ShowTimeout(int port) {
    char line[32];
    std::snprintf(line, sizeof line, "\r\nTimeout on COM%d\r\n", port);
    WriteInWindow(line);
    ++transmitTimeouts;
}

// Whether the transmitter takes a byte within the time-out; what is received meanwhile keeps
// coming into the ring. A line known to be gone takes nothing: no time is spent on it.
bool TransmitterReady(int port, const ComRegisters& r) {
    int64_t deadline = TheClock().Micros() + TransmitTimeoutMicros;
    for (;;) {
        if (!LinePresent(port)) return false;
        if (PortIn(r.LineStatus) & TransmitterEmpty) return true;
        int64_t left = deadline - TheClock().Micros();
        if (left <= 0) return false;
        WaitForEvents(std::min(left, TransmitterLookMicros));
    }
}

// Tells the operator that the TNC has not answered, and where it is expected.
void ShowPromptWait(int port) {
    char line[160];
    const char* device = Host().lineNames[port == 2 ? 2 : 1];
    if (device && *device)
        std::snprintf(line, sizeof line,
                      "\r\nWaiting for the TNC's prompt on COM%d (%.80s) - a key stops waiting\r\n",
                      port, device);
    else
        std::snprintf(line, sizeof line,
                      "\r\nWaiting for the TNC's prompt on COM%d - a key stops waiting\r\n", port);
    WriteInWindow(line);
}

}  // namespace

void SendToTnc(int port, std::string_view text) {
    const ComRegisters& r = ComRegs(port);
    for (char c : text) {
        if (!TransmitterReady(port, r)) {
            ShowTimeout(port);
            return;
        }
        DisableInterrupts();
        PortOut(r.LineControl, PortIn(r.LineControl) & 0x7F);
        PortOut(r.TransmitHolding, static_cast<uint8_t>(c));
        EnableInterrupts();
    }
    // The pause a caller makes after a send counts from the moment its last character has left
    // the wire, not from when it was handed to the transmitter.
    if (!text.empty()) TransmitterReady(port, r);
}

int TransmitTimeouts() {
    return transmitTimeouts;
}

void FlushReceive() {
    int64_t begun = TheClock().Micros();
    auto chattering = [&] { return TheClock().Micros() - begun < LongestChatterMicros; };
    uint8_t dropped = 0;
    do {
        while (chattering() && ComTakeChar(State.ActivePort, dropped)) {
            // Interrupts stay off through the pause: the TNC's chatter piles up unseen.
            DisableInterrupts();
            Delay(DropPauseMillis);
            EnableInterrupts();
        }
        Delay(QuietMillis);
    } while (chattering() && ComCharReady());
}

bool WaitForPrompt() {
    return WaitForPromptThrough([](uint8_t c, void*) { return c == ':'; }, nullptr);
}

bool WaitForPromptThrough(bool (*take)(uint8_t c, void* context), void* context) {
    int port = State.ActivePort;
    int64_t start = TheClock().Micros();
    const int64_t begun = start;
    bool shown = false;
    for (;;) {
        uint8_t c = 0;
        if (ComTakeChar(port, c)) {
            if (take(c, context)) return true;
            // A TNC that is still sending is not stuck: the patience starts again.
            if (!shown) start = TheClock().Micros();
            continue;
        }
        // A TNC that talks on and on without a colon is waited for that long before a key
        // may end the wait, the offer or not.
        bool chattered = TheClock().Micros() - begun >= LongestChatterMicros;
        if ((shown || chattered) && TheKeyboard().KeyPressed()) {
            // The key only ends the wait: an extended key goes with its scan code.
            if (TheKeyboard().ReadKey() == 0) TheKeyboard().ReadKey();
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

void ForceCommandMode() {
    int port = State.ActivePort;
    if (IsPacketMode()) {
        SendToTnc(port, "\x03");
        Delay(PacketEscapeMillis);
        return;
    }
    FlushReceive();
    SendToTnc(port, "\x03X");
    WaitForPrompt();
}
