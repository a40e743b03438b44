// src/host/lines/tcp_socket.cpp — a TCP connection made and made again in the background
#include "host/lines/tcp_socket.h"

#include <netdb.h>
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

namespace {

// As a device that has gone away is looked for again: a refusal or a drop is tried again about
// once a second. A far side that hangs up as soon as it has answered (ser2net whose device is
// missing says so and closes) is asked ever less often, up to twice a minute, until a
// connection lasts: otherwise what it says would come round every second.
constexpr int64_t ShortLivedMicros = 2000000, LongestRetryMicros = 30000000;
constexpr int64_t ConnectMicros = 5000000;  // a far side that does not answer is asked afresh
// A far side that vanishes without closing (its machine off, the network gone) is noticed
// within about half a minute.
constexpr int KeepIdleSeconds = 10, KeepIntervalSeconds = 5, KeepCount = 3;
constexpr int UnacknowledgedMillis = 20000;

void SetReason(char* reason, int reasonSize, const char* text) {
    if (reason && reasonSize > 0)
        std::snprintf(reason, static_cast<size_t>(reasonSize), "%s", text);
}

void SetOption(int fd, int level, int option, int value) {
    setsockopt(fd, level, option, &value, sizeof value);
}

}  // namespace

bool TcpSocket::Resolve(const char* address, char* reason, int reasonSize) {
    return ResolveHostPort(address, Address, AddressLength, reason, reasonSize);
}

bool TcpSocket::Start() {
    Connect(TheClock().Micros());
    return Open();
}

int TcpSocket::Receive(void* bytes, int max) {
    if (Stage != State::Open || max <= 0) return 0;
    ssize_t n;
    do n = recv(Descriptor, bytes, static_cast<size_t>(max), MSG_DONTWAIT);
    while (n < 0 && errno == EINTR);
    if (n == 0) Drop("connection closed");
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) Drop(std::strerror(errno));
    return n > 0 ? static_cast<int>(n) : 0;
}

int TcpSocket::Send(const void* bytes, int size) {
    if (Stage != State::Open || size <= 0) return 0;
    ssize_t n;
    do n = send(Descriptor, bytes, static_cast<size_t>(size), MSG_NOSIGNAL | MSG_DONTWAIT);
    while (n < 0 && errno == EINTR);
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) Drop(std::strerror(errno));
    return n > 0 ? static_cast<int>(n) : 0;
}

// A connection dropped soon after it was made doubles the wait before the next try.
void TcpSocket::Drop(std::string_view reason) {
    bool wasOpen = Stage == State::Open;
    Close();
    std::snprintf(Why, sizeof Why, "%.*s", static_cast<int>(reason.size()), reason.data());
    LastTryMicros = TheClock().Micros();
    if (!wasOpen) return;
    bool shortLived = LastTryMicros - OpenedMicros < ShortLivedMicros;
    RetryAfterMicros =
        shortLived ? std::min(2 * RetryAfterMicros, LongestRetryMicros) : RetryMicros;
}

void TcpSocket::Close() {
    if (Descriptor >= 0) close(Descriptor);
    Descriptor = -1;
    Stage = State::Closed;
}

