// src/files/reply_wait.cpp — the waits for a reply from the TNC or the station behind it
#include "files/reply_wait.h"

#include <optional>

#include "base/history.h"
#include "files/capture.h"
#include "files/file_state.h"
#include "files/mail.h"
#include "host/host.h"
#include "host/idle.h"
#include "serial/receive_step.h"
#include "text/control_chars.h"
#include "text/kam_texts.h"
#include "text/text_pieces.h"

namespace {

// The waits for a reply (connect, mailbox prompt, script texts) keep the history, then the
// capture file, the printer and the mail file; the window is kept after the character.
void RecordReply(char c) {
    EchoReceived(c);
    WriteMailFile(c);
}
constexpr ReceiveRule ReplyWaitReceive{.History = true, .Record = RecordReply};

}  // namespace

WaitEnd WaitForText(std::string_view target) {
    AppendToHistory(CarriageReturn);
    AdvanceHistoryLine();
    Text<255> upperTarget = UpperCase(target);
    for (;;) {
        std::optional<char> c = WaitCharOrKey(ReplyWaitReceive);
        if (!c) {
            // A key ends a script's wait however it comes; it stays for the main loop.
            Files.ScriptActive = false;
            return WaitEnd::Key;
        }
        const Text<80>& line = RxHistory.ReviewBuffer[RxHistory.ReviewLine];
        if ((Files.MailForMe || Files.ScriptActive) && line.contains(DisconnectedText)) {
            Files.MailForMe = false;
            Files.ScriptActive = false;
            return WaitEnd::Failed;
        }
        if (Files.ScriptActive && (line.contains("Failure") || line.contains("Busy "))) {
            Files.ScriptActive = false;
            return WaitEnd::Failed;
        }
        if (line.contains(target) || line.contains(upperTarget)) {
            // The line that holds the target is complete only at its carriage return.
            if (*c != CarriageReturn) continue;
            return WaitEnd::Found;
        }
        if (*c == CarriageReturn) AdvanceHistoryLine();
        if (TheKeyboard().KeyPressed()) {
            ReadWholeKey();  // the key only ends the wait
            Files.ScriptActive = false;
            return WaitEnd::Key;
        }
    }
}

std::optional<char> WaitCharOrKey(const ReceiveRule& rule) {
    for (;;) {
        char c = 0;
        if (TakeReceived(rule, c)) return c;
        if (TheKeyboard().KeyPressed()) return std::nullopt;
        WaitForEvents();
    }
}
