// src/host/lines/network_line.cpp — a serial port on another machine, reached over TCP
#include "host/lines/network_line.h"

#include <cstdio>
#include <cstring>

#include "host/lines/rfc2217.h"
#include "host/lines/tcp_socket.h"

namespace {

// What waits to go out: a few commands and the bytes of one character time; the transmitter
// takes no byte while this is full.
constexpr int OutSize = 512;
constexpr int ReadChunk = 256;

struct NetworkLine : SerialLine {
    bool PortControl = false;  // rfc2217: telnet, with the port's settings sent to the far side
    // Made, and made again after a refusal or a drop, as the radio's TCP link is.
    TcpSocket Socket;
    // The settings the port has programmed: they go to the far side's port whenever it agrees
    // to port control, on every connection. A port never programmed has none to give.
    int Baud = 1200, DataBits = 8, StopBits = 1;
    Parity LineParity = Parity::None;
    bool Dtr = false, Rts = false;
    bool Programmed = false, ModemLinesSet = false;
    bool SettingsSent = false;
    TelnetReader Reader;
    uint8_t Out[OutSize] = {};
    int OutLength = 0;

    void Configure(int baud, int dataBits, Parity parity, int stopBits) override;
    void SetModemLines(bool dtr, bool rts) override;
    bool CanWrite() override;
    void Write(uint8_t byte) override;
    int Read(uint8_t* bytes, int max) override;
    bool Carrier() override;
    int PollFd() override { return Socket.Open() ? Socket.Fd() : -1; }
    bool Present() override;

