// src/host/lines/rfc2217.cpp — the telnet bytes of a serial port reached over the network
#include "host/lines/rfc2217.h"

namespace {

using namespace Telnet;

// IAC SB COM-PORT-OPTION command value... IAC SE, with IAC in the value doubled.
int EncodeCommand(uint8_t command, const uint8_t* value, int size, uint8_t* out) {
    // The frame around the value is six bytes and only the value goes through EncodeData, so the
    // option and command bytes must not be IAC themselves. Four value bytes of 255 give 4 + 8 + 2
    // = 14, which is ComPortCommandMax.
    int n = 0;
    out[n++] = Iac;
    out[n++] = Sb;
    out[n++] = ComPort;
    out[n++] = command;
    for (int i = 0; i < size; ++i) n += EncodeData(value[i], out + n);
    out[n++] = Iac;
    out[n++] = Se;
    return n;
}

int EncodeByteCommand(uint8_t command, uint8_t value, uint8_t* out) {
    return EncodeCommand(command, &value, 1, out);
}

// The options this side takes when the far side offers or asks. The far side's echo is
// refused: the TNC echoes for itself.
bool WeTake(uint8_t option) {
    return option == Binary || option == SuppressGoAhead || option == ComPort;
}
bool TheyMay(uint8_t option) {
    // ComPort is left out here: port control runs on this side's WILL and the far side's DO, so a
    // WILL for it coming in gets DONT.
    return option == Binary || option == SuppressGoAhead;
}

// Answers one option command by the rule that keeps two sides from answering each other for
// ever: a request that changes nothing is not answered.
int AnswerOption(TelnetReader& r, uint8_t verb, uint8_t option, uint8_t* reply) {
    switch (verb) {
        case Do:
            if (!WeTake(option)) return EncodeOption(Wont, option, reply);
            // This has to come before the early return: BeginTelnet has already marked ComPort in
            // OursOn, so the DO that accepts it needs no answer but must still be recorded as the
            // agreement.
            if (option == ComPort) r.ComPortAgreed = true;
            if (r.OursOn[option]) return 0;
            r.OursOn[option] = true;
            return EncodeOption(Will, option, reply);
        case Dont:
            // Withdrawn whether or not an answer is due; without the agreement NetworkLine sends
            // no more settings or modem lines.
            if (option == ComPort) r.ComPortAgreed = false;
            if (!r.OursOn[option]) return 0;
            r.OursOn[option] = false;
            return EncodeOption(Wont, option, reply);
        case Will:
            if (!TheyMay(option)) return EncodeOption(Dont, option, reply);
            if (r.TheirsOn[option]) return 0;
            r.TheirsOn[option] = true;
            return EncodeOption(Do, option, reply);
        default:  // Wont
            if (!r.TheirsOn[option]) return 0;
            r.TheirsOn[option] = false;
            return EncodeOption(Dont, option, reply);
    }
}

// The far side's port notices: its modem lines, and its flow control.
void EndSubnegotiation(TelnetReader& r) {
    // Sub holds the option and then the command, so anything shorter than two bytes names no
    // command.
    if (r.SubLength < 2 || r.Sub[0] != ComPort) return;
    // A notice of 107 becomes 7, NotifyModemState. A command below 100 wraps round, 7 becoming
    // 163, and matches none of the cases.
    uint8_t command = static_cast<uint8_t>(r.Sub[1] - ServerOffset);
    // The state is the third byte; a notice cut short before it leaves the last known state as it
    // was.
    if (command == NotifyModemState && r.SubLength >= 3) {
        r.ModemState = r.Sub[2];
        r.ModemStateKnown = true;
    } else if (command == FlowControlSuspend) {
        r.Suspended = true;
    } else if (command == FlowControlResume) {
        r.Suspended = false;
    }
}

}  // namespace

int EncodeData(uint8_t byte, uint8_t* out) {
    out[0] = byte;
    if (byte != Iac) return 1;
    out[1] = Iac;
    return 2;
}

int EncodeOption(uint8_t verb, uint8_t option, uint8_t* out) {
    out[0] = Iac;
    out[1] = verb;
    out[2] = option;
    return 3;
}

int EncodeBaudRate(int baud, uint8_t* out) {
    // A negative rate goes out as 0 rather than wrapping to a huge unsigned one. 9600 is 0x2580
    // and goes as 00 00 25 80; a rate of 255 ends in an IAC byte, which EncodeCommand doubles.
    uint32_t rate = baud > 0 ? static_cast<uint32_t>(baud) : 0;
    const uint8_t value[4] = {static_cast<uint8_t>(rate >> 24), static_cast<uint8_t>(rate >> 16),
                              static_cast<uint8_t>(rate >> 8), static_cast<uint8_t>(rate)};
    return EncodeCommand(SetBaudRate, value, 4, out);
}

