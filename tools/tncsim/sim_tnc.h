// tools/tncsim/sim_tnc.h — the simulated KAM: a state machine fed with the terminal's bytes and
// with the time, giving back the bytes the device sends.
//
// Time is virtual: every call says what time it is now, and SimNextWake tells when the device
// next has something to do (a delayed answer, the next character on the air, a monitored frame),
// so that a test can run an hour in a moment and the program can sleep until then.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "command_table.h"
#include "world.h"

namespace tncsim {

constexpr SimTime kNever = std::numeric_limits<SimTime>::max();

enum class TncMode { Command, Converse, Rtty, Ascii, AmtorArq, AmtorFec, Cw, Navtex };
enum class LinkState { Idle, Connecting, Connected, Disconnecting };

// What a scheduled event does when its time comes.
enum class EventKind {
    StationText,    // text from the linked station; dropped when that link has ended
    ConnectResult,  // the answer to a connect: connected, busy or retries exceeded
    LinkDown,       // the link has been taken down
    HfAnswer,       // an HF station answers the own transmission
    ArqLinked,      // the station called by its SELCAL in AMTOR ARQ has answered
};

struct SimEvent {
    SimTime due = 0;
    uint64_t order = 0;  // events due at the same time happen in the order they were made
    EventKind kind = EventKind::StationText;
    uint32_t link = 0;  // the link the event belongs to
    int station = NoStation;
    std::string text;
};

// Pending events in the order they happen: by due time, then in the order they were made.
using SimEventKey = std::pair<SimTime, uint64_t>;

// A mailbox message being entered by the terminal's operator.
enum class ComposeStep { None, Subject, Text };

struct PacketLink {
    LinkState state = LinkState::Idle;
    uint32_t id = 0;          // a new number for every connect attempt
    int station = NoStation;  // the station connected to
    int onward = NoStation;   // the station a node has connected onward to
    std::string via;          // the digipeaters of the connect path, "N0NOD-7,N0NOD-8"
    std::string line;         // the converse line being typed
    ComposeStep compose = ComposeStep::None;
    MailMessage draft;
    bool uploading = false;  // a file station takes the lines of a file
    StationFile upload;
};

struct HeardStation {
    std::string call;
    bool direct = false;
    int64_t clock = 0;  // civil seconds when last heard
};

// Text on the air for the HF receiver, heard a character at a time.
struct HfReception {
    std::string text;                 // still to be heard
    TncMode mode = TncMode::Command;  // the mode it is heard in
    bool lineStart = true;            // the next character begins a line
};

struct SimTnc {
    World world;
    SimTime now = 0;
    int64_t clockAtZero = 0;  // the device's date and time, as civil seconds, at time 0

    std::array<std::string, CommandCount> settings;  // by Command
    TncMode mode = TncMode::Command;
    std::string commandLine;
    bool afterCtrlC = false;     // the next byte is an immediate command
    bool lastByteWasCr = false;  // a LF right after a CR ends no second line

    // The speeds at power-on: RTTY and ASCII in baud, CW in words a minute. A mode's command
    // with a speed sets its default, which a Ctrl-C 0 goes back to.
    int rttySpeed = 45, rttyDefault = 45;
    int asciiSpeed = 110, asciiDefault = 110;
    int cwSpeed = 20;

    bool transmitting = false;
    bool receiveWhenEmpty = false;  // Ctrl-C E given
    std::string transmitBuffer;
    SimTime nextCharOnAir = kNever;
    std::string sentThisOver;  // what went on the air since the last switch to transmit
    HfReception hearing;
    SimTime nextCharHeard = kNever;

    PacketLink link;
    uint32_t linkCount = 0;

    std::map<SimEventKey, SimEvent> events;  // earliest first
    uint64_t eventCount = 0;
    uint64_t eventsLost = 0;            // since the queue was last full
    std::vector<SimTime> trafficDue;    // by world traffic entry
    std::vector<SimTime> broadcastDue;  // by world broadcast entry
    std::vector<HeardStation> heard;
    // The hostile station (hostile.h): when each periodic act is next due, in the order of its
    // table (escapes, long lines, link texts, mail notices), how many rounds of link texts were
    // sent, and an endless heard list.
    std::vector<SimTime> hostileDue;
    size_t hostileRound = 0;
    SimTime endlessHeardDue = kNever;
    size_t endlessHeardCount = 0;

    std::string output;  // bytes for the terminal, not yet taken
    bool outputAtLineStart = true;
    bool outputOverflowed = false;  // bytes were lost since the output was last taken

    std::vector<std::string> notices;  // what the log should tell about the device itself
};

// Bounds that keep a long run from growing.
constexpr size_t kMaxCommandLine = 256;
constexpr size_t kMaxTransmitBuffer = 4096;
// The pending events grow with what the terminal asks for; only a flood that no terminal
// sends at a serial line's speed reaches this, and what is then lost is told in the log.
constexpr size_t kMaxPendingEvents = 65536;
constexpr size_t kMaxHeard = 50;
constexpr size_t kMonitorBacklog = 16384;  // monitored frames wait while this much is unread
constexpr size_t kMaxOutput = 262144;
constexpr size_t kMaxMessages = 100;

// Starts the device in command mode at time 0; clock is the device's date and time then, as
// civil seconds (seconds since 1970 of the local wall clock).
void SimStart(SimTnc& sim, World world, int64_t clock);

// Bytes from the terminal, arriving at now. Everything due until now happens first.
void SimReceive(SimTnc& sim, std::string_view bytes, SimTime now);

// Lets the time run until now.
void SimAdvance(SimTnc& sim, SimTime now);

// When the device next does something by itself; kNever when it waits for the terminal.
SimTime SimNextWake(const SimTnc& sim);

// Takes the bytes the device has sent so far.
std::string SimTakeOutput(SimTnc& sim);

// Takes the notices for the log (lost events, lost output), oldest first.
std::vector<std::string> SimTakeNotices(SimTnc& sim);

}  // namespace tncsim
