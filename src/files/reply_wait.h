// src/files/reply_wait.h — the waits for a reply from the TNC or the station behind it
#pragma once

#include <string_view>

// Reads the receive stream until the target has arrived on a complete line, or a disconnect, a
// failed connect or a key ends the wait; sets TextFound.
void WaitForText(std::string_view target);
// One received character, shown by the rule, or none when a key is waiting first; sets
// CharReady.
struct ReceiveRule;
char WaitCharOrKey(const ReceiveRule& rule);