void TcpSocket::Connect(int64_t now) {
    LastTryMicros = now;
    Descriptor = socket(Address.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (Descriptor < 0) {
        SetReason(Why, sizeof Why, std::strerror(errno));
        return;
    }
    // Every byte goes out as it is given, so that a serial line's far wire keeps the pauses
    // between them.
    SetOption(Descriptor, IPPROTO_TCP, TCP_NODELAY, 1);
    SetOption(Descriptor, SOL_SOCKET, SO_KEEPALIVE, 1);
    SetOption(Descriptor, IPPROTO_TCP, TCP_KEEPIDLE, KeepIdleSeconds);
    SetOption(Descriptor, IPPROTO_TCP, TCP_KEEPINTVL, KeepIntervalSeconds);
    SetOption(Descriptor, IPPROTO_TCP, TCP_KEEPCNT, KeepCount);
    SetOption(Descriptor, IPPROTO_TCP, TCP_USER_TIMEOUT, UnacknowledgedMillis);
    if (connect(Descriptor, reinterpret_cast<const sockaddr*>(&Address), AddressLength) == 0) {
        Opened();
    } else if (errno == EINPROGRESS) {
        Stage = State::Connecting;
    } else {
        SetReason(Why, sizeof Why, std::strerror(errno));
        Close();
    }
}

void TcpSocket::Opened() {
    Stage = State::Open;
    OpenedMicros = TheClock().Micros();
}

bool TcpSocket::Advance() {
    if (Stage == State::Open) return false;
    int64_t now = TheClock().Micros();
    if (Stage == State::Connecting) {
        pollfd p{Descriptor, POLLOUT, 0};
        if (poll(&p, 1, 0) == 1) {
            int error = 0;
            socklen_t size = sizeof error;
            if (getsockopt(Descriptor, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0) {
                Opened();
                return true;
            }
            SetReason(Why, sizeof Why, std::strerror(error ? error : errno));
            Close();
        } else if (now - LastTryMicros >= ConnectMicros) {
            SetReason(Why, sizeof Why, "no answer to the connection");
            Close();
        }
        return false;
    }
    if (now - LastTryMicros < RetryAfterMicros) return false;
    Connect(now);
    return Open();
}

namespace {

// The radio's link: the socket as a TcpLink, its bytes sent whole or not at all.
struct SocketLink : TcpLink {
    TcpSocket Socket;

    bool Connected() override {
        Socket.Advance();
        return Socket.Open();
    }
    int Read(char* bytes, int max) override { return Socket.Receive(bytes, max); }
    // What the program sends is a few short lines a second: a socket that cannot take them at
    // once is one whose far side reads nothing, and the caller's time-out finds that.
    bool Write(std::string_view bytes) override {
        int size = static_cast<int>(bytes.size());
        return Socket.Open() && Socket.Send(bytes.data(), size) == size;
    }
    void Drop(std::string_view reason) override { Socket.Drop(reason); }
    const char* Reason() override { return Socket.Reason(); }
    int PollFd(short& events) override {
        events = Socket.Connecting() ? POLLOUT : POLLIN;
        return Socket.Fd();
    }
};

SocketLink theLink;

}  // namespace

bool ResolveHostPort(const char* address, sockaddr_storage& found, socklen_t& length, char* reason,
                     int reasonSize) {
    const char* colon = std::strrchr(address, ':');
    if (!colon || colon == address || !colon[1]) {
        SetReason(reason, reasonSize, "not HOST:PORT");
        return false;
    }
    char host[256];
    const char* start = address;
    size_t hostLength = static_cast<size_t>(colon - address);
    if (*start == '[' && hostLength >= 2 && start[hostLength - 1] == ']') {
        ++start;
        hostLength -= 2;
    }
    if (hostLength >= sizeof host) {
        SetReason(reason, reasonSize, "host name too long");
        return false;
    }
    std::memcpy(host, start, hostLength);
    host[hostLength] = '\0';
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* first = nullptr;
    int error = getaddrinfo(host, colon + 1, &hints, &first);
    if (error != 0 || !first) {
        SetReason(reason, reasonSize, gai_strerror(error));
        return false;
    }
    std::memcpy(&found, first->ai_addr, first->ai_addrlen);
    length = first->ai_addrlen;
    freeaddrinfo(first);
    return true;
}

TcpLink* OpenTcpLink(const char* address, char* reason, int reasonSize) {
    theLink.Socket.Close();
    theLink.Socket = TcpSocket{};
    if (!address || !theLink.Socket.Resolve(address, reason, reasonSize)) return nullptr;
    theLink.Socket.Start();
    return &theLink;
}
