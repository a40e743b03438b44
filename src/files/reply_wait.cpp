// src/files/reply_wait.cpp — the waits for a reply from the TNC or the station behind it
#include "files/reply_wait.h"

#include "base/common.h"
#include "base/history.h"
#include "base/state.h"
#include "files/capture.h"
#include "files/mail.h"
#include "host/host.h"
#include "host/idle.h"
#include "serial/receive_step.h"

namespace {

constexpr char CarriageReturn = 0x0D;

// The waits for a reply (connect, mailbox prompt, script texts) keep the history, then the
// capture file, the printer and the mail file; the window is kept after the character.
void RecordReply(char c) {
    EchoReceived(c);
    WriteMailFile(c);
}
constexpr ReceiveRule ReplyWaitReceive{.History = true, .Record = RecordReply};

// The key that ends a wait: an extended key goes with its scan code.
void DiscardKey() {
    Keyboard& keys = TheKeyboard();
    if (keys.ReadKey() == 0 && keys.KeyPressed()) keys.ReadKey();
}

}  // namespace

void WaitForText(std::string_view target) {
    State.TextFound = false;
    AppendToHistory(CarriageReturn);
    AdvanceHistoryLine();
    Text<255> upperTarget = UpperCase(target);
    for (;;) {
        char c = WaitCharOrKey(ReplyWaitReceive);
        if (!State.CharReady) {
            // A key ends a script's wait however it comes; it stays for the main loop.
            State.ScriptActive = false;
            return;
        }
        const Text<80>& line = State.ReviewBuffer[State.ReviewLine];
        if ((State.MailForMe || State.ScriptActive) && line.contains("*** DISCONNECTED")) {
            State.MailForMe = false;
            State.ScriptActive = false;
            State.TextFound = false;
            return;
        }
        if (State.ScriptActive && (line.contains("Failure") || line.contains("Busy "))) {
            State.TextFound = false;
            State.ScriptActive = false;
            return;
        }
        if (line.contains(target) || line.contains(upperTarget)) {
            // The line that holds the target is complete only at its carriage return.
            if (c != CarriageReturn) continue;
            State.TextFound = true;
            return;
        }
        if (c == CarriageReturn) AdvanceHistoryLine();
        if (TheKeyboard().KeyPressed()) {
            DiscardKey();
            State.TextFound = false;
            State.ScriptActive = false;
            return;
        }
    }
}

char WaitCharOrKey(const ReceiveRule& rule) {
    State.CharReady = false;
    char c = 0;
    for (;;) {
        if (TakeReceived(rule, c)) {
            State.CharReady = true;
            return c;
        }
        if (TheKeyboard().KeyPressed()) return 0;
        WaitForEvents();
    }
}
