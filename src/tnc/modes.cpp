// src/tnc/modes.cpp — switching the TNC between its operating modes
#include "tnc/modes.h"

#include <array>
#include <optional>
#include <string_view>

#include "base/screen_layout.h"
#include "base/state.h"
#include "host/idle.h"
#include "serial/command_channel.h"
#include "tnc/command_lines.h"
#include "tnc/packet_options.h"

namespace {

constexpr int LinePauseMillis = 200;
constexpr int PacketEscapeMillis = 200;
constexpr int PacketReceiveMillis = 100;  // between the Ctrl-C that end a packet connection
constexpr const char* NoTag = "       ";

using Code = ModeActionCode;

void Send(std::string_view text) {
    SendToTnc(State.ActivePort, text);
}

int commandCount = 0;  // the lines of CommandList the action has filled

void AddCommand(std::string_view text, std::string_view tail = {}) {
    Text<80>& line = State.CommandList[commandCount++];
    line = text;
    line.append(tail);
}

std::string_view InvertCommand() {
    return State.Inverted ? "INVERT ON" : "INVERT OFF";
}

// The lines every HF keyboard mode starts with; CW has no mark and space to invert.
void AddHfPreamble(bool invert) {
    AddCommand("ECHO OFF");
    AddCommand("FLOW OFF");
    if (invert) AddCommand(InvertCommand());
    AddCommand("XMITECHO ON");
}

// "|A" puts the VHF Packet set-up on the KAM's VHF port; the HF port's "~A" comes after
// "CONOK ON" in the HF Packet set-up.
void AddPacketCommands(bool hf) {
    AddCommand("MONITOR OFF");
    AddCommand("FLOW OFF");
    AddCommand("ECHO OFF");
    AddCommand("MB ON");
    AddCommand("PACLEN 40/128");
    if (!hf) AddCommand("|A");
    AddCommand("XMITECHO OFF");
    AddCommand("MALL ON");
    AddCommand("MBEACON ON");
    AddCommand("MRESP ON");
    AddCommand("MCON OFF");
    if (hf) {
        AddCommand("CONOK ON");
        AddCommand("~A");
    }
    AddCommand(State.ShuttingDown && !hf ? "MONITOR OFF" : "MONITOR ON");
}

void FillCommandList(Code code) {
    switch (code) {
        case Code::Rtty:
            AddHfPreamble(true);
            AddCommand("DIDDLE ON");
            AddCommand("SH ", State.RttyShift);
            AddCommand(State.Usos ? "USOS ON" : "USOS OFF");
            AddCommand("RTTY ", State.RttySpeed);
            break;
        case Code::AmtorFec:
        case Code::AmtorArq:
            // The KAM keeps one shift for all its tone modes: the AMTOR modes set theirs, or
            // they would run on the one the last mode left and the status line would not say so.
            AddHfPreamble(true);
            AddCommand("SH ", State.AmtorShift);
            AddCommand(code == Code::AmtorFec ? "LAMTOR" : "AMTOR");
            break;
        case Code::Ascii:
            AddHfPreamble(true);
            AddCommand("SH ", State.AsciiShift);
            AddCommand("ASCII ", State.AsciiSpeed);
            break;
        case Code::Cw:
            AddHfPreamble(false);
            AddCommand("CW ", State.CwSpeed);
            break;
        case Code::VhfPacket:
        case Code::HfPacket:
            AddPacketCommands(code == Code::HfPacket);
            break;
        case Code::Receive:
            AddCommand(IsPacketMode() ? "\x03"
                                        "Disconnect"
                                      : "\x03R");
            break;
        case Code::Navtex:
            AddCommand("NAVMSG ALL");
            AddCommand("NAVTEX");
            break;
        case Code::Transmit:
            AddCommand("\x03T");
            break;
        case Code::DelayReceive:
            AddCommand(
                "\x03"
                "E");
            break;
    }
}

void PrepareReceive() {
    if (!IsPacketMode()) {
        Send("\x18");
    } else {
        State.AutoCaptureActive = false;
        Send("\x03");
        Delay(PacketReceiveMillis);
        Send("\x03");
        Delay(PacketReceiveMillis);
    }
    if (State.AutoCqListen) {
        WriteStatusAt(CallField, "               ");
        State.AutoCqCount = 0;
        State.AutoCqListen = false;
    }
    if (State.AutoCqActive) {
        State.AutoCqCount = 0;
        State.AutoCqActive = false;
    }
    State.TxRxState = TxRx::Receive;
    ShowStatusLine();
}

// Names, flags and status texts change before a line is sent; false when the action ends here.
bool Prepare(Code code) {
    if (std::optional<Mode> mode = ModeSetUpBy(code)) {
        State.TxRxState = TxRx::Receive;  // the TNC enters every mode receiving
        State.ModeName = *mode;
        State.StatusTag = IsPacket(*mode) ? State.MonitorLabel : NoTag;
    } else if (code == Code::Receive) {
        PrepareReceive();
        return true;
    } else if (code == Code::Transmit) {
        // Packet has no transmitter to switch: in converse the TNC sends what is typed, and
        // the status line stays as it is.
        if (IsPacketMode()) {
            Send("CONV\r");
            return false;
        }
        State.TxRxState = TxRx::Transmit;
    } else if (code == Code::DelayReceive) {
        State.TxRxState = TxRx::Receive;
        if (State.AutoCqActive) State.TheirCall = " ";
    } else {
        return false;
    }
    ShowStatusLine();
    return true;
}

// Out of the mode the TNC is in, to its command prompt.
void LeaveTncMode() {
    if (State.TncMode && IsPacket(*State.TncMode)) {
        Send("\x03");
        Delay(PacketEscapeMillis);
    } else {
        Send("\x03X\r");
    }
}

char MonitorChoice() {
    const auto& label = State.MonitorLabel;
    if (label == "[CQ/BE]") return '2';
    if (label == "[TRAFC]") return '3';
    if (label == "[MYSLF]") return '4';
    return '1';
}

}  // namespace

void ModeAction(ModeActionCode code) {
    for (Text<80>& line : State.CommandList) line.clear();
    commandCount = 0;
    // The switches between transmit and receive are directives inside the mode that the TNC
    // does not answer: a flush there would only throw away what comes off the air, the echo
    // of the own CQ that the listen for an answer waits for among it.
    if (code != Code::Transmit && code != Code::DelayReceive) FlushReceive();
    if (!Prepare(code)) return;
    FillCommandList(code);
    // Only a change of mode leaves the one the TNC is in; receive and transmit switch within it.
    bool changesMode = ModeSetUpBy(code).has_value();
    if (changesMode) LeaveTncMode();

    std::array<std::string_view, CommandListLines> lines;
    for (int i = 0; i < commandCount; ++i) lines[i] = State.CommandList[i].view();
    SendCommandLines(lines.data(), commandCount, LinePauseMillis);

    if (changesMode && IsPacketMode()) SetMonitorFilter(MonitorChoice());
    ShowMsgField();
    State.TncMode = State.ModeName;
}

void ReenterMode() {
    if (!State.TncMode) return;
    const ModeTraits& mode = Traits(*State.TncMode);
    if (mode.keyboard) ModeAction(mode.setUp);
}
