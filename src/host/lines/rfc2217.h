// src/host/lines/rfc2217.h — the telnet bytes of a serial port reached over the network: the
// COM-PORT-OPTION commands that carry the line settings and modem lines to the far side's
// port, its notices of the modem lines coming back, and IAC doubled in the data both ways
#pragma once

#include <cstdint>

#include "host/serial_line.h"

namespace Telnet {
enum : uint8_t {
    Se = 240,  // end of a subnegotiation
    Sb = 250,  // start of one
    Will = 251,
    Wont = 252,
    Do = 253,
    Dont = 254,
    Iac = 255,
};
// The options a serial line takes: eight-bit data both ways, no go-ahead, and the port control.
enum : uint8_t { Binary = 0, Echo = 1, SuppressGoAhead = 3, ComPort = 44 };
// COM-PORT-OPTION commands as the client sends them; the server answers each with 100 added.
enum : uint8_t {
    SetBaudRate = 1,
    SetDataSize = 2,
    SetParity = 3,
    SetStopSize = 4,
    SetControl = 5,
    NotifyModemState = 7,
    FlowControlSuspend = 8,
    FlowControlResume = 9,
    SetModemStateMask = 11,
};
// SET-CONTROL values for the two modem control lines the port drives.
enum : uint8_t { DtrOn = 8, DtrOff = 9, RtsOn = 11, RtsOff = 12 };
constexpr uint8_t CarrierDetectBit = 0x80;  // in the modem state
constexpr int ServerOffset = 100;
}  // namespace Telnet

// The longest command below: IAC SB COM-PORT-OPTION, the command, four value bytes each
// doubled when it is IAC, IAC SE.
constexpr int ComPortCommandMax = 4 + 8 + 2;

// Each puts one complete command into out (room for ComPortCommandMax bytes) and returns its
// length. The baud rate goes as four bytes, most significant first; the parity as 1 none,
// 2 odd, 3 even, 4 mark, 5 space; the stop bits as 1 or 2.
int EncodeBaudRate(int baud, uint8_t* out);
int EncodeDataSize(int dataBits, uint8_t* out);
int EncodeParity(Parity parity, uint8_t* out);
int EncodeStopSize(int stopBits, uint8_t* out);
int EncodeControl(uint8_t value, uint8_t* out);  // Telnet::DtrOn ... RtsOff
int EncodeModemStateMask(uint8_t mask, uint8_t* out);
// An option command: IAC, verb (WILL, WONT, DO, DONT), option. Returns 3.
int EncodeOption(uint8_t verb, uint8_t option, uint8_t* out);

// One data byte for the wire: IAC goes twice. Returns 1 or 2.
int EncodeData(uint8_t byte, uint8_t* out);

// What the far side has said so far, read a byte at a time: its data with IAC undoubled, its
// option requests answered, its modem state and flow control kept. Sized for a whole run: no
// buffer grows.
struct TelnetReader {
    enum class Step : uint8_t { Data, Command, Option, Sub, SubCommand } At = Step::Data;
    uint8_t Verb = 0;
    uint8_t Sub[8] = {};  // the first bytes of a subnegotiation; longer ones are not read
    int SubLength = 0;
    // Which options each side has agreed to, as this side has asked or answered them.
    bool OursOn[256] = {};       // WILL sent and not refused
    bool TheirsOn[256] = {};     // DO sent and not refused
    bool ComPortAgreed = false;  // the far side takes port control commands
    uint8_t ModemState = 0;
    bool ModemStateKnown = false;
    bool Suspended = false;  // the far side asked for no more data for now
};

// The client's opening: WILL COM-PORT-OPTION, and BINARY and SUPPRESS-GO-AHEAD both ways,
// each marked as asked. Returns the length put into out (BeginTelnetLength bytes).
constexpr int BeginTelnetLength = 15;
int BeginTelnet(TelnetReader& reader, uint8_t* out);

// Reads bytes from the wire. The far side's data goes to data, answers to its option requests
// to reply; neither outgrows what came in, so count bytes of room each will do. Returns the
// number of data bytes; replyLength is set to the answers' length.
int ReadTelnet(TelnetReader& reader, const uint8_t* in, int count, uint8_t* data, uint8_t* reply,
               int& replyLength);
