// src/host/host.cpp — the host services in use
#include "host/host.h"

#include "host/exit_chain.h"

namespace {
HostServices services;
ExitHandler chain = nullptr;
bool chainRan = false;
void (*waitRoutine)() = nullptr;
bool linesWatched = true;
}  // namespace

// Clearing chainRan along with the chain lets RunExitHandlers work once more for the new host.
void UseHost(const HostServices& s) {
    services = s;
    chain = nullptr;
    chainRan = false;
    waitRoutine = nullptr;
}
const HostServices& Host() {
    return services;
}

void OpenHostLines() {
    void (*open)() = services.openLines;
    // Cleared before the call, so a second or nested OpenHostLines finds null and opens nothing.
    services.openLines = nullptr;
    if (open) open();
}

void SetHostLine(Port port, SerialLine* line, const char* name) {
    services.lines[port] = line;
    // Only the pointer is kept: the name's text must outlive its use here.
    services.lineNames[port] = name ? name : "";
}

void WhileWaiting() {
    TheProcess().CheckBreak();
    if (waitRoutine) waitRoutine();
    TheDisplay().Present();
}

void SetWaitRoutine(void (*routine)()) {
    waitRoutine = routine;
}

void WatchSerialLines(bool on) {
    linesWatched = on;
}
bool SerialLinesWatched() {
    return linesWatched;
}

// Multiplying first keeps the fraction until the end: 1000000 microseconds give 18206512, then 18
// ticks.
uint32_t Ticks() {
    // The PC's timer ran at 1193182 / 65536 ticks a second.
    return static_cast<uint32_t>(TheClock().Micros() * 1193182 / 65536 / 1000000);
}

// Only the newest handler is run from here, so each must call the previous one returned to it.
ExitHandler InstallExitHandler(ExitHandler handler) {
    ExitHandler previous = chain;
    chain = handler;
    return previous;
}

void RunExitHandlers() {
    if (chainRan) return;
    // Set before the call, so a handler that ends up here again returns at once.
    chainRan = true;
    if (chain) chain();
}
