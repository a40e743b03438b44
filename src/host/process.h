// src/host/process.h — ending the program, running the command interpreter
#pragma once

#include <string_view>

struct Process {
    virtual ~Process() = default;
    // Ends the program with this exit code. The exit handlers run first (the serial one
    // releases the ports), then the terminal is restored and a message that is not empty goes
    // to standard error as one line. Does not return.
    [[noreturn]] virtual void Exit(int code, std::string_view message) = 0;
    // Acts on a break signal that has come (SIGINT, SIGTERM, SIGHUP): they end the program as
    // Ctrl-Break did, the exit handlers run, the terminal is restored and the exit code is
    // 255. Every wait calls it (WhileWaiting), so a signal takes effect wherever the program is.
    virtual void CheckBreak() = 0;
    // Gives the terminal back in its normal mode, shows the banner line there, runs the
    // command interpreter at this path, waits for it and takes the terminal back. False when
    // the interpreter could not be started.
    virtual bool RunShell(std::string_view path, std::string_view banner) = 0;
};
