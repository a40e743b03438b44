// src/host/process.h — ending the program, running the command interpreter
#pragma once

#include <string_view>

struct Process {
    virtual ~Process() = default;
    // Ends the program with this exit code. The exit handlers run first (the serial
    // one releases the ports), then the terminal is restored. Does not return.
    [[noreturn]] virtual void Exit(int code) = 0;
    // Runs the command interpreter at this path and waits for it; false when it could not start.
    virtual bool RunShell(std::string_view path) = 0;
};
