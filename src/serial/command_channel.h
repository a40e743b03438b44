// src/serial/command_channel.h — commands and text to the TNC, and the prompt exchange
#pragma once

#include <cstdint>
#include <string_view>

#include "host/port.h"

// A transmitter that takes nothing for about a second, or a line known to be gone, ends the text
// with "Timeout on COM" and the port at the cursor; the next text tries again.
void SendToTnc(Port port, std::string_view text);
// The same, to the TNC on the active port: every feature sends there.
void SendToActivePort(std::string_view text);
// While the exit's lines go out (from Begin to End): a line that takes nothing is waited on a
// few seconds more with a window saying so, a key ending the wait at once; once it has timed
// out, nothing more is sent to it and nothing waits on it.
void BeginExitSends();
void EndExitSends();
// Whether the exit has given the port's line up.
bool TakesNothing(Port port);
// Whether a text has ended so since the last call, which forgets it: a caller sees from it that
// the TNC is not taking what it sends.
bool TakeTransmitTimeout();
void FlushReceive();  // discards until the line has been quiet for 75 ms
// Discards until a ":" has been read. After 2 s in which nothing came a line says what is
// awaited, and from then on a key (taken) ends the wait: false. A port without a device (none
// could be opened) is not waited on: false at once.
bool WaitForPrompt();
// The same wait, handing each character read to take until take says the prompt is complete.
bool WaitForPromptThrough(bool (*take)(uint8_t c, void* context), void* context);
