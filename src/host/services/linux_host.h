// src/host/services/linux_host.h — the Linux back ends of the clock, the speaker and the process
#pragma once

#include "host/host.h"
#include "host/polled_input.h"

// The idle wait polls the user's terminal beside the serial lines.
Clock& LinuxClock(PolledInput& terminal);
// Rings the display's bell.
Speaker& LinuxSpeaker();
// closeTerminal gives the user's terminal back as it was, after the exit handlers, at every end.
Process& LinuxProcess(void (*closeTerminal)());

// SIGINT, SIGTERM and SIGHUP end the program as Ctrl-Break did: only the exit handlers run
// (the ports are released, the configuration is not written), the terminal is restored and
// the exit code is 255. The signal is acted on at the next wait, busy pause or key test.
void InstallBreakSignals();
void CheckBreak();
// SIGQUIT, SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGUSR1, SIGUSR2 and SIGALRM: the terminal
// is restored with what is safe in a signal handler (restoreTerminal), the temporary file of a
// replacement half written (pendingTemporary, "" when none) is removed, then the program dies by
// the same signal, with its default action.
void InstallFatalSignals(void (*restoreTerminal)(), const char* (*pendingTemporary)());
// SIGTSTP (kill -TSTP, a shell's suspend) gives the terminal back as the program found it and
// then stops the program; SIGCONT, after any stop, takes the terminal again and paints the whole
// screen, whatever the shell or the user's terminal did to it meanwhile. Both are acted on where
// the break signals are.
void InstallJobControlSignals();
