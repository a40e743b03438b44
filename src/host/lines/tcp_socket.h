// src/host/lines/tcp_socket.h — the TCP link over a socket of this machine
#pragma once

#include <sys/socket.h>

#include "host/tcp_link.h"

// Looks HOST:PORT up (a numeric IPv6 address in brackets); false with the reason.
bool ResolveHostPort(const char* address, sockaddr_storage& found, socklen_t& length, char* reason,
                     int reasonSize);

// Looks HOST:PORT up (an IPv6 address in brackets) and starts the first connection. Null, with
// the reason, for a name that is not HOST:PORT or a host that cannot be found. There is one such
// link, the radio's: opening it again closes the connection it had.
TcpLink* OpenTcpLink(const char* address, char* reason, int reasonSize);