    void Advance() {
        if (Socket.Advance()) Opened();
    }
    void Opened();
    void Forget();
    void Close();
    void Flush();
    bool Room(int bytes) const { return OutLength + bytes <= OutSize; }
    void SendSettings();
    void SendModemLines();
    ~NetworkLine() override { Close(); }
};

PerPort<NetworkLine> lines;

void SetReason(char* reason, int reasonSize, const char* text) {
    if (reason && reasonSize > 0)
        std::snprintf(reason, static_cast<size_t>(reasonSize), "%s", text);
}

// "tcp:" or "rfc2217:"; the length of the prefix, or 0 for a name that is no network address.
int PrefixLength(const char* name, bool* portControl) {
    if (std::strncmp(name, "tcp:", 4) == 0) {
        if (portControl) *portControl = false;
        return 4;
    }
    if (std::strncmp(name, "rfc2217:", 8) == 0) {
        if (portControl) *portControl = true;
        return 8;
    }
    return 0;
}

// What the last connection left, when it drops or is closed: nothing of it goes out on the
// next one, which the socket tries a second later, or later when the far side keeps hanging up.
void NetworkLine::Forget() {
    OutLength = 0;
    SettingsSent = false;
    Reader = TelnetReader{};
}

void NetworkLine::Close() {
    Socket.Close();
    Forget();
}

void NetworkLine::Opened() {
    OutLength = 0;
    SettingsSent = false;
    if (PortControl) OutLength = BeginTelnet(Reader, Out);
    Flush();
}

// What waits goes out as far as the socket takes it; an error drops the connection.
void NetworkLine::Flush() {
    while (OutLength > 0 && Socket.Open()) {
        int n = Socket.Send(Out, OutLength);
        if (n == 0) {
            if (!Socket.Open()) Forget();
            return;
        }
        OutLength -= n;
        std::memmove(Out, Out + n, static_cast<size_t>(OutLength));
    }
}

// The line settings and the modem lines, once the far side takes port control, and the modem
// state mask that asks it to report its carrier.
void NetworkLine::SendSettings() {
    if (!PortControl || !Socket.Open() || !Reader.ComPortAgreed) return;
    if (!Room(5 * ComPortCommandMax)) return;
    if (Programmed) {
        OutLength += EncodeBaudRate(Baud, Out + OutLength);
        OutLength += EncodeDataSize(DataBits, Out + OutLength);
        OutLength += EncodeParity(LineParity, Out + OutLength);
        OutLength += EncodeStopSize(StopBits, Out + OutLength);
    }
    OutLength += EncodeModemStateMask(Telnet::CarrierDetectBit, Out + OutLength);
    SettingsSent = true;
    SendModemLines();
}

void NetworkLine::SendModemLines() {
    if (!PortControl || !Socket.Open() || !Reader.ComPortAgreed) return;
    if (!ModemLinesSet) {
        Flush();
        return;
    }
    if (!Room(2 * ComPortCommandMax)) return;
    OutLength += EncodeControl(Dtr ? Telnet::DtrOn : Telnet::DtrOff, Out + OutLength);
    OutLength += EncodeControl(Rts ? Telnet::RtsOn : Telnet::RtsOff, Out + OutLength);
    Flush();
}

bool NetworkLine::Present() {
    Advance();
    return Socket.Open();
}

void NetworkLine::Configure(int baud, int dataBits, Parity parity, int stopBits) {
    Baud = baud;
    DataBits = dataBits;
    LineParity = parity;
    StopBits = stopBits;
    Programmed = true;
    SendSettings();
}

void NetworkLine::SetModemLines(bool dtr, bool rts) {
    Dtr = dtr;
    Rts = rts;
    ModemLinesSet = true;
    SendModemLines();
}

// A connection being made takes nothing yet; one made takes a byte while what waits to go
// out has room for it (doubled, when it is IAC) and the far side has not asked to pause.
bool NetworkLine::CanWrite() {
    Advance();
    if (!Socket.Open()) return false;
    Flush();
    return Socket.Open() && !Reader.Suspended && Room(2);
}

void NetworkLine::Write(uint8_t byte) {
    if (!Socket.Open() || !Room(2)) return;
    if (PortControl)
        OutLength += EncodeData(byte, Out + OutLength);
    else
        Out[OutLength++] = byte;
    Flush();
}

// An end of the stream, or an error, is the connection dropping: the line has gone away.
int NetworkLine::Read(uint8_t* bytes, int max) {
    if (!Socket.Open() || max <= 0) return 0;
    int want = max < ReadChunk ? max : ReadChunk;
    int n = Socket.Receive(bytes, want);
    if (!Socket.Open()) Forget();
    if (n <= 0) return 0;
    if (!PortControl) return n;
    // The data is taken out of the telnet stream where it lies: it never outruns what came in.
    uint8_t reply[ReadChunk];
    int replyLength = 0;
    int data = ReadTelnet(Reader, bytes, n, bytes, reply, replyLength);
    if (replyLength > 0 && Room(replyLength)) {
        std::memcpy(Out + OutLength, reply, static_cast<size_t>(replyLength));
        OutLength += replyLength;
    }
    if (Reader.ComPortAgreed && !SettingsSent) SendSettings();
    Flush();
    return data;
}

// Raw TCP carries no modem lines: its carrier reads as off, as a device that cannot report
// it. Over RFC 2217 it is the far side's, as it last reported it.
bool NetworkLine::Carrier() {
    return PortControl && Socket.Open() && Reader.ModemStateKnown &&
           (Reader.ModemState & Telnet::CarrierDetectBit) != 0;
}

}  // namespace

bool IsNetworkLineName(const char* name) {
    return name && PrefixLength(name, nullptr) > 0;
}

SerialLine* OpenNetworkLine(Port port, const char* name, char* reason, int reasonSize) {
    NetworkLine& line = lines[port];
    line.Close();
    line = NetworkLine{};  // a new connection knows nothing of the last one's settings
    bool portControl = false;
    int prefix = name ? PrefixLength(name, &portControl) : 0;
    if (prefix == 0) {
        SetReason(reason, reasonSize, "not tcp: or rfc2217:");
        return nullptr;
    }
    if (!line.Socket.Resolve(name + prefix, reason, reasonSize)) return nullptr;
    line.PortControl = portControl;
    if (line.Socket.Start()) line.Opened();
    return &line;
}

void CloseNetworkLine(Port port) {
    lines[port].Close();
}
