// src/files/scripts.cpp — connect scripts
#include "files/scripts.h"

// Filled in as the feature lands; until then the key or check does nothing.
void RunScript() {}
