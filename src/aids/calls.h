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
// The word at a column (from 1) of a row's text when it looks like a call sign: letters and
// digits, at least one of each, with / or an SSID (-7) allowed, 3 to 12 characters; empty
// otherwise. In capitals.
Text<40> CallAround(std::string_view row, int column);
// Their call as the log entry took it: TheirCall and the call field.
void TakeTheirCall(std::string_view call);
// A double click on the receive window: the word under the cell, when it looks like a call,
// becomes TheirCall as if F5 had taken it (its SELCAL in AMTOR, its path from the call list in
// packet); nothing is sent. False when the word is no call.
bool TakeCallAt(int column, int row);
// The call field of the status box, columns 57 to 71 of row 23: the text, blanks after it.
void ShowCallField(std::string_view text);
