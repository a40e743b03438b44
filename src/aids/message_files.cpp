// src/aids/message_files.cpp — message files
#include "aids/message_files.h"

// Filled in as the feature lands; until then the key or check does nothing.
void LoadMessageFile() {}
void EditMessageFile() {}
void MakeMessageFile() {}
