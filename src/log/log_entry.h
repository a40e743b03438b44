// src/log/log_entry.h — Alt-W: one QSO logged from a line over the transmit window
#pragma once

#include <optional>

#include "log/qso.h"

// Opens the log entry filled in from what the program knows: their call, the band, the mode,
// the reports, the serial number last sent to the call; the cursor waits in the exchange
// received. Enter writes the QSO (with the UTC date and time of this moment) to the log file
// and closes the entry; a write that fails says why and keeps the entry open as it was typed.
// Esc leaves it. A frequency, when one is known, goes into the QSO and gives its band; without
// one given, the radio's (when a rig is named), read again as the QSO is logged. A band typed
// over the frequency's keeps the QSO's band and drops its frequency. Nothing of it goes to the
// TNC.
void OpenLogEntry(std::optional<Hertz> frequency = std::nullopt);
