// src/serial/receive_step.h — one character from the active port's ring to the screen
#pragma once

// What a reader of the receive stream does with each character it takes and shows, where the
// readers differ: the main loop, the waits for a reply, the listen after a CQ and the ASCII
// download each have their own rule, beside the reader. The character is written at the console
// cursor (where the reader keeps the receive position) and the receive window kept in its rows.
struct ReceiveRule {
    bool KeepFirst = false;       // the window is kept before writing; otherwise after
    bool FormFeedClears = false;  // a form feed blanks the receive window and is nothing more
    bool History = false;         // appended to the history line being filled
    // Runs between the history and the records: the main loop's checks of the received text.
    void (*Check)(char c) = nullptr;
    // Last, the records the reader keeps of the text: the capture file, the printer, the mail
    // file, as its feature keeps them.
    void (*Record)(char c) = nullptr;
};
// Takes the active port's next character and shows it by the rule; false when none is there.
bool TakeReceived(const ReceiveRule& rule, char& c);
