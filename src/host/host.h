// src/host/host.h — the host services in use, chosen once at start-up
#pragma once

#include "host/clock.h"
#include "host/display.h"
#include "host/keyboard.h"
#include "host/mouse.h"
#include "host/port.h"
#include "host/printer.h"
#include "host/process.h"
#include "host/serial_line.h"
#include "host/speaker.h"

struct HostServices {
    Clock* clock = nullptr;
    Keyboard* keyboard = nullptr;
    Mouse* mouse = nullptr;  // null: no mouse
    Display* display = nullptr;
    Speaker* speaker = nullptr;
    Process* process = nullptr;
    Printer* printer = nullptr;                    // null: the host has no printer
    PerPort<SerialLine*> lines{nullptr, nullptr};  // null: not opened
    PerPort<const char*> lineNames{"", ""};        // the devices, for messages
    // Opens the devices of COM1 and COM2 (with SetHostLine) when the start-up has checked the
    // terminal and found TMARK.SYS; null when the lines are there from the start.
    void (*openLines)() = nullptr;
};

void UseHost(const HostServices& services);
const HostServices& Host();
// The start-up's moment to open the serial devices: runs the host's openLines once.
void OpenHostLines();
void SetHostLine(Port port, SerialLine* line, const char* name);

// Every wait and busy pause comes here between its looks at the world: a break signal that
// has come ends the program, the wait routine runs (the start-up's is the clock) and the
// screen shows what was written meanwhile.
void WhileWaiting();
void SetWaitRoutine(void (*routine)());

// Whether a wait wakes for input on the serial lines: not while the next frame is not due, when
// what they bring could not be shown anyway.
void WatchSerialLines(bool on);
bool SerialLinesWatched();

inline Clock& TheClock() {
    return *Host().clock;
}
inline Keyboard& TheKeyboard() {
    return *Host().keyboard;
}
inline Mouse* TheMouse() {
    return Host().mouse;
}
inline Display& TheDisplay() {
    return *Host().display;
}
inline Speaker& TheSpeaker() {
    return *Host().speaker;
}
inline Process& TheProcess() {
    return *Host().process;
}
inline Printer* ThePrinter() {
    return Host().printer;
}
