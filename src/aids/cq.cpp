// src/aids/cq.cpp — CQ, auto-CQ and call sending
#include "aids/cq.h"

// Filled in as the feature lands; until then the key or check does nothing.
void CallCq() {}
void SendCalls() {}
void SendOver() {}
void CheckCqEnd() {}
