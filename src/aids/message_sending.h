// src/aids/message_sending.h — sending stored messages, the brag file and serial numbers
#pragma once

// Alt-1 to Alt-9: message n with its macros: "&&" their call, "#" a new serial number, "!" the
// current one again.
void SendMessage(int n);
void SendBrag();           // F3: every line of BRAG.MSG, each followed by a carriage return
void ResetSerialNumber();  // Alt-N
