// src/aids/link_events.h — reactions to link events
#pragma once

#include <string_view>

void MakeFirstCall();
// Reads the receive stream until the target has arrived on a complete line, or a disconnect, a
// failed connect or a key ends the wait; sets TextFound.
void WaitForText(std::string_view target);
// One received character, shown by the rule, or none when a key is waiting first; sets
// CharReady.
struct ReceiveRule;
char WaitCharOrKey(const ReceiveRule& rule);
void Listen();
