// src/core/exit_files.h — the files the exit closes and writes while the screen still stands
#pragma once

#include "core/configuration.h"

// Closes the capture and the mail file and writes TMARK.SYS back, before the screen is taken
// down. A file that fails is named with its reason in a window: TMARK.SYS may be tried again
// (space freed, a permission mended) or left without; a capture or mail file is closed already
// with what it holds, and the window only says so. The fault of a TMARK.SYS left without,
// which the exit code then says; none when it was written.
ConfigFault CloseExitFiles();
