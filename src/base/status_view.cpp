// src/base/status_view.cpp — how a feature has the status line show what it has changed
#include "base/status_view.h"

namespace {

StatusView shown{};

void Show(void (*draw)()) {
    if (draw) draw();
}

}  // namespace

void SetStatusView(const StatusView& view) {
    shown = view;
}

void ShowStatusLine() {
    Show(shown.statusLine);
}

void ShowInvert() {
    Show(shown.invert);
}

void ShowMsgField() {
    Show(shown.msgField);
}
