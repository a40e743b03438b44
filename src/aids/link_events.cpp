// src/aids/link_events.cpp — reactions to link events: the first call and the listen for an
// answer to a CQ
#include "aids/link_events.h"

#include "aids/aid_state.h"
#include "aids/calls.h"
#include "aids/listen_timer.h"
#include "aids/on_air.h"
#include "base/beep.h"
#include "base/screen_layout.h"
#include "base/station.h"
#include "base/text_windows.h"
#include "base/window_state.h"
#include "files/capture.h"
#include "files/file_state.h"
#include "files/reply_wait.h"
#include "host/host.h"
#include "host/idle.h"
#include "screen/console.h"
#include "screen/window_kit.h"
#include "serial/com_driver.h"
#include "serial/receive_step.h"
#include "text/kam_texts.h"
#include "tnc/modes.h"
#include "tnc/tnc_state.h"

namespace {

constexpr std::size_t ListenTextKeep = 200;  // past this the oldest 99 characters give way
constexpr std::size_t ListenTextDrop = 99;
constexpr std::size_t CallWindow = 16;       // characters behind " DE " that can hold the call
constexpr int64_t ListenPollMicros = 55000;  // one tick: the countdown never lags behind

// The listen for an answer to a CQ: shown only.
constexpr ReceiveRule ListenReceive{};

void CallOnHf() {
    std::string_view their = Aids.TheirCall, my = Station.MyCall;
    ModeAction(ModeActionCode::Transmit);
    if (Tnc.ModeName == Mode::Rtty)
        SendJoined({" ", their, " ", their, "  ", their, " ", their, " DE ", my, " ", my, " ", my,
                    " K K K "});
    else
        SendJoined({" ", their, "  ", their, " ", their, " DE ", my, " ", my, " ", my, " K "});
    ModeAction(ModeActionCode::DelayReceive);
}

void ConnectOnPacket() {
    LeaveAutoCapture();
    SetCursor(Windows.TxCursorX, Windows.TxCursorY);
    WriteInWindow("C ");
    WriteLineInWindow(Aids.TheirCall);
    SetCursor(Windows.RxCursorX, Windows.RxCursorY);
    SendJoined({"C ", Aids.TheirCall, "\r"});
    WaitEnd end = WaitForText(ConnectedText);
    SetCursor(Windows.TxCursorX, Windows.TxCursorY);
    if (end == WaitEnd::Found && Files.AutoCapture) BeginAutoCapture();
}

bool IsCallCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '/';
}

// The caller's call of an answer: the own call, " DE " (more blanks may stand before it) and
// the caller's call behind it, taken once it is complete: a blank or a line end has followed it,
// or the characters that can hold it have all arrived. The own call counts only as a whole
// call, not as the end of another. Only the characters a call sign can hold are kept, so that
// nothing from the air reaches the TNC as a command when the call is sent later.
bool TakeCaller(std::string_view heard, std::string_view myCall, Text<40>& call) {
    for (std::size_t at = heard.find(myCall); at != std::string_view::npos;
         at = heard.find(myCall, at + 1)) {
        if (at > 0 && IsCallCharacter(heard[at - 1])) continue;
        std::string_view rest = heard.substr(at + myCall.size());
        std::size_t de = rest.find_first_not_of(' ');
        if (de == 0 || de == std::string_view::npos || !rest.substr(de).starts_with("DE "))
            continue;
        std::string_view after = rest.substr(de + 3);
        std::string_view window = after.substr(0, CallWindow);
        std::size_t start = window.find_first_not_of(' ');
        bool complete = after.size() >= CallWindow ||
                        (start != std::string_view::npos &&
                         after.find_first_of(" \r\n", start) != std::string_view::npos);
        if (!complete) return false;
        call.clear();
        if (start == std::string_view::npos) return true;
        for (char c : window.substr(start)) {
            if (!IsCallCharacter(c)) break;
            call.push(c);
        }
        return true;
    }
    return false;
}

void ShowListening(std::string_view text) {
    WriteStatusAt(CallField, text);
}

}  // namespace

void MakeFirstCall() {
    Mode mode = Tnc.ModeName;
    if (mode == Mode::Rtty || mode == Mode::Cw) {
        CallOnHf();
    } else if (mode == Mode::AmtorArq) {
        SendJoined({TncDirective(Directive::Leave), "AMTOR ", Aids.TheirSelcal, "\r"});
    } else if (IsPacket(mode)) {
        ConnectOnPacket();
    }
}

void Listen() {
    ShowListening(" LISTENING   ");
    KeepInWindow(TextWindow::Receive);
    Text<255> heard;
    uint32_t timer = 0;
    StartTimer(timer);
    for (;;) {
        ShowCountdown(timer);
        char c = 0;
        bool took = TakeReceived(ListenReceive, c);
        if (took) {
            heard.push(c);
            if (heard.size() > ListenTextKeep) heard = heard.view().substr(ListenTextDrop);
            Text<40> caller;
            if (TakeCaller(heard, Station.MyCall, caller)) {
                // An answered CQ ends the cycle: the caller's call stays until the operator
                // changes it, and the next "over" names the caller.
                Aids.AutoCqListen = false;
                Aids.AutoCqActive = false;
                Aids.AutoCqCount = 0;
                Aids.TheirCall = caller;
                DeriveSelcal();
                ShowCallField(Aids.TheirCall);
                Beep();
                return;
            }
        }
        if (TimedOut(timer, Station.ListenTime) || TheKeyboard().KeyPressed()) break;
        if (!took) WaitForEvents(ListenPollMicros);
    }
    ShowListening("               ");
    Beep();
    if (TheKeyboard().KeyPressed()) {
        // The key ends the whole cycle; the main loop handles it next.
        Aids.AutoCqListen = false;
        if (Aids.AutoCqActive) {
            Aids.AutoCqCount = 0;
            Aids.AutoCqActive = false;
        }
    }
}
