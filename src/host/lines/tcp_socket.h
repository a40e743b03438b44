// src/host/lines/tcp_socket.h — a TCP connection over a socket of this machine, made and made
// again in the background: the radio's TCP link and the serial lines on other machines use it
#pragma once

#include <sys/socket.h>

#include <cstdint>
#include <string_view>

#include "host/tcp_link.h"

// Looks HOST:PORT up (a numeric IPv6 address in brackets); false with the reason.
bool ResolveHostPort(const char* address, sockaddr_storage& found, socklen_t& length, char* reason,
                     int reasonSize);

// A connection to one address, made in steps that never wait: a refusal or a drop is tried
// again about once a second, a far side that keeps hanging up at once ever less often, up to
// twice a minute, until a connection lasts; one that does not answer is asked afresh.
struct TcpSocket {
    enum class State : uint8_t { Closed, Connecting, Open };
    static constexpr int64_t RetryMicros = 900000;

    // Looks HOST:PORT up; false, with the reason, for a name that is not one or a host that
    // cannot be found.
    bool Resolve(const char* address, char* reason, int reasonSize);
    // The first try, now. True when the connection was made at once.
    bool Start();
    // Looks at a connection in flight, or starts the next try once its time has come. True when
    // the connection was made by this step.
    bool Advance();
    bool Open() const { return Stage == State::Open; }
    bool Connecting() const { return Stage == State::Connecting; }
    int Fd() const { return Descriptor; }
    // Up to max bytes that have arrived; 0 when none has. The far side closing, or an error,
    // drops the connection.
    int Receive(void* bytes, int max);
    // As many of the bytes as the socket takes now, perhaps none; an error drops the connection.
    int Send(const void* bytes, int size);
    // Ends the connection for the reason given: the next try comes a second after this, or
    // later when the connection was short-lived.
    void Drop(std::string_view reason);
    // Ends the connection without counting it as a drop: the next try keeps its time.
    void Close();
    // Why the connection is not made (refused, closed by the far side, a caller's reason).
    const char* Reason() const { return Why; }
    ~TcpSocket() { Close(); }

private:
    void Connect(int64_t now);
    void Opened();

    sockaddr_storage Address{};
    socklen_t AddressLength = 0;
    int Descriptor = -1;
    State Stage = State::Closed;
    int64_t LastTryMicros = 0;
    int64_t OpenedMicros = 0;
    int64_t RetryAfterMicros = RetryMicros;
    char Why[96] = "not connected yet";
};

// Looks HOST:PORT up (an IPv6 address in brackets) and starts the first connection. Null, with
// the reason, for a name that is not HOST:PORT or a host that cannot be found. There is one such
// link, the radio's: opening it again closes the connection it had.
TcpLink* OpenTcpLink(const char* address, char* reason, int reasonSize);
