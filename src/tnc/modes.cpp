// src/tnc/modes.cpp — switching the TNC between its operating modes
#include "tnc/modes.h"

#include <array>
#include <string_view>

#include "core/screen_layout.h"
#include "core/state.h"
#include "host/idle.h"
#include "serial/command_channel.h"
#include "tnc/command_lines.h"
#include "tnc/packet_options.h"

namespace {

constexpr int LinePauseMillis = 200;
constexpr int PacketEscapeMillis = 200;
constexpr int PacketReceiveMillis = 100;  // between the Ctrl-C that end a packet connection
constexpr const char* NoTag = "       ";

// The modes of codes 1 to 5, and the names ReenterMode finds them by.
constexpr std::array<const char*, 5> KeyboardModes = {"RTTY", "AMTOR FEC", "AMTOR ARQ", "ASCII",
                                                      "CW"};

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

void FillCommandList(int code) {
    switch (code) {
        case 1:
            AddHfPreamble(true);
            AddCommand("DIDDLE ON");
            AddCommand("SH ", State.RttyShift);
            AddCommand(State.Usos ? "USOS ON" : "USOS OFF");
            AddCommand("RTTY ", State.RttySpeed);
            break;
        case 2:
        case 3:
            // The KAM keeps one shift for all its tone modes: the AMTOR modes set theirs, or
            // they would run on the one the last mode left and the status line would not say so.
            AddHfPreamble(true);
            AddCommand("SH ", State.AmtorShift);
            AddCommand(code == 2 ? "LAMTOR" : "AMTOR");
            break;
        case 4:
            AddHfPreamble(true);
            AddCommand("SH ", State.AsciiShift);
            AddCommand("ASCII ", State.AsciiSpeed);
            break;
        case 5:
            AddHfPreamble(false);
            AddCommand("CW ", State.CwSpeed);
            break;
        case 6:
        case 7:
            AddPacketCommands(code == 7);
            break;
        case 8:
            AddCommand(State.ModeName == "VHF Packet" || State.ModeName == "HF Packet"
                           ? "\x03"
                             "Disconnect"
                           : "\x03R");
            break;
        case 9:
            AddCommand("NAVMSG ALL");
            AddCommand("NAVTEX");
            break;
        case 10:
            AddCommand("\x03T");
            break;
        case 11:
            AddCommand(
                "\x03"
                "E");
            break;
        default:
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
        WriteStatusAt(57, 23, "               ");
        State.AutoCqCount = 0;
        State.AutoCqListen = false;
    }
    if (State.AutoCqActive) {
        State.AutoCqCount = 0;
        State.AutoCqActive = false;
    }
    State.TxRxState = "Receive";
    ShowStatusLine();
}

// Codes 8, 10 and 11 switch between receive and transmit; the others change the mode.
bool ChangesMode(int code) {
    return (code >= 1 && code <= 7) || code == 9;
}

// Names, flags and status texts change before a line is sent; false when the action ends here.
bool Prepare(int code) {
    if (ChangesMode(code)) State.TxRxState = "Receive";  // the TNC enters every mode receiving
    if (code >= 1 && code <= 5) {
        State.ModeName = KeyboardModes[code - 1];
        State.StatusTag = NoTag;
    } else if (code == 6 || code == 7) {
        State.ModeName = code == 6 ? "VHF Packet" : "HF Packet";
        State.StatusTag = State.MonitorLabel;
    } else if (code == 8) {
        PrepareReceive();
        return true;
    } else if (code == 9) {
        State.ModeName = "AM/NAVTEX";
        State.StatusTag = NoTag;
    } else if (code == 10) {
        // Packet has no transmitter to switch: in converse the TNC sends what is typed, and
        // the status line stays as it is.
        if (IsPacketMode()) {
            Send("CONV\r");
            return false;
        }
        State.TxRxState = "Transmit";
    } else if (code == 11) {
        State.TxRxState = "Receive";
        if (State.AutoCqActive) State.TheirCall = " ";
    } else {
        return false;
    }
    ShowStatusLine();
    return true;
}

// Out of the mode the TNC is in, to its command prompt.
void LeaveTncMode() {
    if (State.TncMode.contains("Packet")) {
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

bool IsPacketMode() {
    return State.ModeName.contains("Packet");
}

void ModeAction(int code) {
    for (Text<80>& line : State.CommandList) line.clear();
    commandCount = 0;
    // The switches between transmit and receive are directives inside the mode that the TNC
    // does not answer: a flush there would only throw away what comes off the air, the echo
    // of the own CQ that the listen for an answer waits for among it.
    if (code != 10 && code != 11) FlushReceive();
    if (!Prepare(code)) return;
    FillCommandList(code);
    if (ChangesMode(code)) LeaveTncMode();

    std::array<std::string_view, CommandListLines> lines;
    for (int i = 0; i < commandCount; ++i) lines[i] = State.CommandList[i].view();
    SendCommandLines(lines.data(), commandCount, LinePauseMillis);

    if (code == 6 || code == 7) SetMonitorFilter(MonitorChoice());
    ShowMsgField();
    State.TncMode = State.ModeName;
}

void ReenterMode() {
    for (int i = 0; i < static_cast<int>(KeyboardModes.size()); ++i) {
        if (State.TncMode == KeyboardModes[i]) {
            ModeAction(i + 1);
            return;
        }
    }
}
