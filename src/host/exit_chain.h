// src/host/exit_chain.h — the chain of exit handlers that run at every end of the program
#pragma once

using ExitHandler = void (*)();

// Puts handler in front of the chain and returns the one that was there before; a handler
// hands over to that one when it is done.
ExitHandler InstallExitHandler(ExitHandler handler);
// Runs the chain once (later calls do nothing): normal end, file error, signal.
void RunExitHandlers();
