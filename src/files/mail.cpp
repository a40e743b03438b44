// src/files/mail.cpp — mail capture
#include "files/mail.h"

// Filled in as the feature lands; until then the key or check does nothing.
void CheckMailNotice() {}
void CloseMailFile() {}
void WriteMailFile(char) {}
