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

// As for a serial line on another machine: a refusal or a drop is tried again about once a
// second, a far side that keeps going wrong at once ever less often, up to twice a minute.
constexpr int64_t RetryMicros = 900000;
constexpr int64_t ShortLivedMicros = 2000000, LongestRetryMicros = 30000000;
constexpr int64_t ConnectMicros = 5000000;  // a far side that does not answer is asked afresh
// A far side that vanishes without closing is noticed within about half a minute.
constexpr int KeepIdleSeconds = 10, KeepIntervalSeconds = 5, KeepCount = 3;
constexpr int UnacknowledgedMillis = 20000;
constexpr int ReasonMax = 96;

enum class Link : uint8_t { Closed, Connecting, Open };

void SetReason(char* reason, int reasonSize, const char* text) {
    if (reason && reasonSize > 0)
        std::snprintf(reason, static_cast<size_t>(reasonSize), "%s", text);
}

void SetOption(int fd, int level, int option, int value) {
    setsockopt(fd, level, option, &value, sizeof value);
}

struct SocketLink : TcpLink {
    sockaddr_storage Address{};
    socklen_t AddressLength = 0;
    int Fd = -1;
    Link State = Link::Closed;
    int64_t LastTryMicros = 0;
    int64_t OpenedMicros = 0;
    int64_t RetryAfterMicros = RetryMicros;
    char Why[ReasonMax] = "not connected yet";

    ~SocketLink() override { Close(); }

    bool Connected() override {
        Advance();
        return State == Link::Open;
    }

    int Read(char* bytes, int max) override {
        if (State != Link::Open || max <= 0) return 0;
        ssize_t n;
        do n = recv(Fd, bytes, static_cast<size_t>(max), MSG_DONTWAIT);
        while (n < 0 && errno == EINTR);
        if (n == 0) Drop("connection closed");
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) Drop(std::strerror(errno));
        return n > 0 ? static_cast<int>(n) : 0;
    }

    // What the program sends is a few short lines a second: a socket that cannot take them at
    // once is one whose far side reads nothing, and the caller's time-out finds that.
    bool Write(std::string_view bytes) override {
        if (State != Link::Open) return false;
        ssize_t n;
        do n = send(Fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        while (n < 0 && errno == EINTR);
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) Drop(std::strerror(errno));
        return n == static_cast<ssize_t>(bytes.size());
    }

    // A connection dropped soon after it was made doubles the wait before the next try.
    void Drop(std::string_view reason) override {
        bool wasOpen = State == Link::Open;
        Close();
        std::snprintf(Why, sizeof Why, "%.*s", static_cast<int>(reason.size()), reason.data());
        LastTryMicros = TheClock().Micros();
        if (!wasOpen) return;
        bool shortLived = LastTryMicros - OpenedMicros < ShortLivedMicros;
        RetryAfterMicros =
            shortLived ? std::min(2 * RetryAfterMicros, LongestRetryMicros) : RetryMicros;
    }

    const char* Reason() override { return Why; }

    int PollFd(short& events) override {
        events = State == Link::Connecting ? POLLOUT : POLLIN;
        return State == Link::Closed ? -1 : Fd;
    }

    void Close() {
        if (Fd >= 0) close(Fd);
        Fd = -1;
        State = Link::Closed;
    }

    void StartConnect(int64_t now) {
        LastTryMicros = now;
        Fd = socket(Address.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (Fd < 0) {
            SetReason(Why, sizeof Why, std::strerror(errno));
            return;
        }
        SetOption(Fd, IPPROTO_TCP, TCP_NODELAY, 1);
        SetOption(Fd, SOL_SOCKET, SO_KEEPALIVE, 1);
        SetOption(Fd, IPPROTO_TCP, TCP_KEEPIDLE, KeepIdleSeconds);
        SetOption(Fd, IPPROTO_TCP, TCP_KEEPINTVL, KeepIntervalSeconds);
        SetOption(Fd, IPPROTO_TCP, TCP_KEEPCNT, KeepCount);
        SetOption(Fd, IPPROTO_TCP, TCP_USER_TIMEOUT, UnacknowledgedMillis);
        if (connect(Fd, reinterpret_cast<const sockaddr*>(&Address), AddressLength) == 0) {
            Opened();
        } else if (errno == EINPROGRESS) {
            State = Link::Connecting;
        } else {
            SetReason(Why, sizeof Why, std::strerror(errno));
            Close();
        }
    }

    void Opened() {
        State = Link::Open;
        OpenedMicros = TheClock().Micros();
    }

    // Each step is asked without waiting: a connection in flight is looked at, a closed one
    // started again when its time is up.
    void Advance() {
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
                SetReason(Why, sizeof Why, std::strerror(error ? error : errno));
                Close();
            } else if (now - LastTryMicros >= ConnectMicros) {
                SetReason(Why, sizeof Why, "no answer to the connection");
                Close();
            }
            return;
        }
        if (now - LastTryMicros >= RetryAfterMicros) StartConnect(now);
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
    theLink.Close();
    theLink = SocketLink{};
    if (!address ||
        !ResolveHostPort(address, theLink.Address, theLink.AddressLength, reason, reasonSize))
        return nullptr;
    theLink.StartConnect(TheClock().Micros());
    return &theLink;
}
