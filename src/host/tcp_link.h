// src/host/tcp_link.h — a TCP connection to a service on this or another machine, made and
// made again in the background (host/lines/tcp_socket.h makes one), and the one the waits watch
#pragma once

#include <cstdint>
#include <string_view>

// A byte stream to HOST:PORT that never holds the program: connecting, a refusal, a drop and
// the wait before the next try all happen between the looks the program takes at it, and cost
// no processor time meanwhile. A connection that has dropped (or was refused) is tried again
// about once a second; one that the caller drops soon after it was made, ever less often, up to
// twice a minute, until one lasts.
struct TcpLink {
    virtual ~TcpLink() = default;
    // Whether the connection is made; asking advances one in flight or starts the next try
    // once its time has come, without waiting.
    virtual bool Connected() = 0;
    // Takes up to max bytes that have arrived, without waiting; 0 when none has. The far side
    // closing, or an error, drops the connection: Connected() is then false, with the reason.
    virtual int Read(char* bytes, int max) = 0;
    // Sends the bytes whole or not at all (no room left, or no connection): false then.
    virtual bool Write(std::string_view bytes) = 0;
    // Ends the connection, as the far side's drop would, for the reason given.
    virtual void Drop(std::string_view reason) = 0;
    // Why the connection is not made (refused, closed by the far side, a caller's reason).
    virtual const char* Reason() = 0;
    // The descriptor and the events that should wake a wait: -1 when there is none.
    virtual int PollFd(short& events) = 0;
};

// The connection the waits watch beside the keyboard and the serial lines, so that what it
// brings wakes them; null for none.
void WatchTcpLink(TcpLink* link);
TcpLink* WatchedTcpLink();
