// src/base/status_view.h — how a feature has the status line show what it has changed
#pragma once

// The status line shows the state of features above base/; it is drawn by a room above them
// all, which registers here the ways it draws. A feature that has changed what a field shows
// asks for the field through these; before the screen's frame stands they show nothing.
struct StatusView {
    void (*statusLine)();  // the fields of rows 1 and 23 that depend on the mode
    void (*invert)();      // the invert field
    void (*msgField)();    // the message field
};
void SetStatusView(const StatusView& view);

void ShowStatusLine();
void ShowInvert();
void ShowMsgField();
