// src/core/status_line.h — the status fields of rows 1 and 23, as the features' state stands
#pragma once

// They only show: the state they read is changed by the features that own it.
void DrawStatusLine();  // every field that depends on the mode, the invert field among them
void DrawInvert();      // the invert field
void DrawMsgField();    // the message field
