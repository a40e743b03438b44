// src/aids/calls.h — call entry, SELCAL and the call list
#pragma once

#include <string_view>

#include "text/text.h"

// F5: asks for TheirCall; in the AMTOR modes proposes its SELCAL for confirmation, in the
// packet modes replaces the call by its connect path from CALL_LST.SYS.
void EnterCall();
// TheirSelcal from TheirCall, by the position of the call's first digit.
void DeriveSelcal();
// The SELCAL of any call by that rule: empty for a call of three characters or fewer.
Text<40> SelcalOf(std::string_view call);
// The text behind the call's key in CALL_LST.SYS, or empty when there is none.
Text<80> LookupCallList(std::string_view call);
// The call field of the status box, columns 57 to 71 of row 23: the text, blanks after it.
void ShowCallField(std::string_view text);
