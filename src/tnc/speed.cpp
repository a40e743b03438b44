// src/tnc/speed.cpp — stepping speed and shift
#include "tnc/speed.h"

// Filled in as the feature lands; until then the key or check does nothing.
void StepSpeed(char) {}
