// src/editor/editor.cpp — the full-screen text editor
#include "editor/editor.h"

// Filled in as the feature lands; until then the key or check does nothing.
void RunEditor() {}
