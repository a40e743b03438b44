// src/serial/command_channel.h — commands and text to the TNC, and the prompt exchange
#pragma once

#include <string_view>

void SendToTnc(int port, std::string_view text);
void FlushReceive();      // discards until the line has been quiet for 75 ms
void WaitForPrompt();     // discards until a ":" has been read
void ForceCommandMode();  // by the rule for the current mode
