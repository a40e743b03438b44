// src/tnc/tnc_state.cpp — the mode the TNC is in and its settings in each mode
#include "tnc/tnc_state.h"

#include "tnc/tnc_notices.h"

TncState Tnc;

void StartTnc() {
    Tnc = TncState{};
    ForgetTncFollowers();
}
