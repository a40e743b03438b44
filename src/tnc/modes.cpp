// src/tnc/modes.cpp — switching the TNC between its operating modes
#include "tnc/modes.h"

#include <array>
#include <optional>
#include <string_view>

#include "base/screen_layout.h"
#include "base/status_view.h"
#include "host/idle.h"
#include "serial/command_channel.h"
#include "text/control_chars.h"
#include "text/kam_texts.h"
#include "tnc/command_lines.h"
#include "tnc/packet_options.h"
#include "tnc/tnc_notices.h"
#include "tnc/tnc_state.h"

namespace {

constexpr int LinePauseMillis = 200;
constexpr int PacketEscapeMillis = 200;
constexpr int PacketReceiveMillis = 100;  // between the Ctrl-C that end a packet connection
constexpr const char* NoTag = "       ";

using Code = ModeActionCode;

constexpr int CommandListLines = 13;

// The command lines of the mode set-up being sent, in their order.
struct CommandList {
    std::array<Text<80>, CommandListLines> lines{};
    int count = 0;

    void Add(std::string_view text, std::string_view tail = {}) {
        Text<80>& line = lines[static_cast<size_t>(count++)];
        line = text;
        line.append(tail);
    }
};

std::string_view InvertCommand() {
    return Tnc.Inverted ? "INVERT ON" : "INVERT OFF";
}

// The lines every HF keyboard mode starts with; CW has no mark and space to invert.
void AddHfPreamble(CommandList& list, bool invert) {
    list.Add("ECHO OFF");
    list.Add("FLOW OFF");
    if (invert) list.Add(InvertCommand());
    list.Add("XMITECHO ON");
}

// "|A" puts the VHF Packet set-up on the KAM's VHF port; the HF port's "~A" comes after
// "CONOK ON" in the HF Packet set-up. At shutdown the VHF port is left with its monitor off.
void AddPacketCommands(CommandList& list, bool hf, bool shuttingDown) {
    list.Add("MONITOR OFF");
    list.Add("FLOW OFF");
    list.Add("ECHO OFF");
    list.Add("MB ON");
    list.Add("PACLEN 40/128");
    if (!hf) list.Add("|A");
    list.Add("XMITECHO OFF");
    list.Add("MALL ON");
    list.Add("MBEACON ON");
    list.Add("MRESP ON");
    list.Add("MCON OFF");
    if (hf) {
        list.Add("CONOK ON");
        list.Add("~A");
    }
    list.Add(shuttingDown && !hf ? "MONITOR OFF" : "MONITOR ON");
}

CommandList FillCommandList(Code code, bool shuttingDown) {
    CommandList list;
    switch (code) {
        case Code::Rtty:
            AddHfPreamble(list, true);
            list.Add("DIDDLE ON");
            list.Add("SH ", Tnc.RttyShift);
            list.Add(Tnc.Usos ? "USOS ON" : "USOS OFF");
            list.Add("RTTY ", Tnc.RttySpeed);
            break;
        case Code::AmtorFec:
        case Code::AmtorArq:
            // The KAM keeps one shift for all its tone modes: the AMTOR modes set theirs, or
            // they would run on the one the last mode left and the status line would not say so.
            AddHfPreamble(list, true);
            list.Add("SH ", Tnc.AmtorShift);
            list.Add(code == Code::AmtorFec ? "LAMTOR" : "AMTOR");
            break;
        case Code::Ascii:
            AddHfPreamble(list, true);
            list.Add("SH ", Tnc.AsciiShift);
            list.Add("ASCII ", Tnc.AsciiSpeed);
            break;
        case Code::Cw:
            AddHfPreamble(list, false);
            list.Add("CW ", Tnc.CwSpeed);
            break;
        case Code::VhfPacket:
        case Code::HfPacket:
            AddPacketCommands(list, code == Code::HfPacket, shuttingDown);
            break;
        case Code::Receive:
            if (IsPacketMode())
                list.Add(PacketEscape, "Disconnect");
            else
                list.Add(TncDirective(Directive::Receive));
            break;
        case Code::Navtex:
            list.Add("NAVMSG ALL");
            list.Add("NAVTEX");
            break;
        case Code::Transmit:
            list.Add(TncDirective(Directive::Transmit));
            break;
        case Code::DelayReceive:
            list.Add(TncDirective(Directive::ReceiveWhenEmpty));
            break;
    }
    return list;
}

void PrepareReceive() {
    if (!IsPacketMode()) {
        SendToActivePort("\x18");
    } else {
        SendToActivePort(PacketEscape);
        Delay(PacketReceiveMillis);
        SendToActivePort(PacketEscape);
        Delay(PacketReceiveMillis);
    }
    NoticeTnc(TncChange::Receive);
    Tnc.TxRxState = TxRx::Receive;
    ShowStatusLine();
}

// Names, flags and status texts change before a line is sent; false when the action ends here.
bool Prepare(Code code) {
    if (std::optional<Mode> mode = ModeSetUpBy(code)) {
        Tnc.TxRxState = TxRx::Receive;  // the TNC enters every mode receiving
        Tnc.ModeName = *mode;
        Tnc.StatusTag = IsPacket(*mode) ? Tnc.MonitorLabel : NoTag;
        // The low tones belong to the modes with mark and space: a mode without them ends them.
        if (!HasTones(*mode)) Tnc.LowTone = false;
    } else if (code == Code::Receive) {
        PrepareReceive();
        return true;
    } else if (code == Code::Transmit) {
        // Packet has no transmitter to switch: in converse the TNC sends what is typed, and
        // the status line stays as it is.
        if (IsPacketMode()) {
            SendToActivePort("CONV\r");
            return false;
        }
        Tnc.TxRxState = TxRx::Transmit;
    } else if (code == Code::DelayReceive) {
        Tnc.TxRxState = TxRx::Receive;
        NoticeTnc(TncChange::DelayedReceive);
    } else {
        return false;
    }
    ShowStatusLine();
    return true;
}

// Out of the mode the TNC is in, to its command prompt.
void LeaveTncMode() {
    if (Tnc.TncMode && IsPacket(*Tnc.TncMode)) {
        SendToActivePort(PacketEscape);
        Delay(PacketEscapeMillis);
    } else {
        Text<3> leave = std::string_view(TncDirective(Directive::Leave));
        leave.push(CarriageReturn);
        SendToActivePort(leave);
    }
}

char MonitorChoice() {
    const auto& label = Tnc.MonitorLabel;
    if (label == "[CQ/BE]") return '2';
    if (label == "[TRAFC]") return '3';
    if (label == "[MYSLF]") return '4';
    return '1';
}

}  // namespace

