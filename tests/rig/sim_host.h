// tests/rig/sim_host.h — simulated host services for tests, in virtual time
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "host/files/text_file.h"
#include "host/host.h"

// Virtual time starts at 0 and moves only when the program waits: a delay advances it at
// once, an idle wait jumps to the next scheduled event (a key, a byte or carrier change from a
// peer, the next second of the wall clock).
struct SimClock : Clock {
    int64_t NowMicros = 0;
    int64_t LimitMicros = 3600LL * 1000000;    // a test that waits longer is stuck: it throws
    LocalTime Start{1995, 3, 15, 3, 9, 5, 7};  // Wednesday March 15, 1995, 9:05:07
    std::vector<int64_t (*)(void*)> Sources;   // next event times of the other sim services
    std::vector<void*> SourceArgs;

    int64_t Micros() override { return NowMicros; }
    LocalTime Now() override;
    void Idle(int64_t maxMicros) override;
    void AdvanceTo(int64_t micros);
    int64_t NextEvent();  // earliest time a source has something, or INT64_MAX
};

// A scripted peer on one COM port: it records every byte the program sends with the virtual
// time it has fully arrived (one character at the line's speed after the transmitter took
// it), sends bytes and carrier changes at given times, and can answer what it receives. What
// it sends goes over the wire in order at the line's speed: a byte arrives one character time
// after the one before it, and a carrier change or a hang-up comes after the bytes sent
// before it.
struct SimPeer : SerialLine {
    struct Sent {
        int64_t Micros;
        uint8_t Byte;
    };
    struct Scheduled {
        int64_t Micros;
        std::string Bytes;
        int Carrier;        // -1: no change; 0 or 1: the carrier goes off or on
        int Presence = -1;  // -1: no change; 0: the device goes away; 1: a device is back
    };
    struct Reply {
        std::string Trigger;  // when the bytes received end with this text ...
        std::string Answer;   // ... send this, DelayMicros later
        int64_t DelayMicros;
        bool Repeat;
    };

    SimClock* Clock = nullptr;
    std::vector<Sent> Received;   // what the program sent, in order
    std::vector<Scheduled> Plan;  // kept sorted by time
    std::vector<Reply> Replies;
    std::string Arrived;   // bytes that have come over the wire and not yet been read
    bool Draining = true;  // false: the transmitter never gets ready
    bool CarrierOn = false;
    int Baud = 0, DataBits = 0, StopBits = 0;
    Parity LineParity = Parity::None;
    bool Dtr = false, Rts = false;
    int ModemLineChanges = 0;  // each reprogramming of the line drops them and raises them
    // Gone: the device has gone away (unplugged, the simulator ended). It reads nothing, takes
    // nothing, has no carrier, and what it would have sent is lost. The device that comes back
    // is a new one: it knows no line settings until the program gives them.
    bool Gone = false;

    void SendAt(int64_t micros, std::string_view bytes);
    void CarrierAt(int64_t micros, bool on);
    void HangUpAt(int64_t micros);
    void ComeBackAt(int64_t micros, bool carrier = false);
    void AnswerWith(std::string_view trigger, std::string_view answer, int64_t delayMicros,
                    bool repeat = true);
    std::string ReceivedText() const;  // every byte the program sent
    void ClearReceived() { Received.clear(); }

    void Configure(int baud, int dataBits, Parity parity, int stopBits) override;
    void SetModemLines(bool dtr, bool rts) override;
    bool CanWrite() override;
    void Write(uint8_t byte) override;
    int Read(uint8_t* bytes, int max) override;
    bool Carrier() override;
    bool Present() override;
    int64_t NextEvent() const;
    int64_t CharMicros() const;  // one character at the configured speed and frame
    int64_t CharNanos() const;
    bool WireIdle() const { return Plan.empty() && Wire.empty(); }  // everything sent has come

private:
    struct OnWire {
        int64_t Nanos;  // when it has come
        int Byte;       // -1: none
        int Carrier;    // -1: no change
        int Presence;   // -1: no change
    };
    std::deque<OnWire> Wire;  // sent and still on its way
    int64_t WireFreeNanos = INT64_MIN / 2;
    void Collect();  // puts what is due from Plan on the wire, and what has come into Arrived
    void Schedule(const Scheduled& s);
};

// A key as a failed expectation names it.
void PrintTo(const Key& key, std::ostream* out);

// Keys typed at given virtual times.
struct SimKeyboard : Keyboard {
    struct Timed {
        int64_t Micros;
        ::Key Key;
    };
    SimClock* Clock = nullptr;
    std::vector<Timed> Queue;
    size_t Next = 0;

