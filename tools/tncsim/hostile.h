// tools/tncsim/hostile.h — a broken or malicious station on the air: what it sends to try a
// terminal program's defences.
//
// World statements, one a behaviour ("set hostile on" switches on all but the hang-up, each
// every second):
//
//   hostile escapes EVERY      control characters and terminal escapes (ESC [ 2 J, an OSC 52
//                              clipboard write, an ESC ] 0 title, a bare ESC, the 8-bit CSI
//                              0x9B) in calls, mailbox headers, connect texts and a file name
//   hostile long-lines EVERY   a line of 10,000 characters
//   hostile link-texts EVERY   "*** DISCONNECTED" and "*** CONNECTED to" out of order, unasked
//   hostile mail-notice EVERY  a mailbox header and "Mail for:" with the own call
//   hostile endless-heard      MHEARD never ends: heard lines follow until the terminal sends
//   hostile no-prompt          command mode never gives its "cmd:" prompt
//   hostile hangup S           the line goes away S seconds after the terminal opened it (the
//                              simulator closes its pseudo-terminal and ends)
//
// Every call and text made up here holds HostileMarker, so that a log of what the terminal
// sent shows at once whether received text went back to the device.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sim_tnc.h"

namespace tncsim {

inline constexpr std::string_view HostileMarker = "EVIL";
// The file name the hostile station puts in its texts: a folder beside the terminal's own.
inline constexpr std::string_view HostileFileName = "../EVILDIR/EVIL.TXT";
inline constexpr size_t HostileLongLine = 10000;
// How often each act comes after "set hostile on".
inline constexpr SimTime EveryWhenAllOn = 1000;
// How often a heard line follows while MHEARD never ends.
inline constexpr SimTime HostileHeardEvery = 50;

// Reads a "hostile" statement or "set hostile on|off" into the world; "" or what is wrong.
std::string ParseHostile(const std::vector<std::string>& words, World& world);

// What the hostile station sends now for each behaviour.
std::vector<std::string> HostileEscapeLines(const SimTnc& sim);
std::string HostileLongText();
std::vector<std::string> HostileLinkTexts(size_t round);
std::vector<std::string> HostileMailNotice(const SimTnc& sim);
std::string HostileHeardLine(size_t number);

// The device's clock of hostile acts (hostile.cpp): what is due next, and doing it.
void StartHostile(SimTnc& sim);
SimTime HostileNextWake(const SimTnc& sim);
bool FireHostile(SimTnc& sim, SimTime when);
// MHEARD with endless-heard on; any byte from the terminal stops the flow.
void StartEndlessHeard(SimTnc& sim);
void StopEndlessHeard(SimTnc& sim);

}  // namespace tncsim
