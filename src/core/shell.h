// src/core/shell.h — a command interpreter in the middle of a session
#pragma once

// The interpreter named by COMSPEC, else SHELL, else /bin/sh. The serial handlers stay
// installed, so what the TNC sends meanwhile waits in the rings.
void RunShell();
