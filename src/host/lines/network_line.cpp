// src/host/lines/network_line.cpp — a serial port on another machine, reached over TCP
#include "host/lines/network_line.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/host.h"
#include "host/lines/rfc2217.h"
#include "host/lines/tcp_socket.h"

namespace {

// A connection that has dropped, or a far side that refused, is tried again about once a
// second, as a device that has gone away is looked for again.
constexpr int64_t RetryMicros = 900000;
// A far side that hangs up as soon as it has answered (ser2net whose device is missing says
// so and closes) is asked ever less often, up to twice a minute, until a connection lasts:
// otherwise its few lines would come round every second.
constexpr int64_t ShortLivedMicros = 2000000, LongestRetryMicros = 30000000;
// A far side that has not answered at all in this time is asked afresh.
constexpr int64_t ConnectMicros = 5000000;
// What waits to go out: a few commands and the bytes of one character time; the transmitter
// takes no byte while this is full.
constexpr int OutSize = 512;
constexpr int ReadChunk = 256;
// A far side that vanishes without closing (its machine off, the network gone) is noticed
// within about half a minute.
constexpr int KeepIdleSeconds = 10, KeepIntervalSeconds = 5, KeepCount = 3;
constexpr unsigned UnacknowledgedMillis = 20000;

enum class Link : uint8_t { Closed, Connecting, Open };

struct NetworkLine : SerialLine {
    bool PortControl = false;  // rfc2217: telnet, with the port's settings sent to the far side
    sockaddr_storage Address{};
    socklen_t AddressLength = 0;
    int Fd = -1;
    Link State = Link::Closed;
    int64_t LastTryMicros = 0;
    int64_t OpenedMicros = 0;
    int64_t RetryAfterMicros = RetryMicros;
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
    int PollFd() override { return State == Link::Open ? Fd : -1; }
    bool Present() override;

    void Advance();
    void StartConnect(int64_t now);
    void Opened();
    void GoAway();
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

void SetOption(int fd, int level, int option, int value) {
    setsockopt(fd, level, option, &value, sizeof value);
}

void NetworkLine::Close() {
    if (Fd >= 0) close(Fd);
    Fd = -1;
    State = Link::Closed;
    OutLength = 0;
    SettingsSent = false;
    Reader = TelnetReader{};
}

// The connection has dropped, or was never made: it is asked for again a second after this
// try, or later when the far side keeps hanging up at once.
void NetworkLine::GoAway() {
    bool wasOpen = State == Link::Open;
    Close();
    LastTryMicros = TheClock().Micros();
    if (!wasOpen) return;
    bool shortLived = LastTryMicros - OpenedMicros < ShortLivedMicros;
    RetryAfterMicros =
        shortLived ? std::min(2 * RetryAfterMicros, LongestRetryMicros) : RetryMicros;
}

void NetworkLine::StartConnect(int64_t now) {
    LastTryMicros = now;
    Fd = socket(Address.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (Fd < 0) return;
    // Every byte goes out as the transmitter takes it, so that the far side's wire keeps the
    // pauses between them.
    SetOption(Fd, IPPROTO_TCP, TCP_NODELAY, 1);
    SetOption(Fd, SOL_SOCKET, SO_KEEPALIVE, 1);
    SetOption(Fd, IPPROTO_TCP, TCP_KEEPIDLE, KeepIdleSeconds);
    SetOption(Fd, IPPROTO_TCP, TCP_KEEPINTVL, KeepIntervalSeconds);
    SetOption(Fd, IPPROTO_TCP, TCP_KEEPCNT, KeepCount);
    SetOption(Fd, IPPROTO_TCP, TCP_USER_TIMEOUT, static_cast<int>(UnacknowledgedMillis));
    if (connect(Fd, reinterpret_cast<const sockaddr*>(&Address), AddressLength) == 0) {
        Opened();
    } else if (errno == EINPROGRESS) {
        State = Link::Connecting;
    } else {
        close(Fd);
        Fd = -1;
    }
}

void NetworkLine::Opened() {
    State = Link::Open;
    OpenedMicros = TheClock().Micros();
    OutLength = 0;
    SettingsSent = false;
    if (PortControl) OutLength = BeginTelnet(Reader, Out);
    Flush();
}

// The connection is made in steps, each asked without waiting: a connect in flight is looked
// at, a closed one started again when its second is up.
void NetworkLine::Advance() {
    if (State == Link::Open) return;
    int64_t now = TheClock().Micros();
    if (State == Link::Connecting) {
        pollfd p{Fd, POLLOUT, 0};
        if (poll(&p, 1, 0) == 1) {
            int error = 0;
            socklen_t size = sizeof error;
            if (getsockopt(Fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0) {
                Opened();
                return;
            }
            Close();
        } else if (now - LastTryMicros >= ConnectMicros) {
            Close();
        }
        return;
    }
    if (now - LastTryMicros >= RetryAfterMicros) StartConnect(now);
}

void NetworkLine::Flush() {
    while (OutLength > 0 && Fd >= 0) {
        ssize_t n = send(Fd, Out, static_cast<size_t>(OutLength), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            OutLength -= static_cast<int>(n);
            std::memmove(Out, Out + n, static_cast<size_t>(OutLength));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) GoAway();
            return;
        }
    }
}

// The line settings and the modem lines, once the far side takes port control, and the modem
// state mask that asks it to report its carrier.
void NetworkLine::SendSettings() {
    if (!PortControl || State != Link::Open || !Reader.ComPortAgreed) return;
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
    if (!PortControl || State != Link::Open || !Reader.ComPortAgreed) return;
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
    return State == Link::Open;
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
    if (State != Link::Open) return false;
    Flush();
    return State == Link::Open && !Reader.Suspended && Room(2);
}

void NetworkLine::Write(uint8_t byte) {
    if (State != Link::Open || !Room(2)) return;
    if (PortControl)
        OutLength += EncodeData(byte, Out + OutLength);
    else
        Out[OutLength++] = byte;
    Flush();
}

// An end of the stream, or an error, is the connection dropping: the line has gone away.
int NetworkLine::Read(uint8_t* bytes, int max) {
    if (State != Link::Open || max <= 0) return 0;
    int want = max < ReadChunk ? max : ReadChunk;
    ssize_t n;
    do n = recv(Fd, bytes, static_cast<size_t>(want), MSG_DONTWAIT);
    while (n < 0 && errno == EINTR);
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) GoAway();
    if (n <= 0) return 0;
    if (!PortControl) return static_cast<int>(n);
    // The data is taken out of the telnet stream where it lies: it never outruns what came in.
    uint8_t reply[ReadChunk];
    int replyLength = 0;
    int data = ReadTelnet(Reader, bytes, static_cast<int>(n), bytes, reply, replyLength);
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
    return PortControl && State == Link::Open && Reader.ModemStateKnown &&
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
    if (!ResolveHostPort(name + prefix, line.Address, line.AddressLength, reason, reasonSize))
        return nullptr;
    line.PortControl = portControl;
    line.StartConnect(TheClock().Micros());
    return &line;
}

void CloseNetworkLine(Port port) {
    lines[port].Close();
}
