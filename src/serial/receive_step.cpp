// src/serial/receive_step.cpp — one character from the active port's ring to the screen
#include "serial/receive_step.h"

#include <cstdint>

#include "base/history.h"
#include "base/screen_layout.h"
#include "base/text_windows.h"
#include "screen/console.h"
#include "serial/com_driver.h"
#include "serial/serial_state.h"
#include "text/control_chars.h"

bool TakeReceived(const ReceiveRule& rule, char& c) {
    uint8_t byte = 0;
    if (!ComTakeChar(Number(Serial.ActivePort), byte)) return false;
    c = static_cast<char>(byte);
    if (c == FormFeed && rule.FormFeedClears) {
        Blank(ReceiveWindow);
        return true;
    }
    if (rule.KeepFirst) KeepInWindow(TextWindow::Receive);
    ConsoleWrite(c);
    if (!rule.KeepFirst) KeepInWindow(TextWindow::Receive);
    if (rule.History) AppendToHistory(c);
    if (rule.Check) rule.Check(c);
    if (rule.Record) rule.Record(c);
    return true;
}
