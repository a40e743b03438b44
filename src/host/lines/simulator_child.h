// src/host/lines/simulator_child.h — the bundled simulated KAM, started as a child process
#pragma once

#include <cstddef>

// Starts build/tncsim (found next to the running program) with the given world file (empty:
// its built-in world) and writes the path of its pseudo-terminal into ptyPath. The child ends
// with the program. False, with the reason, when it could not be started.
bool StartSimulator(const char* worldFile, char* ptyPath, std::size_t ptyPathSize, char* reason,
                    std::size_t reasonSize);
void StopSimulators();
