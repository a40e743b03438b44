// src/files/reply_wait.h — the waits for a reply from the TNC or the station behind it
#pragma once

#include <optional>
#include <string_view>

// How a wait for a reply ended. Found: the target arrived on a complete line. Failed: a
// disconnect while mail is picked up or a script runs, or a failed or busy connect in a script.
// Key: a key was pressed. Only Found confirms the wait.
enum class WaitEnd { Found, Failed, Key };
// Reads the receive stream until the target has arrived on a complete line, or a disconnect, a
// failed connect or a key ends the wait.
WaitEnd WaitForText(std::string_view target);
// One received character, shown by the rule, or none when a key is waiting first.
struct ReceiveRule;
std::optional<char> WaitCharOrKey(const ReceiveRule& rule);
