// tools/tncsim/world.h — the world the simulated KAM lives in: its stations, the traffic it
// hears, and every timing of it.
//
// A world file is plain text, one statement a line. Blank lines and lines starting with '#' are
// ignored; words are separated by blanks; keywords are case-insensitive. Times are seconds,
// decimals allowed. In texts, "\n" stands for a line end, "\xHH" for the byte HH and "{MYCALL}"
// for the own call as the terminal last set it with MYCALL.
//
//   set mycall CALL            own call until the terminal sets one (N0CALL)
//   set fail-time S            a connect to a call that is not in the world fails after S (30)
//   set connect-delay S        a station of the world answers a connect after S (1)
//   set reply-delay S          a station answers a line after S (0.5)
//   set answer-delay S         an HF station answers a CQ after S (3)
//   set disconnect-delay S     a disconnect asked for by the terminal completes after S (0.2)
//   set tx-scale F             text on the air, sent and heard, runs F times the real speed
//                              of the mode (1); 0 puts it on the air at once
//   set newmode on|off         the device's NEWMODE: after "*** DISCONNECTED" back to command
//                              mode with its prompt (on), or staying in converse mode (off)
//   set speed BAUD             the speed the device's serial port runs at (1200)
//   set frame 8N1              its frame: data bits 5-8, parity N, O, E, M or S, stop bits
//                              1 or 2 (8N1). While the terminal program's side of the line is
//                              set otherwise, bytes both ways arrive garbled, as on a real line
//
// Values out of range are clamped: times to at most a day, tx-scale to 1000, speeds to
// 50-4000000 baud (and down to a standard speed).
//
//   station CALL KIND          a station; KIND is mailbox, node, chat, files, busy or hf.
//                              The statements below until the next station belong to it:
//     delay S                  its own connect and reply delay
//     signon TEXT              a line sent once connected (repeatable)
//     prompt TEXT              the line sent after each answer (mailbox, files, node)
//     message NUM TO FROM DATE TIME SUBJECT...   a message in a mailbox
//     text TEXT                a line of the message or file above it (repeatable)
//     beacon FIRST EVERY       mailbox: beacons "Mail for:" and the calls with unread mail,
//                              as the frame CALL>MAIL/V <UI>
//     route CALL RESULT        node: the answer to "C CALL", RESULT connected, busy or failure
//                              (a call with no route: connected when it is a station of the
//                              world, failure otherwise)
//     alias NAME               node: the name in front of its answers, as in NAME:CALL}
//     file NAME                files: a file, its lines follow as text statements
//     end ex|ctrlz             files: a download ends with a line "/EX" or with Ctrl-Z (ex);
//                              "U NAME" (UPLOAD, PUT) takes a file up to "/EX" or Ctrl-Z
//     fault busy|absent|hangup mailbox: answers every connect with busy, never answers (the
//                              connect fails after the retries), or hangs up in the middle
//                              of reading a message
//     reply TEXT               chat: the answer to each line, "{LINE}" is the line (echo);
//                              hf: the answer to a CQ or a call ("{MYCALL} DE {CALL} {CALL} K")
//     modes MODE...            hf: the modes it works in: RTTY ASCII CW AMTOR (RTTY CW)
//
//   traffic FIRST EVERY SOURCE>DEST[,DIGI[*]...] TYPE [TEXT]
//                              a packet frame heard first at FIRST and then every EVERY
//                              seconds; TYPE is UI, I (traffic), C, D, UA, DM (connect and
//                              disconnect frames) or RR, RNR, REJ (responses); a digipeater
//                              with '*' repeated the frame
//   broadcast FIRST EVERY MODE TEXT
//                              text received on HF in MODE (RTTY, ASCII, CW, AMTOR, NAVTEX)
//
//   hostile BEHAVIOUR ...      a broken or malicious station (hostile.h); "set hostile on"
//                              switches on all its behaviours but the hang-up
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "line_settings.h"

namespace tncsim {

using SimTime = int64_t;  // milliseconds since the simulator started

// The modes of text on HF, as the world names them: a station works in some of them, a broadcast
// is sent in one.
enum class AirMode { Rtty, Ascii, Cw, Amtor, Navtex };

enum class StationKind { Mailbox, Node, Chat, Files, Busy, Hf };
enum class StationFault { None, Busy, Absent, HangUp };
// What a node answers to a connect onward.
enum class RouteResult { Connected, Busy, Failure };
// How a file station ends a download: with a line "/EX" or with a Ctrl-Z.
enum class FileEnd { ExLine, CtrlZ };
// The packet frames the monitor hears: unnumbered information (beacons, CQs), information (other
// stations' traffic), the connect and disconnect frames, and the responses.
enum class FrameType { Ui, I, C, D, Ua, Dm, Rr, Rnr, Rej };

// A station that is no station of the world.
inline constexpr int NoStation = -1;

struct MailMessage {
    int number = 0;
    std::string to, from, date, time, subject;
    std::vector<std::string> lines;
    bool read = false;
};

struct NodeRoute {
    std::string call;
    RouteResult result = RouteResult::Connected;
};

struct StationFile {
    std::string name;
    std::vector<std::string> lines;
};

// A station's delay that leaves it the world's connect and reply delays.
inline constexpr SimTime WorldDelays = -1;

struct Station {
    std::string call;
    StationKind kind = StationKind::Chat;
    SimTime delay = WorldDelays;
    std::vector<std::string> signon;
    std::string prompt;
    std::vector<MailMessage> messages;
    std::vector<NodeRoute> routes;
    std::string alias = "NODE";
    std::vector<StationFile> files;
    FileEnd fileEnd = FileEnd::ExLine;
    StationFault fault = StationFault::None;
    std::string reply;
    std::vector<AirMode> modes;
};

struct Traffic {
    SimTime first = 0, every = 0;
    std::string source, destination;
    std::vector<std::string> digipeaters;  // "WIDE1-1*": the '*' marks a repeat
    FrameType type = FrameType::Ui;
    std::string text;
    int mailboxStation = NoStation;  // a mailbox's mail beacon: its text is made when it is sent
};

struct Broadcast {
    SimTime first = 0, every = 0;
    std::optional<AirMode> mode;  // none: a mode the device never hears in
    std::string text;
};

// A hang-up time that never comes.
inline constexpr SimTime LineStays = -1;

// A broken or malicious station's behaviours (hostile.h); an interval of 0 is off.
struct Hostile {
    SimTime escapes = 0, longLines = 0, linkTexts = 0, mailNotice = 0;
    bool endlessHeard = false;
    bool noPrompt = false;
    SimTime hangup = LineStays;
};

struct World {
    std::string mycall = "N0CALL";
    SimTime failTime = 30000;
    SimTime connectDelay = 1000;
    SimTime replyDelay = 500;
    SimTime answerDelay = 3000;
    SimTime disconnectDelay = 200;
    double txScale = 1.0;
    bool newMode = true;
    LineSettings line;
    std::vector<Station> stations;
    std::vector<Traffic> traffic;
    std::vector<Broadcast> broadcasts;
    Hostile hostile;
};

// Fills world from the text of a world file; on a bad statement returns false and tells which
// line and why in error.
bool ParseWorld(std::string_view text, World& world, std::string& error);
bool LoadWorldFile(const std::string& path, World& world, std::string& error);

// A time in seconds, decimals allowed, at most a day, as SimTime; false when it is none.
bool ParseSeconds(std::string_view word, SimTime& out);

// The world used when no world file is given.
std::string_view DefaultWorldText();

// Index of the station with that call (any letter case), or NoStation.
int FindStation(const World& world, std::string_view call);

}  // namespace tncsim
