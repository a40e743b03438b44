// src/aids/cq.cpp — CQ, auto-CQ and call sending
#include "aids/cq.h"

#include <cstdio>

#include "aids/aid_state.h"
#include "aids/calls.h"
#include "aids/link_events.h"
#include "aids/on_air.h"
#include "base/beep.h"
#include "base/history.h"
#include "base/station.h"
#include "base/text_windows.h"
#include "base/window_state.h"
#include "screen/console.h"
#include "screen/window_kit.h"
#include "tnc/modes.h"
#include "tnc/tnc_state.h"

namespace {

constexpr const char* RyLine = "RYRYRYRYRYRYRYRYRYRYRYRY\r";
constexpr const char* SevenBlanks = "       \r\n";

bool ModeIs(Mode mode) {
    return Tnc.ModeName == mode;
}

// The RTTY texts also serve ASCII, and AMTOR FEC without the RY line, which a FEC receiver
// does not need to tune in.
void SendRttyCq(std::string_view cqw, bool withRyLine) {
    std::string_view my = Station.MyCall;
    if (withRyLine) {
        SendJoined({" \r\n"});
        SendJoined({RyLine});
    } else {
        SendJoined({SevenBlanks});
    }
    for (int i = 1; i < Station.CqRepeat; ++i)
        SendJoined({cqw, cqw, cqw, " DE ", my, " ", my, " ", my, "\r\n"});
    SendJoined({cqw, cqw, cqw, " DE ", my, " ", my, " ", my, " K K K \r\n"});
}

void SendArqCq(std::string_view cqw) {
    std::string_view my = Station.MyCall, selcal = Station.MySelcal;
    SendJoined({SevenBlanks});
    for (int i = 1; i < Station.CqRepeat; ++i)
        SendJoined({cqw, cqw, cqw, cqw, " DE ", my, " (", selcal, ") ", my, " (", selcal, ")\r\n"});
    SendJoined({cqw, " DE ", my, " ARQ SELCAL : (", selcal, ")  +?\r\n"});
}

void SendCwCq(std::string_view cqw) {
    std::string_view my = Station.MyCall;
    SendJoined({SevenBlanks});
    for (int i = 1; i < Station.CqRepeat; ++i)
        SendJoined({cqw, cqw, cqw, " DE ", my, " ", my, " ", my, "\r\n"});
    // No line end: the echo of " K " is what starts the listen.
    SendJoined({cqw, cqw, cqw, " DE ", my, " ", my, " ", my, " K "});
}

// The whole field is written, so that a count that started again leaves no digit of the last one.
void ShowCqCount() {
    char count[24];
    std::snprintf(count, sizeof count, "AUTO CQ: #%d", Aids.AutoCqCount);
    ShowCallField(count);
}

bool CurrentLineEndsOwnCq() {
    Text<20> end = Station.MyCall;
    end.append(" K ");
    return RxHistory.ReviewBuffer[RxHistory.ReviewLine].contains(end);
}

}  // namespace

void CallCq() {
    if (IsPacketMode()) return;
    // A receiver only: there is nothing to send and the TNC must not go to transmit.
    if (ModeIs(Mode::Navtex)) return Beep();
    if (!ModeIs(Mode::AmtorArq)) Aids.AutoCqActive = true;
    SendCq();
    if (ModeIs(Mode::AmtorArq)) return;
    if (ModeIs(Mode::Rtty) || ModeIs(Mode::Cw)) Aids.AutoCqListen = true;
    // The line that ended the previous CQ must not start the listen again: also when that CQ
    // was of a cycle that a key or F8 ended while its listen took the rest of the line.
    if (Aids.AutoCqCount > 1 || CurrentLineEndsOwnCq()) {
        int moves = 0;
        do AdvanceHistoryLine();
        while (CurrentLineEndsOwnCq() && ++moves < ReviewLines);
    }
}

void SendCq() {
    if (Aids.AutoCqActive) ++Aids.AutoCqCount;
    if (!ModeIs(Mode::AmtorArq)) ShowCqCount();
    Text<10> cqw = " CQ ";
    if (Tnc.DxFlag) cqw.append("DX");
    ModeAction(ModeActionCode::Transmit);
    if (ModeIs(Mode::Rtty) || ModeIs(Mode::Ascii))
        SendRttyCq(cqw, true);
    else if (ModeIs(Mode::AmtorFec))
        SendRttyCq(cqw, false);
    else if (ModeIs(Mode::AmtorArq))
        SendArqCq(cqw);
    else if (ModeIs(Mode::Cw))
        SendCwCq(cqw);
    ModeAction(ModeActionCode::DelayReceive);
}

void CheckCqEnd() {
    if (!Aids.AutoCqListen || !CurrentLineEndsOwnCq()) return;
    Listen();
    if (Aids.AutoCqListen) CallCq();
}

void SendCalls() {
    if (!ModeIs(Mode::Ascii) && !ModeIs(Mode::Rtty) && !ModeIs(Mode::Cw) && !ModeIs(Mode::AmtorArq))
        return;
    SendJoined({" ", Aids.TheirCall, " DE ", Station.MyCall, " "});
}

void SendOver() {
    if (ModeIs(Mode::AmtorArq)) {
        SendJoined({"+?"});
    } else if (ModeIs(Mode::Rtty) || ModeIs(Mode::Ascii) || ModeIs(Mode::Cw)) {
        SendJoined({" ", Aids.TheirCall, " DE ", Station.MyCall, " K\r"});
        ModeAction(ModeActionCode::DelayReceive);
    } else if (IsPacketMode()) {
        Text<20> over = " DE ";
        over.append(Station.MyCall);
        over.append(">>");
        SendJoined({over, "\r"});
        SetCursor(Windows.TxCursorX, Windows.TxCursorY);
        WriteLineInWindow(over);
    }
}
