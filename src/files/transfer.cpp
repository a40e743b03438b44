// src/files/transfer.cpp — text file sending and ASCII transfer
#include "files/transfer.h"

// Filled in as the feature lands; until then the key or check does nothing.
void SendTextFile() {}
void TransferAsciiFile() {}
