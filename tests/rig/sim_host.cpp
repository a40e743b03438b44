// tests/rig/sim_host.cpp — simulated host services for tests, in virtual time
#include "rig/sim_host.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <stdexcept>

#include "host/exit_chain.h"
#include "serial/com_port.h"

namespace {

constexpr int64_t MicrosPerSecond = 1000000;

// The month counts from 1. A century is a leap year only when 400 divides it: 2000 has a 29
// February, 1900 has not.
int DaysInMonth(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

// The clock keeps its event sources as plain functions with a void pointer. Each of these casts
// back to the type SimHost registered beside it, so the two must be paired rightly there.
int64_t PeerNext(void* peer) {
    return static_cast<SimPeer*>(peer)->NextEvent();
}
int64_t KeysNext(void* keys) {
    return static_cast<SimKeyboard*>(keys)->NextEvent();
}
int64_t MouseNext(void* mouse) {
    return static_cast<SimMouse*>(mouse)->NextEvent();
}

}  // namespace

// Adds the virtual time to the start date. From 23:59:50 with 15 seconds gone, 86,405 seconds make
// one day and 5 seconds: 00:00:05 on the next day.
LocalTime SimClock::Now() {
    LocalTime t = Start;
    int64_t seconds = t.Hour * 3600 + t.Minute * 60 + t.Second + NowMicros / MicrosPerSecond;
    int64_t days = seconds / 86400;
    seconds %= 86400;
    t.Hour = static_cast<int>(seconds / 3600);
    t.Minute = static_cast<int>(seconds / 60 % 60);
    t.Second = static_cast<int>(seconds % 60);
    // The date moves a day at a time, so that weekday, month ends, leap days and the new year each
    // carry over in turn.
    for (int64_t d = 0; d < days; ++d) {
        t.Weekday = (t.Weekday + 1) % 7;
        if (++t.Day > DaysInMonth(t.Year, t.Month)) {
            t.Day = 1;
            if (++t.Month > 12) {
                t.Month = 1;
                ++t.Year;
            }
        }
    }
    return t;
}

// Time never runs backwards: an earlier moment leaves the clock where it is. Passing the limit
// throws, which turns an endless wait into a failed test.
void SimClock::AdvanceTo(int64_t micros) {
    NowMicros = std::max(NowMicros, micros);
    if (NowMicros > LimitMicros)
        throw std::runtime_error("virtual time ran out: a wait never ended");
}

// Sources and SourceArgs run in parallel, one argument for each function. INT64_MAX means that
// nothing is to come.
int64_t SimClock::NextEvent() {
    int64_t next = INT64_MAX;
    for (size_t i = 0; i < Sources.size(); ++i) next = std::min(next, Sources[i](SourceArgs[i]));
    return next;
}

void SimClock::Idle(int64_t maxMicros) {
    WhileWaiting();
    // A wait of zero or less still moves time by a microsecond, or a loop that polls would never
    // reach its deadline.
    int64_t target = NowMicros + std::max<int64_t>(maxMicros, 1);
    int64_t nextSecond = (NowMicros / MicrosPerSecond + 1) * MicrosPerSecond;
    // The nearest of three ends the wait: its own length, the next full second, the next event. At
    // 2,300,000 with a wait of 5,000,000 and an event at 2,450,000, time stops at 2,450,000. An
    // event already due is lifted to one microsecond ahead, so that time still moves.
    target = std::min({target, nextSecond, std::max(NextEvent(), NowMicros + 1)});
    AdvanceTo(target);
}

// An entry goes after those of the same moment, so things planned for one time happen in the order
// they were planned.
void SimPeer::Schedule(const Scheduled& s) {
    Plan.insert(std::upper_bound(
                    Plan.begin(), Plan.end(), s,
                    [](const Scheduled& a, const Scheduled& b) { return a.Micros < b.Micros; }),
                s);
}

void SimPeer::SendAt(int64_t micros, std::string_view bytes) {
    Schedule({micros, std::string(bytes), -1});
}

void SimPeer::CarrierAt(int64_t micros, bool on) {
    Schedule({micros, "", on ? 1 : 0});
}

// A hang-up takes the carrier down along with the line, so a later return has a carrier only if
// ComeBackAt asks for it.
void SimPeer::HangUpAt(int64_t micros) {
    Schedule({micros, "", 0, 0});
}

void SimPeer::ComeBackAt(int64_t micros, bool carrier) {
    Schedule({micros, "", carrier ? 1 : 0, 1});
}

// The delay counts from the arrival of the trigger's last byte. Without repeat the reply is used
// once; an empty trigger matches at every byte.
void SimPeer::AnswerWith(std::string_view trigger, std::string_view answer, int64_t delayMicros,
                         bool repeat) {
    Replies.push_back({std::string(trigger), std::string(answer), delayMicros, repeat});
}

std::string SimPeer::ReceivedText() const {
    std::string text;
    for (const auto& s : Received) text += static_cast<char>(s.Byte);
    return text;
}

void SimPeer::Configure(int baud, int dataBits, Parity parity, int stopBits) {
    Baud = baud;
    DataBits = dataBits;
    LineParity = parity;
    StopBits = stopBits;
}

void SimPeer::SetModemLines(bool dtr, bool rts) {
    Dtr = dtr;
    Rts = rts;
    // Counts calls, including those that leave both lines as they were.
    ++ModemLineChanges;
}

int64_t SimPeer::CharMicros() const {
    return CharNanos() / 1000;
}

// Start bit, data, parity and stop bits: 8N1 at 9600 baud is 10 bits, 1,041,666 nanoseconds. Whole
// microseconds would lose two thirds of one on each such character, and a long text would drift.
// An unset port has no speed, and its bytes take no time.
int64_t SimPeer::CharNanos() const {
    if (Baud <= 0) return 0;
    int bits = 1 + DataBits + (LineParity == Parity::None ? 0 : 1) + StopBits;
    return bits * MicrosPerSecond * 1000 / Baud;
}

// The transmitter hands over a byte as its start bit goes out; the peer has it when its last
// stop bit has come in.
void SimPeer::Write(uint8_t byte) {
    int64_t now = Clock->NowMicros + CharMicros();
    Received.push_back({now, byte});
    // Only the newest bytes can complete a trigger: a long exchange costs no more per byte.
    auto endsWith = [this](const std::string& trigger) {
        if (Received.size() < trigger.size()) return false;
        size_t from = Received.size() - trigger.size();
        for (size_t k = 0; k < trigger.size(); ++k)
            if (Received[from + k].Byte != static_cast<uint8_t>(trigger[k])) return false;
        return true;
    };
    for (size_t i = 0; i < Replies.size(); ++i) {
        const Reply& r = Replies[i];
        if (!endsWith(r.Trigger)) continue;
        // The answer is planned before the erase below, which would leave r pointing at a removed
        // entry.
        SendAt(now + r.DelayMicros, r.Answer);
        if (!r.Repeat) {
            Replies.erase(Replies.begin() + static_cast<long>(i));
            // Stays on the entry that moved into the gap. At index 0 the unsigned value wraps
            // round, and the loop's increment brings it back to 0.
            --i;
        }
    }
}

// Brings the peer up to the present in two steps: what is due in the plan goes onto the wire with
// its arrival times, then what has arrived there takes effect. The methods that ask about the line
// call this first, as nothing else moves the bytes along.
void SimPeer::Collect() {
    int64_t now = Clock->NowMicros * 1000;
    while (!Plan.empty() && Plan.front().Micros * 1000 <= now) {
        const Scheduled& s = Plan.front();
        int64_t at = s.Micros * 1000;
        // A change of presence goes ahead of the entry's bytes and a change of carrier behind
        // them. Both wait until the wire is free, which keeps the wire in order of time, as the
        // loop below needs.
        if (s.Presence >= 0) Wire.push_back({std::max(at, WireFreeNanos), -1, -1, s.Presence});
        for (char c : s.Bytes) {
            // A byte waits for the one before it. At 9600 baud 8N1, two bytes planned for 1,000
            // microseconds come at 1,000,000 and 2,041,666 nanoseconds.
            int64_t due = std::max(at, WireFreeNanos);
            Wire.push_back({due, static_cast<uint8_t>(c), -1, -1});
            WireFreeNanos = due + CharNanos();
        }
        if (s.Carrier >= 0) Wire.push_back({std::max(at, WireFreeNanos), -1, s.Carrier, -1});
        Plan.erase(Plan.begin());
    }
    while (!Wire.empty() && Wire.front().Nanos <= now) {
        const OnWire& w = Wire.front();
        if (w.Presence == 0) {
            Gone = true;
            // Bytes not yet read are lost with the line, and those that arrive while it is gone
            // are dropped below.
            Arrived.clear();
        } else if (w.Presence == 1) {
            Gone = false;
            // A line that comes back has lost its settings, so the port must configure it and
            // raise its modem lines again.
            Baud = DataBits = StopBits = 0;
            LineParity = Parity::None;
            Dtr = Rts = false;
        }
        if (w.Byte >= 0 && !Gone) Arrived += static_cast<char>(w.Byte);
        if (w.Carrier >= 0) CarrierOn = w.Carrier == 1;
        Wire.pop_front();
    }
}

bool SimPeer::CanWrite() {
    Collect();
    return Draining && !Gone;
}

bool SimPeer::Present() {
    Collect();
    return !Gone;
}

// Gives at most max bytes and leaves the rest for the next call; 0 means that nothing has come.
int SimPeer::Read(uint8_t* bytes, int max) {
    Collect();
    int n = std::min<int>(max, static_cast<int>(Arrived.size()));
    for (int i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(Arrived[static_cast<size_t>(i)]);
    Arrived.erase(0, static_cast<size_t>(n));
    return n;
}

bool SimPeer::Carrier() {
    Collect();
    return CarrierOn && !Gone;
}

// Bytes that have come wait in the host's buffer until the port reads them: only what is still
// to come counts as an event.
int64_t SimPeer::NextEvent() const {
    int64_t next = Plan.empty() ? INT64_MAX : Plan.front().Micros;
    // Rounded up: a byte due at 2,041,666 nanoseconds wakes the wait at 2,042 microseconds. At
    // 2,041 Collect would not yet find it.
    if (!Wire.empty()) next = std::min(next, (Wire.front().Nanos + 999) / 1000);
    return next;
}

void PrintTo(const Key& key, std::ostream* out) {
    // Indexed by the mouse step's number, so the names must keep the order of that enumeration.
    static constexpr const char* Steps[] = {"up",    "down",         "left",
                                            "right", "right button", "left button"};
    switch (key.What) {
        case Key::Kind::Char:
            *out << (key.Pasted ? "pasted character " : "character ") << int{key.Char};
            return;
        case Key::Kind::Extended:
            *out << "extended key " << int{key.Scan};
            return;
        case Key::Kind::Mouse:
            *out << "mouse " << Steps[static_cast<int>(key.Mouse)];
            return;
    }
}

void SimKeyboard::TypeAt(int64_t micros, std::string_view bytes) {
    for (size_t i = 0; i < bytes.size(); ++i) {
        auto byte = static_cast<uint8_t>(bytes[i]);
        // A zero byte and the one after it make a single extended key; a zero at the very end is
        // typed as a character.
        if (byte == 0 && i + 1 < bytes.size())
            ExtendedAt(micros, static_cast<uint8_t>(bytes[++i]));
        else
            Queue.push_back({micros, Key::Typed(byte)});
    }
}

// Here a zero byte is a pasted character like the rest, with no pairing.
void SimKeyboard::PasteAt(int64_t micros, std::string_view text) {
    for (char c : text) Queue.push_back({micros, Key::PastedChar(static_cast<uint8_t>(c))});
}

// Only the head of the queue is looked at, so keys come in the order they were queued, even if a
// later call names an earlier time.
bool SimKeyboard::KeyPressed() {
    return Next < Queue.size() && Queue[Next].Micros <= Clock->NowMicros;
}

Key SimKeyboard::ReadKey() {
    while (!KeyPressed()) {
        if (Next >= Queue.size()) throw ProgramExit{-1};  // a test that types too little
        // Jumps straight to the key's time without Idle, so WhileWaiting is not called on the way.
        Clock->AdvanceTo(Queue[Next].Micros);
    }
    return Queue[Next++].Key;
}

// A key already waiting is no event to wait for: a pause with a key typed ahead still passes
// in one step, not a microsecond at a time.
int64_t SimKeyboard::NextEvent() const {
    for (size_t i = Next; i < Queue.size(); ++i)
        if (Queue[i].Micros > Clock->NowMicros) return Queue[i].Micros;
    return INT64_MAX;
}

void SimMouse::At(int64_t micros, MouseReport::Kind what, int column, int row,
                  MouseReport::Button which) {
    MouseReport r;
    r.What = what;
    r.Which = which;
    r.Column = static_cast<int16_t>(column);
    r.Row = static_cast<int16_t>(row);
    Queue.push_back({micros, r});
}

void SimMouse::ClickAt(int64_t micros, MouseReport::Button which, int column, int row) {
    At(micros, MouseReport::Press, column, row, which);
    // The button is held for 80 milliseconds, so a click needs that much virtual time to complete.
    At(micros + 80000, MouseReport::Release, column, row, which);
}

void SimMouse::ReportClicks() {
    if (Reporting || Clicks) return;
    Clicks = true;
    while (Next < Queue.size() && Queue[Next].Micros < Clock->NowMicros) ++Next;
}

void SimMouse::Report(bool on) {
    // Cleared before the comparison, so that Report(false) also ends the reporting of clicks
    // alone, although Switches then records no change.
    Clicks = false;
    if (on == Reporting) return;
    Reporting = on;
    // What the pointer did while the terminal was not reporting never comes.
    while (on && Next < Queue.size() && Queue[Next].Micros < Clock->NowMicros) ++Next;
    Switches.push_back({Clock->NowMicros, on});
}

bool SimMouse::Take(MouseReport& r) {
    while (Next < Queue.size() && Queue[Next].Micros <= Clock->NowMicros) {
        // A report is used up whether or not it is handed over: with clicks alone on, movements
        // are skipped, and with reporting off, everything due is thrown away.
        r = Queue[Next++].Report;
        if (Reporting) return true;
        if (Clicks && (r.What == MouseReport::Press || r.What == MouseReport::Release)) return true;
    }
    return false;
}

// Only reports the terminal would send wake a wait.
int64_t SimMouse::NextEvent() const {
    return (Reporting || Clicks) && Next < Queue.size() ? Queue[Next].Micros : INT64_MAX;
}

void SimProcess::Exit(int code, std::string_view message) {
    // The handlers run before the throw, while the simulated host still stands. The exception
    // takes the place of the process ending, so control never returns to the caller.
    RunExitHandlers();
    ExitMessage = message;
    throw ProgramExit{code};
}

bool SimPrinter::Open(char* reason, int size) {
    if (!Opens) {
        std::snprintf(reason, static_cast<size_t>(size), "%s", Refusal.c_str());
        return false;
    }
    Opened = true;
    return true;
}

bool SimPrinter::Write(uint8_t byte) {
    if (!Prints) {
        errno = EIO;  // what a printer that has stopped answers
        return false;
    }
    Printed += static_cast<char>(byte);
    return true;
}

int64_t SimDisk::Room() {
    // A negative FullAtMicros means never full, a negative FullUntilMicros full for good. With
    // 5,000,000 and 8,000,000 there is no room from second 5 until just before second 8.
    bool full = FullAtMicros >= 0 && Clock->NowMicros >= FullAtMicros &&
                (FullUntilMicros < 0 || Clock->NowMicros < FullUntilMicros);
    if (full) return 0;
    return FreeBytes;
}

void SimDisk::Take(int64_t bytes) {
    // A negative FreeBytes is not counted down, and a known amount stops at zero: 100 less 150
    // leaves 0.
    if (FreeBytes >= 0) FreeBytes = FreeBytes > bytes ? FreeBytes - bytes : 0;
}

bool SimProcess::RunShell(std::string_view path, std::string_view) {
    // The path is noted even when the shell is set not to start, so a test can see the attempt.
    Shells.emplace_back(path);
    return ShellStarts;
}

SimHost::SimHost(int ports) {
    Process.Clock = &Clock;
    Clock.Sources.push_back(SimProcess::NextBreak);
    Clock.SourceArgs.push_back(&Process);
    Keys.Clock = &Clock;
    Speaker.Clock = &Clock;
    Clock.Sources.push_back(KeysNext);
    Clock.SourceArgs.push_back(&Keys);
    Pointer.Clock = &Clock;
    Clock.Sources.push_back(MouseNext);
    Clock.SourceArgs.push_back(&Pointer);
    HostServices services;
    services.clock = &Clock;
    services.keyboard = &Keys;
    services.mouse = &Pointer;
    services.display = &Screen;
    services.speaker = &Speaker;
    services.process = &Process;
    services.printer = &Printer;
    for (Port port : AllPorts) {
        Peers[port].Clock = &Clock;
        // A peer numbered above the count has a clock, so it can still be asked about, but it is
        // no line of the host and wakes no wait.
        if (Number(port) > ports) continue;
        Clock.Sources.push_back(PeerNext);
        Clock.SourceArgs.push_back(&Peers[port]);
        services.lines[port] = &Peers[port];
    }
    UseHost(services);
    Disk.Clock = &Clock;
    UseDiskSpace(&Disk);
    ResetComPorts();  // the ports start afresh on this host's lines
}

SimHost::~SimHost() {
    // Withdraws the pointer before the member Disk is destroyed, so that it is not left pointing
    // at a dead object.
    UseDiskSpace(nullptr);
}