void ModeAction(ModeActionCode code, bool shuttingDown) {
    // The switches between transmit and receive are directives inside the mode that the TNC
    // does not answer: a flush there would only throw away what comes off the air, the echo
    // of the own CQ that the listen for an answer waits for among it.
    if (code != Code::Transmit && code != Code::DelayReceive) FlushReceive();
    if (!Prepare(code)) return;
    CommandList list = FillCommandList(code, shuttingDown);
    // Only a change of mode leaves the one the TNC is in; receive and transmit switch within it.
    bool changesMode = ModeSetUpBy(code).has_value();
    if (changesMode) LeaveTncMode();

    std::array<std::string_view, CommandListLines> lines;
    for (int i = 0; i < list.count; ++i) lines[i] = list.lines[i].view();
    SendCommandLines(lines.data(), list.count, LinePauseMillis);

    if (changesMode && IsPacketMode()) SetMonitorFilter(MonitorChoice());
    ShowMsgField();
    Tnc.TncMode = Tnc.ModeName;
}

void ReenterMode(std::optional<Mode> mode) {
    if (!mode) return;
    const ModeTraits& traits = Traits(*mode);
    if (traits.keyboard) ModeAction(traits.setUp);
}

void ForceCommandMode() {
    if (IsPacketMode()) {
        SendToActivePort(PacketEscape);
        Delay(PacketEscapeMillis);
        return;
    }
    FlushReceive();
    SendToActivePort(TncDirective(Directive::Leave));
    WaitForPrompt();
}
