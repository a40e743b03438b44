// src/log/worked_mark.h — DUPE or WKD n for their call, on the status box's lower edge
#pragma once

#include <string>
#include <string_view>

#include "log/log_book.h"

// What the log knows of the call on the entry's band in the TNC's mode.
Worked WorkedHere(std::string_view call);
// "DUPE", "WKD 3", or empty for a new call.
std::string WorkedMarkText(const Worked& worked);
// Draws the mark for TheirCall now, on the frame under the call field, where no status field
// stands; an empty mark gives the frame its line back.
void ShowWorkedMark();
// Draws it again when TheirCall, the band or the TNC's mode has changed since it was drawn: the
// main loop's look after every key and every received text, however the call came (F5, a
// caller the auto-CQ caught, the log entry).
void FollowTheirCall();