int EncodeDataSize(int dataBits, uint8_t* out) {
    return EncodeByteCommand(SetDataSize, static_cast<uint8_t>(dataBits), out);
}

int EncodeParity(Parity parity, uint8_t* out) {
    uint8_t value = 1;
    switch (parity) {
        case Parity::None:
            value = 1;
            break;
        case Parity::Odd:
            value = 2;
            break;
        case Parity::Even:
            value = 3;
            break;
        case Parity::Mark:
            value = 4;
            break;
        case Parity::Space:
            value = 5;
            break;
    }
    return EncodeByteCommand(SetParity, value, out);
}

int EncodeStopSize(int stopBits, uint8_t* out) {
    return EncodeByteCommand(SetStopSize, stopBits == 2 ? 2 : 1, out);
}

int EncodeControl(uint8_t value, uint8_t* out) {
    return EncodeByteCommand(SetControl, value, out);
}

int EncodeModemStateMask(uint8_t mask, uint8_t* out) {
    return EncodeByteCommand(SetModemStateMask, mask, out);
}

int BeginTelnet(TelnetReader& reader, uint8_t* out) {
    // Agreements, a half-read command and a pause left by an earlier connection must not carry
    // over into this one.
    reader = TelnetReader{};
    int n = 0;
    constexpr uint8_t Asked[][2] = {{Will, ComPort},
                                    {Will, Binary},
                                    {Do, Binary},
                                    {Will, SuppressGoAhead},
                                    {Do, SuppressGoAhead}};
    for (const auto& ask : Asked) {
        // Marking the option on as it is asked makes the far side's agreement change nothing, so
        // AnswerOption stays silent; a refusal clears the mark and is answered once. Five requests
        // of three bytes fill BeginTelnetLength.
        n += EncodeOption(ask[0], ask[1], out + n);
        (ask[0] == Will ? reader.OursOn : reader.TheirsOn)[ask[1]] = true;
    }
    return n;
}

int ReadTelnet(TelnetReader& r, const uint8_t* in, int count, uint8_t* data, uint8_t* reply,
               int& replyLength) {
    using Step = TelnetReader::Step;
    int n = 0;
    replyLength = 0;
    for (int i = 0; i < count; ++i) {
        // Taken out before anything is stored, since data may be the same buffer as in, as it is
        // in NetworkLine::Read. Each byte in yields at most one data byte, so n never passes i.
        uint8_t b = in[i];
        // The step lives in the reader, not in this call, so a command split between two reads is
        // picked up where it stopped.
        switch (r.At) {
            case Step::Data:
                if (b == Iac)
                    r.At = Step::Command;
                else
                    data[n++] = b;
                break;
            case Step::Command:
                // The default for a two-byte command; the option and subnegotiation branches below
                // override it.
                r.At = Step::Data;
                if (b == Iac) {
                    data[n++] = Iac;
                } else if (b >= Will && b <= Dont) {
                    r.Verb = b;
                    r.At = Step::Option;
                } else if (b == Sb) {
                    r.SubLength = 0;
                    r.At = Step::Sub;
                }
                break;  // anything else (NOP, GA, ...) means nothing to a serial line
            case Step::Option:
                replyLength += AnswerOption(r, r.Verb, b, reply + replyLength);
                r.At = Step::Data;
                break;
            case Step::Sub:
                // Once Sub is full, further bytes are dropped but still scanned for IAC, so the
                // end is found and the data after it is read correctly.
                if (b == Iac)
                    r.At = Step::SubCommand;
                else if (r.SubLength < static_cast<int>(sizeof r.Sub))
                    r.Sub[r.SubLength++] = b;
                break;
            case Step::SubCommand:
                if (b == Iac) {
                    // A doubled IAC is one value byte: a modem state of 255 arrives as 255 255 and
                    // is stored once.
                    if (r.SubLength < static_cast<int>(sizeof r.Sub)) r.Sub[r.SubLength++] = Iac;
                    r.At = Step::Sub;
                } else {
                    // IAC SE ends it; anything else after IAC ends it too, unfinished.
                    if (b == Se) EndSubnegotiation(r);
                    r.At = Step::Data;
                }
                break;
        }
    }
    return n;
}
