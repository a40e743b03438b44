// src/aids/message_sending.h — sending stored messages, the brag file and serial numbers
#pragma once

void SendMessage(int n);
void SendBrag();
void ResetSerialNumber();
