// tools/tncsim/sim_internal.h — how the parts of the simulated KAM call each other.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "hf_mode_table.h"
#include "sim_tnc.h"

namespace tncsim {

// Output (output.cpp).
void Emit(SimTnc& sim, std::string_view bytes);
// A line of its own: a line end first unless the output already stands at a line start.
void EmitLine(SimTnc& sim, std::string_view text);
// The command prompt, after a line end.
void EmitPrompt(SimTnc& sim);
// The prompt alone; a hostile device gives none.
void EmitPromptText(SimTnc& sim);
inline constexpr std::string_view CommandPrompt = "cmd:";
// An event after delay (events.cpp).
void Schedule(SimTnc& sim, SimTime delay, EventKind kind, std::string text,
              int station = NoStation);
// A world text with {MYCALL} filled in.
inline constexpr std::string_view MyCallPlaceholder = "{MYCALL}";
std::string Expand(const SimTnc& sim, std::string_view text);  // sim_tnc.cpp

// Settings (settings.cpp): what each command of the table keeps.
void InitSettings(SimTnc& sim);
const std::string& Setting(const SimTnc& sim, Command command);
bool SettingOn(const SimTnc& sim, Command command);
void ChangeSetting(SimTnc& sim, Command command, std::string value);

// Command lines (commands.cpp).
void RunCommandLine(SimTnc& sim, std::string_view line);

// What the device says of its packet link, each on a line of its own.
inline constexpr std::string_view ConnectedText = "*** CONNECTED to ";  // the call follows
inline constexpr std::string_view DisconnectedText = "*** DISCONNECTED";
inline constexpr std::string_view RetriesExceededText = "*** RETRY COUNT EXCEEDED";
std::string BusyText(std::string_view call);  // "*** N0BOX busy"

// Packet link (packet_link.cpp). The call may carry its path: "N0BBS VIA N0NOD-7,N0NOD-8".
void StartConnect(SimTnc& sim, std::string_view call);
void AskDisconnect(SimTnc& sim);
void ConverseByte(SimTnc& sim, char c, bool afterCr);
void FireLinkEvent(SimTnc& sim, const SimEvent& event);
// The linked station ends the link after its reply delay.
void StationHangsUp(SimTnc& sim, SimTime delay);
SimTime StationDelay(const SimTnc& sim, int station, SimTime fallback);

// What the stations answer (stations.cpp).
std::string StationGreeting(SimTnc& sim, int station);
void StationHearsLine(SimTnc& sim, std::string_view line);

// HF data modes (hf_modes.cpp).
void EnterHfMode(SimTnc& sim, const HfModeInfo& hf);
void HfByte(SimTnc& sim, char c);
void HfImmediate(SimTnc& sim, char c);
void PutNextCharOnAir(SimTnc& sim);
void FireHfAnswer(SimTnc& sim, const SimEvent& event);
void FireBroadcast(SimTnc& sim, size_t index);
// The time one character takes on the air in the current mode; 0 with tx-scale 0.
SimTime CharacterTime(const SimTnc& sim);

// What the HF receiver hears (hf_receive.cpp).
// A line on the air: it reaches the terminal at the mode's pace, followed by the line end.
void HearLine(SimTnc& sim, std::string_view text);
void PutNextHeardChar(SimTnc& sim);

// AMTOR ARQ links (amtor_link.cpp): a call by SELCAL, and its answer.
void CallArq(SimTnc& sim, std::string_view selcal);
void ArqLinked(SimTnc& sim, const SimEvent& event);
std::string SelcalOf(std::string_view call);

// The monitor (monitor.cpp).
void FireTraffic(SimTnc& sim, size_t index);

// The heard list (heard_list.cpp).
void NoteHeard(SimTnc& sim, std::string_view call, bool direct);
std::vector<std::string> HeardList(const SimTnc& sim);  // newest first

// The device's date and time (clock.cpp).
int64_t ClockNow(const SimTnc& sim);                  // civil seconds
std::string ClockTextAt(int64_t clock);               // "MM/DD/YY HH:MM:SS"
std::string ClockText(const SimTnc& sim);             // now
std::string DateText(const SimTnc& sim);              // "MM/DD/YY"
std::string TimeText(const SimTnc& sim);              // "HH:MM:SS"
bool SetClock(SimTnc& sim, std::string_view digits);  // YYMMDDHHMM[SS]

}  // namespace tncsim
