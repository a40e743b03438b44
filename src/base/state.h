// src/base/state.h — the one set of program-wide variables
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "base/mode.h"
#include "base/screen_layout.h"
#include "text/text.h"

// Line settings of one serial port, as the port driver takes them.
struct PortSetting {
    uint8_t BaudCode = 4;    // 0 = 110 ... 4 = 1200 ... 9 = 38400
    uint8_t ParityCode = 0;  // 0 none, 1 odd, 2 none (stick bit only), 3 even
    uint8_t StopBits = 1;
    uint8_t DataBits = 8;
};

// What the program sees of one COM port; its receive ring is the port's own (ComPort).
struct SerialPortState {
    bool CarrierDetect = false;  // as the port last read it
    bool IsrInstalled = false;
    bool LineGone = false;  // the device behind the port has gone away, as last reported
};

// "Nxt SN:" and five digits end on row 1 just before the title: the numbers go no higher.
constexpr int32_t HighestSerialNumber = 99999;

constexpr int ReviewLines = 90;
constexpr int MessageSlotCount = 9;
constexpr int CommandListLines = 13;

struct TerminalState {
    // Station and configuration, from TMARK.SYS.
    Text<12> MyCall;
    Text<12> MySelcal;
    Text<2> DataDrive;
    int16_t ListenTime = 0;
    Text<30> UnusedLine5;
    Text<80> BeaconText;
    uint8_t ConfigPort = 0;
    uint8_t ActivePort = 1;
    std::array<PortSetting, 3> PortSettings{};  // index 1 and 2
    int16_t CqRepeat = 0;
    Text<8> MailReadCommand;
    int16_t CwWpm = 13;
    Text<4> CwSpeed{"13  "};
    int32_t SerialNumber = 0;  // the last serial number sent, 0 to HighestSerialNumber
    Text<6> TncDate;           // YYMMDD and HHMMSS of the start, for the TNC's clock
    Text<6> TncTime;

    // The other station.
    Text<40> TheirCall;
    Text<40> TheirSelcal;

    // Mode and TNC settings.
    Mode ModeName = Mode::VhfPacket;
    std::optional<Mode> TncMode;  // none until the first mode action has run to its end
    TxRx TxRxState = TxRx::Receive;
    Text<8> StatusTag{"[Every]"};
    Text<8> MonitorLabel{"[Every]"};
    Text<4> RttySpeed{"45  "};
    Text<4> AsciiSpeed{"110 "};
    Text<5> RttyShift{"170  "};
    Text<5> AsciiShift{"170  "};
    Text<5> AmtorShift{"170  "};
    int16_t RttySpeedStep = 1;
    int16_t AsciiSpeedStep = 6;
    int16_t RttyShiftStep = 1;
    int16_t AsciiShiftStep = 1;
    int16_t AmtorShiftStep = 1;
    bool Inverted = false;
    bool LowTone = false;
    bool Usos = true;
    bool TimeStamp = false;
    bool BeaconOn = false;
    bool DxFlag = false;
    // The command lines of the mode set-up being sent.
    std::array<Text<80>, CommandListLines> CommandList{};

    // Operator switches and file state.
    bool LocalEcho = true;
    bool PrinterEcho = false;
    bool CaptureOpen = false;
    bool AutoCapture = true;
    bool AutoCaptureActive = false;
    bool MailCapture = false;
    bool MailFileOpen = false;
    int16_t MailNumber = 1;
    bool BeaconFilter = false;
    bool MailStationSeen = false;
    bool MailForMe = false;
    Text<255> MailPrompt;  // the mailbox's prompt, up to its first ">"
    bool AutoCqListen = false;
    bool AutoCqActive = false;
    int16_t AutoCqCount = 0;
    bool ScriptActive = false;
    std::array<Text<80>, MessageSlotCount + 1> MessageSlots{};  // slots 1 to 9
    Text<12> MsgFileName;
    bool EditingMsgFile = false;
    bool EditExisting = false;
    bool EditorFromTitle = false;
    bool AsciiDownload = false;
    bool AsciiUpload = false;
    bool ShuttingDown = false;

    // Receive history: lines 1 (oldest) to 90; ReviewLine is the one being filled.
    std::array<Text<80>, ReviewLines + 1> ReviewBuffer{};
    int16_t ReviewLine = 1;

    // Screen.
    uint8_t WindowFore = 15, WindowBack = 1;
    uint8_t HelpFore = 10, HelpBack = 0;
    uint8_t ClockFore = 15, ClockBack = 0;
    bool Monochrome = false;
    bool SkipTitle = false;
    int RxCursorX = ReceiveWindow.left, RxCursorY = ReceiveWindow.top;
    int TxCursorX = TransmitWindow.left, TxCursorY = TransmitWindow.top;

    // Main loop.
    std::array<bool, 3> LastCarrier{};
    bool QuitRequested = false;

    // Serial link, kept by the port driver.
    int16_t PortCount = 0;
    std::array<SerialPortState, 3> Ports{};  // index 1 and 2
};

extern TerminalState State;

// The number the next "#" sends: after the highest the count comes round to 1.
inline int32_t NextSerialNumber() {
    return State.SerialNumber >= HighestSerialNumber ? 1 : State.SerialNumber + 1;
}

// Gives every variable its start value.
void ResetTerminalState();
