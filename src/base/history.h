// src/base/history.h — the receive history, the last 90 lines of received text
#pragma once

// The receive history as the main loop keeps it: a character joins the line being filled (what
// passes 80 characters is dropped); after a carriage return the next line is filled, and past
// line 90 the oldest line goes. The operations that read the receive stream themselves use them
// too.
void AppendToHistory(char c);
void AdvanceHistoryLine();
