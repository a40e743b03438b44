// src/radio/radio.h — the transceiver's frequency and mode, read through hamlib's rigctld
#pragma once

#include <cstdint>
#include <string_view>

#include "host/tcp_link.h"
#include "text/text.h"

// The radio is reached through rigctld, hamlib's rig server, over TCP: it speaks to the rig on
// its own serial port or USB, and any number of programs may ask it. Its line protocol has
// stayed the same for years where hamlib's library interface has not. The program asks it
// for the frequency and the mode about once a second, in the background: the connection, its
// drops, refusals and back-off never hold the screen or a key. No rig named: nothing is tried.

// What the radio was last heard to be on.
struct RigReading {
    int64_t FrequencyHz = 0;
    Text<16> Mode;  // hamlib's name: USB, LSB, RTTY, PKTLSB, ...; empty until it is known
};

// The rig's frequency and mode for the rooms above (a QSO being logged): false while none is
// known (no rig named, not connected, not answered yet).
bool ReadRig(RigReading& reading);
// Asks for the frequency again at once, not when the second is up: a QSO is being logged.
void AskRigNow();

// A TNC mode's rig mode, as TMARK.DEV's RIGMODES line gives them ("RTTY:RTTY, HF Packet:PKTLSB"):
// on a change of the TNC's mode the rig is set to its mode. Empty: the rig's mode is left alone.
struct RigModeMap {
    Text<16> RigMode[8];  // by the TNC mode's index in the mode menu
};
// Reads the line's text; false, with the part it could not take, for a mode it does not know
// or a rig mode that is no hamlib name.
bool ParseRigModes(std::string_view text, RigModeMap& map, Text<40>& refused);

// The start: the connection to rigctld at HOST:PORT. One that cannot be looked up becomes a
// start-up notice, and nothing is tried.
void OpenRadio(const char* address, const RigModeMap& modes);
// The same on a link of the caller's (the tests'), named as the reports name it.
void UseRadioLink(TcpLink* link, std::string_view name, const RigModeMap& modes);
// The end: the connection is closed and the waits no longer watch it.
void CloseRadio();

// The radio's part of every wait: what it has answered is taken, the next question asked when
// its second is up, a rig that answers wrongly or not at all let go with its reason; then what
// changed is reported and shown, as below. Cheap when nothing is due.
void ServiceRadio();
// In the receive window, when no window covers it: "rig: HOST:PORT has gone away: REASON",
// "rig: HOST:PORT is back", a mode the rig refused. The main loop calls it on every pass.
void ReportRadioChanges();
// The frequency in kHz on the receive window's rule, when no window covers it; the rule alone
// while none is known. The main loop calls it on every pass.
void ShowRadioFrequency();
