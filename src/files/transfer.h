// src/files/transfer.h — text file sending and ASCII transfer
#pragma once

void SendTextFile();
void TransferAsciiFile();
