// src/aids/calls.cpp — call entry, SELCAL and the call list
#include "aids/calls.h"

// Filled in as the feature lands; until then the key or check does nothing.
void EnterCall() {}
void DeriveSelcal() {}
