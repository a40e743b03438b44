// src/files/transfer.h — text file sending and ASCII transfer
#pragma once

void SendTextFile();
// Which way an ASCII transfer goes: Ctrl-F5 downloads, Ctrl-F6 uploads.
enum class AsciiTransfer { Download, Upload };
void TransferAsciiFile(AsciiTransfer direction);
