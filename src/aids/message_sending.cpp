// src/aids/message_sending.cpp — sending stored messages, the brag file and serial numbers
#include "aids/message_sending.h"

// Filled in as the feature lands; until then the key or check does nothing.
void SendMessage(int) {}
void SendBrag() {}
void ResetSerialNumber() {}
