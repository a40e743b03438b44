// src/serial/receive_step.h — the active port's stream to the screen, one event at a time
#pragma once

#include <cstdint>
#include <string_view>

// What a reader of the receive stream does with each character it takes and shows, where the
// readers differ: the main loop, the waits for a reply, the listen after a CQ and the ASCII
// download each have their own rule, beside the reader. The character is written at the console
// cursor (where the reader keeps the receive position) and the receive window kept in its rows.
struct ReceiveRule {
    bool KeepFirst = false;       // the window is kept before writing; otherwise after
    bool FormFeedClears = false;  // a form feed blanks the receive window and is nothing more
    bool History = false;         // appended to the history line being filled
    // The carrier is reported where its changes come in the text, and whenever it differs from
    // what was last reported of the port: the main loop's rule.
    bool Carrier = false;
    // Runs between the history and the records: the main loop's checks of the received text.
    void (*Check)(char c) = nullptr;
    // Last, the records the reader keeps of the text: the capture file, the printer, the mail
    // file, as its feature keeps them.
    void (*Record)(char c) = nullptr;
};
// Takes the active port's stream up to its next character and shows that by the rule; false
// when nothing more waits. Every reader shows a device gone away or back where it comes in the
// text ("COM1: /dev/ttyUSB0 has gone away", "... is back"), on a line of its own in the receive
// window, once no dialog covers it.
bool TakeReceived(const ReceiveRule& rule, char& c);
// The same for a reader that shows no text (the prompt wait, a flush): the character is only
// taken.
bool TakeUnshown(uint8_t& c);
// What the main loop shows once a pass beside the text: the active port's carrier when it
// differs from what was last reported of it (the first pass, a port switched to, a change
// another reader took), the device of the port that is not active gone or back, and a report a
// dialog held back.
void ShowPortChanges();
// The main loop's start: what was last reported of each port's carrier is taken to be the
// opposite of what it is now, so that the first pass reports the active port's, and a port
// switched to later its own unless it has changed meanwhile.
void ReportCarrierAnew();
// Writes a report of that kind, its line ends included, in the receive window, wherever the
// cursor is; the other lines that come and go beside the ports' (the radio's) use it too.
void WriteLineReport(std::string_view line);
