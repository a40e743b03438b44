// src/core/dispatch.cpp — every key the operator presses: to the TNC, or to its action
#include "core/dispatch.h"

#include <cstdio>
#include <cstdlib>

#include "aids/calls.h"
#include "aids/cq.h"
#include "aids/link_events.h"
#include "aids/message_files.h"
#include "aids/message_sending.h"
#include "core/main_loop.h"
#include "core/review.h"
#include "core/screen_layout.h"
#include "core/shell.h"
#include "core/state.h"
#include "editor/editor.h"
#include "files/capture.h"
#include "files/mail.h"
#include "files/scripts.h"
#include "files/transfer.h"
#include "host/host.h"
#include "screen/console.h"
#include "screen/window_kit.h"
#include "serial/command_channel.h"
#include "serial/port_dialog.h"
#include "tnc/menus.h"
#include "tnc/modes.h"
#include "tnc/packet_options.h"
#include "tnc/speed.h"

namespace {

constexpr char FormFeed = 0x0C;
constexpr char CarriageReturn = 0x0D;

void Send(std::string_view text) {
    SendToTnc(State.ActivePort, text);
}

bool IsRtty() {
    return State.ModeName == Mode::Rtty;
}
bool IsCw() {
    return State.ModeName == Mode::Cw;
}

void BlankReceiveWindow() {
    Blank(ReceiveWindow);
}

void ClearReceiveScreen() {
    GetCursor(State.SavedCursorX, State.SavedCursorY);
    BlankReceiveWindow();
    State.RxCursorX = ReceiveWindow.left;
    State.RxCursorY = ReceiveWindow.top;
    SetCursor(State.SavedCursorX, State.SavedCursorY);
}

void SwitchPort() {
    int other = State.ActivePort == 1 ? 2 : 1;
    bool available = other <= State.PortCount;
    if (available) State.ActivePort = static_cast<uint8_t>(other);
    char line[32];
    std::snprintf(line, sizeof line, "\r\nCOM%d%s\r\n", other, available ? "" : " not available");
    WriteInWindow(line);
}

// Flips a TNC setting of the data modes: command mode, the command, back into the mode.
void SendModeSetting(bool on, std::string_view onCommand, std::string_view offCommand) {
    ForceCommandMode();
    Send(on ? onCommand : offCommand);
    ReenterMode();
}

void PlainKey(char c) {
    Send(std::string_view(&c, 1));
    if (!State.LocalEcho) return;
    if (c == FormFeed)
        BlankReceiveWindow();
    else if (c == CarriageReturn)
        ConsoleNewLine();
    else
        ConsoleWrite(c);
}

// The flags that tell an action how it was called are on only while it runs.
void WhileOn(bool& flag, void (*action)()) {
    flag = true;
    action();
    flag = false;
}

void SendScanCode(uint8_t scanCode) {
    char c = static_cast<char>(scanCode);
    Send(std::string_view(&c, 1));
}

}  // namespace

void DispatchKey() {
    Keyboard& keys = TheKeyboard();
    char c = static_cast<char>(keys.ReadKey());
    if (c == 0 && keys.KeyPressed())
        DispatchExtendedKey(keys.ReadKey());
    else
        PlainKey(c);
}

void DispatchExtendedKey(uint8_t scanCode) {
    switch (scanCode) {
        case 0x3B:
            HelpScreen();
            break;
        case 0x3C:
            ModeMenu();
            break;
        case 0x3D:
            SendBrag();
            break;
        case 0x3E:
            SendCalls();
            break;
        case 0x3F:
            EnterCall();
            break;
        case 0x40:
            CallCq();
            break;
        case 0x41:  // F7: invert mark and space
            if (!HasTones(State.ModeName)) break;
            State.Inverted = !State.Inverted;
            Send("\x03I");
            ShowInvert();
            break;
        case 0x42:
            ModeAction(ModeActionCode::Receive);
            break;
        case 0x43:
            ModeAction(ModeActionCode::DelayReceive);
            break;
        case 0x44:
            ModeAction(ModeActionCode::Transmit);
            break;
        case 0x5E:
            EditTextFile();
            break;
        case 0x5F:
            WhileOn(State.EditExisting, EditTextFile);
            break;
        case 0x60:
            SendTextFile();
            break;
        case 0x61:
            ToggleMailCapture();
            break;
        case 0x62:
            if (!IsPacketMode()) break;
            WhileOn(State.AsciiDownload, TransferAsciiFile);
            break;
        case 0x63:
            if (!IsPacketMode()) break;
            WhileOn(State.AsciiUpload, TransferAsciiFile);
            break;
        case 0x64:
            RunScript();
            break;
        case 0x65:
            ClearReceiveScreen();
            break;
        case 0x67:
            RunShell();
            break;
        case 0x68:
            ToggleCapture();
            break;
        case 0x6B:
            MakeFirstCall();
            break;
        case 0x1E:
            if (IsPacketMode()) ToggleAutoCapture();
            break;
        case 0x30:
            if (IsPacketMode()) ToggleBeacon();
            break;
        case 0x2E:
            SwitchPort();
            break;
        case 0x20:  // Alt-D: the DX flag
            State.DxFlag = !State.DxFlag;
            WriteStatusAt(DxField, State.DxFlag ? "[DX]" : "    ");
            break;
        case 0x12:
            State.LocalEcho = !State.LocalEcho;
            break;
        case 0x21:
            ForceCommandMode();
            break;
        case 0x22:
            LoadMessageFile();
            break;
        case 0x23:
            if (IsPacketMode()) ShowHeardList();
            break;
        case 0x17:
            ModeAction(ModeActionCode::VhfPacket);
            break;
        case 0x24:  // Alt-J: low tones; the flag flips first so that the command matches it
            if (!HasTones(State.ModeName)) break;
            State.LowTone = !State.LowTone;
            SendModeSetting(State.LowTone, "LO ON\r", "LO OFF\r");
            break;
        case 0x25:
            WhileOn(State.EditingMsgFile, EditMessageFile);
            break;
        case 0x26:
            if (IsCw()) Send("\x03L");
            break;
        case 0x32:
            MakeMessageFile();
            break;
        case 0x31:
            ResetSerialNumber();
            break;
        case 0x18:  // Alt-O: RTTY unshift on space
            if (!IsRtty()) break;
            State.Usos = !State.Usos;
            SendModeSetting(State.Usos, "USO ON\r", "USO OFF\r");
            break;
        case 0x19:
            TogglePrinterEcho();
            break;
        case 0x13:
            if (IsPacketMode()) MonitorMenu();
            break;
        case 0x1F:
            PortDialog(State.ActivePort);
            break;
        case 0x14:
            if (IsPacketMode()) ToggleTimeStamp();
            break;
        case 0x16:
            if (IsCw()) Send("\x03U");
            break;
        case 0x2D:
            State.QuitRequested = true;
            break;
        case 0x49:
            ScreenReview();
            break;
        case 0x4D:
            StepSpeed(SpeedStep::Faster);
            break;
        case 0x4B:
            StepSpeed(SpeedStep::Slower);
            break;
        case 0x48:
            StepSpeed(SpeedStep::Shift);
            break;
        case 0x4F:
            SendOver();
            break;
        default:
            if (scanCode >= 0x78 && scanCode <= 0x80)
                SendMessage(scanCode - 0x77);
            else
                SendScanCode(scanCode);
            break;
    }
}
