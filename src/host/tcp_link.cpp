// src/host/tcp_link.cpp — the TCP link the waits watch
#include "host/tcp_link.h"

namespace {

TcpLink* watched = nullptr;

}  // namespace

void WatchTcpLink(TcpLink* link) {
    watched = link;
}

TcpLink* WatchedTcpLink() {
    return watched;
}
