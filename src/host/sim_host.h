// src/host/sim_host.h — simulated host services for tests, in virtual time
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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
    bool IsVirtual() const override { return true; }
    LocalTime Now() override;
    void Idle(int64_t maxMicros) override;
    void AdvanceTo(int64_t micros);
    int64_t NextEvent();  // earliest time a source has something, or INT64_MAX
};

// A scripted peer on one COM port: it records every byte the program sends with its virtual
// time, sends bytes and carrier changes at given times, and can answer what it receives.
struct SimPeer : SerialLine {
    struct Sent {
        int64_t Micros;
        uint8_t Byte;
    };
    struct Scheduled {
        int64_t Micros;
        std::string Bytes;
        int Carrier;  // -1: no change; 0 or 1: the carrier goes off or on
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
    std::string Arrived;   // bytes due and not yet read by the emulation
    bool Draining = true;  // false: the transmitter never gets ready
    bool CarrierOn = false;
    int Baud = 0, DataBits = 0, StopBits = 0;
    Parity LineParity = Parity::None;
    bool Dtr = false, Rts = false;

    void SendAt(int64_t micros, std::string_view bytes);
    void CarrierAt(int64_t micros, bool on);
    void AnswerWith(std::string_view trigger, std::string_view answer, int64_t delayMicros,
                    bool repeat = true);
    std::string ReceivedText() const;  // every byte the program sent
    void ClearReceived() { Received.clear(); }

    void Configure(int baud, int dataBits, Parity parity, int stopBits) override;
    void SetModemLines(bool dtr, bool rts) override;
    bool CanWrite() override { return Draining; }
    void Write(uint8_t byte) override;
    int Read(uint8_t* bytes, int max) override;
    bool Carrier() override;
    int64_t NextEvent() const;

private:
    void Collect();  // moves what is due from Plan into Arrived
};

// Keys typed at given virtual times. A key is one byte, or 0 and a scan code.
struct SimKeyboard : Keyboard {
    struct Key {
        int64_t Micros;
        uint8_t Byte;
    };
    SimClock* Clock = nullptr;
    std::vector<Key> Queue;
    size_t Next = 0;

    void TypeAt(int64_t micros, std::string_view bytes);
    void ExtendedAt(int64_t micros, uint8_t scanCode) {
        TypeAt(micros, std::string_view("\0", 1));
        Queue.push_back({micros, scanCode});
    }
    bool KeyPressed() override;
    uint8_t ReadKey() override;
    int64_t NextEvent() const;
};

struct SimDisplay : Display {
    int Presents = 0, Bells = 0;
    bool Suspended = false;
    void Present() override { ++Presents; }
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

// Exit throws, so that a test sees the exit code and the program's state after it.
struct ProgramExit {
    int Code;
};
struct SimProcess : Process {
    std::vector<std::string> Shells;  // paths RunShell was asked to run
    bool ShellStarts = true;
    std::string ExitMessage;
    [[noreturn]] void Exit(int code, std::string_view message) override;
    bool RunShell(std::string_view path, std::string_view banner) override;
};

// All simulated services wired together and installed as the host.
struct SimHost {
    SimClock Clock;
    SimKeyboard Keys;
    SimDisplay Screen;
    SimSpeaker Speaker;
    SimProcess Process;
    SimPeer Peers[3];                 // index 1 and 2
    explicit SimHost(int ports = 1);  // how many COM ports have a device
    SimHost(const SimHost&) = delete;
    SimHost& operator=(const SimHost&) = delete;
};