    // Keys written the PC's way: a character, or 0 and a scan code.
    void TypeAt(int64_t micros, std::string_view bytes);
    void ExtendedAt(int64_t micros, uint8_t scanCode) {
        Queue.push_back({micros, ::Key::Extended(static_cast<Scan::Code>(scanCode))});
    }
    // Text pasted: every byte a pasted character.
    void PasteAt(int64_t micros, std::string_view text);
    bool KeyPressed() override;
    ::Key ReadKey() override;
    int64_t NextEvent() const;
};

// Mouse reports at given virtual times. A report that comes while reports are switched off is
// lost, as the terminal would not have sent it; every switch is recorded with its time.
struct SimMouse : Mouse {
    struct Timed {
        int64_t Micros;
        MouseReport Report;
    };
    struct Switch {
        int64_t Micros;
        bool On;
    };
    SimClock* Clock = nullptr;
    bool Available = false;  // a terminal that reports the mouse
    bool Reporting = false;
    bool Clicks = false;  // the buttons only, as the main screen asks for them
    std::vector<Timed> Queue;
    size_t Next = 0;
    std::vector<Switch> Switches;

    void At(int64_t micros, MouseReport::Kind what, int column, int row,
            MouseReport::Button which = MouseReport::NoButton);
    void ClickAt(int64_t micros, MouseReport::Button which, int column, int row);
    bool Present() override { return Available; }
    void Report(bool on) override;
    void ReportClicks() override;
    bool Take(MouseReport& r) override;
    int64_t NextEvent() const;
};

struct SimDisplay : Display {
    int Presents = 0, Bells = 0;
    bool Suspended = false;
    // Called whenever the program shows the screen before a wait: a test looks there at what
    // the user sees while the program waits.
    std::function<void()> Watch;
    void Present() override {
        ++Presents;
        if (Watch) Watch();
    }
    void PresentNow() override { ++Presents; }
    int64_t MicrosToNextFrame() override { return -1; }
    void Suspend() override { Suspended = true; }
    void Resume() override { Suspended = false; }
    void Bell() override { ++Bells; }
};

struct SimSpeaker : Speaker {
    struct Tone {
        int64_t Micros;
        int Hz;  // 0: silence
    };
    SimClock* Clock = nullptr;
    std::vector<Tone> Tones;
    void Sound(int hz) override { Tones.push_back({Clock->NowMicros, hz}); }
    void NoSound() override { Tones.push_back({Clock->NowMicros, 0}); }
};

// A printer that keeps what it was given; it can be told to refuse opening or printing.
struct SimPrinter : Printer {
    std::string Printed;
    bool Opens = true, Prints = true, Opened = false;
    std::string Destination = "/dev/usb/lp0";
    std::string Refusal = "No such device";
    bool Open(char* reason, int size) override;
    bool IsOpen() override { return Opened; }
    bool Write(uint8_t byte) override;
    const char* Name() override { return Destination.c_str(); }
};

// A disk that fills up: for a while of virtual time, or after so many bytes more. A write that
// does not fit writes what fits and fails with ENOSPC, as a full disk does.
struct SimDisk : DiskSpace {
    SimClock* Clock = nullptr;
    int64_t FreeBytes = -1;        // negative: no limit
    int64_t FullAtMicros = -1;     // from then on nothing more fits; negative: never
    int64_t FullUntilMicros = -1;  // and from then on there is room again; negative: never
    int64_t Room() override;
    void Take(int64_t bytes) override;
};

// Exit throws, so that a test sees the exit code and the program's state after it.
struct ProgramExit {
    int Code;
};
struct SimProcess : Process {
    std::vector<std::string> Shells;  // paths RunShell was asked to run
    bool ShellStarts = true;
    std::string ExitMessage;
    SimClock* Clock = nullptr;
    int64_t BreakAtMicros = -1;   // a break signal (SIGTERM, say) comes then; -1: none
    int64_t BrokenAtMicros = -1;  // when a wait acted on it
    [[noreturn]] void Exit(int code, std::string_view message) override;
    void CheckBreak() override;
    static int64_t NextBreak(void* process);  // for the clock: when the break comes
    bool RunShell(std::string_view path, std::string_view banner) override;
};

// All simulated services wired together and installed as the host.
struct SimHost {
    SimClock Clock;
    SimKeyboard Keys;
    SimMouse Pointer;
    SimDisplay Screen;
    SimSpeaker Speaker;
    SimProcess Process;
    SimPrinter Printer;
    SimDisk Disk;
    PerPort<SimPeer> Peers;
    explicit SimHost(int ports = 1);  // how many COM ports have a device
    ~SimHost();
    SimHost(const SimHost&) = delete;
    SimHost& operator=(const SimHost&) = delete;
};
