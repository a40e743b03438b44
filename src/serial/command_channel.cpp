// src/serial/command_channel.cpp — commands and text to the TNC, and the prompt exchange
#include "serial/command_channel.h"

#include <cstdint>
#include <cstdio>

#include "core/main_loop.h"
#include "core/state.h"
#include "host/host.h"
#include "host/idle.h"
#include "serial/com_driver.h"
#include "serial/hardware.h"

namespace {

constexpr int32_t TransmitterReads = 65535;
constexpr uint8_t TransmitterEmpty = 0x20;
constexpr int QuietMillis = 75;
constexpr int DropPauseMillis = 2;
constexpr int PacketEscapeMillis = 200;
constexpr int64_t PromptPatienceMicros = 2000000;
// A TNC that never stops talking would hold a flush or a prompt wait for ever, the keyboard
// unread: after this long the flush gives up and a key ends the prompt wait.
constexpr int64_t LongestChatterMicros = 10000000;

bool RingHoldsCharacter(const SerialPortState& p) {
    DisableInterrupts();
    bool holds = p.RingHead != p.RingTail;
    EnableInterrupts();
    return holds;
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
        bool empty = false;
        for (int32_t reads = 0; reads < TransmitterReads && !empty; ++reads)
            empty = (PortIn(r.LineStatus) & TransmitterEmpty) != 0;
        if (!empty) {
            char line[32];
            std::snprintf(line, sizeof line, "\r\nTimeout on COM%d\r\n", port);
            WriteInWindow(line);
            return;
        }
        DisableInterrupts();
        PortOut(r.LineControl, PortIn(r.LineControl) & 0x7F);
        PortOut(r.TransmitHolding, static_cast<uint8_t>(c));
        EnableInterrupts();
    }
    // The pause a caller makes after a send counts from the moment its last character has left
    // the wire, not from when it was handed to the transmitter.
    for (int32_t reads = 0; reads < TransmitterReads; ++reads)
        if (PortIn(r.LineStatus) & TransmitterEmpty) break;
}

void FlushReceive() {
    SerialPortState& p = State.Ports[State.ActivePort == 2 ? 2 : 1];
    int64_t begun = TheClock().Micros();
    auto chattering = [&] {
        return RingHoldsCharacter(p) && TheClock().Micros() - begun < LongestChatterMicros;
    };
    do {
        while (chattering()) {
            // Interrupts stay off through the pause: the TNC's chatter piles up unseen.
            DisableInterrupts();
            p.RingHead = static_cast<uint16_t>((p.RingHead + 1) % RingSize);
            Delay(DropPauseMillis);
            EnableInterrupts();
        }
        Delay(QuietMillis);
    } while (chattering());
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
