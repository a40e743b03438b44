// tests/e2e/peers.h — what end-to-end tests run beside the program: ports of their own on the
// loopback address, programs they start and end by their process id, a process's CPU time
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// A port on 127.0.0.1 that is the test's own while the socket is open: the socket is bound to
// it and never listens. No other test is given a bound port, nor does a connection go out from
// one (a connection to a closed port could otherwise come back from that port to itself); a
// server the test starts (ser2net, rigctld), and the test's own listener, bind it beside with
// SO_REUSEADDR.
int HoldPort(int& port);
// A listener on the held port, as a server started by the test would be.
int ListenOn(int port);

// Whether something listens on 127.0.0.1:port, read from the kernel's table, so that the
// test never connects to the server itself (a connection to ser2net opens its device).
bool Listening(int port);

// A program the test starts, and ends by its process id.
struct Child {
    pid_t Pid = -1;
    Child(std::vector<std::string> argv, const std::string& output);
    ~Child() { Stop(); }
    void Stop();
};

// The processor time the process has used, in clock ticks (user and system).
long CpuTicks(pid_t pid);
