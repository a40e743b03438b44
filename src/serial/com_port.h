// src/serial/com_port.h — one COM port over its host line: what the operator and the TNC can
// observe of the driver, and nothing of the PC's chips
#pragma once

#include <array>
#include <cstdint>

#include "host/port.h"
#include "host/serial_line.h"
#include "serial/port_event.h"

// The ring holds 1024 characters: one slot stays free so that full and empty differ.
constexpr int RingSize = 1025;

// A transmitter that takes nothing for this long gives up the text: a TNC that has stopped
// reading (flow stopped, hung).
constexpr int64_t TransmitTimeoutMicros = 1000000;

class ComPort {
public:
    explicit ComPort(Port port) : port_(port) {}

    // Starts afresh on a host line (null: no device): nothing received, nothing programmed.
    void Attach(SerialLine* line);

    // The line settings of a baud code 0-9 (110 ... 38,400), a parity code (0 none, 1 odd,
    // 2 none, 3 even), the stop bits and the data bits go to the line as they are given; the
    // modem lines drop for the moment of the change and come on again.
    void Program(int baudCode, int parityCode, int stopBits, int dataBits);
    // Receiving into the ring starts from empty, with the carrier as the line has it, and the
    // modem lines on; Stop drops them and nothing more is kept.
    void Start();
    void Stop();
    bool Receiving() const { return receiving_; }

    // Reads everything the line has and keeps it in the ring, a full ring dropping the rest;
    // then the carrier, and whether the device is there. A change of either takes its place in
    // the port's stream behind the text that came before it: a device back is met before the
    // text it sends, one gone away after the text it sent, a carrier change where it came. The
    // line is read whatever the ring holds, so that nothing can stop the port reading while the
    // program runs. The time is the wake's, read once for both ports.
    void Service(int64_t nowMicros);
    // The same, unless the port was read a moment ago: for loops that never wait.
    void ServiceIfDue(int64_t nowMicros);

    // Takes the next event of the stream, in the order it came; false when nothing waits.
    bool Take(PortEvent& event);
    // Takes the next event when it is a change: no text is left before it.
    bool TakeDueChange(PortEvent& event);
    // Takes the first device gone away or back, ahead of the text before it: the port that is
    // not active keeps its text until it is, but its device going away is news at once.
    bool TakeLineChange(PortEvent& event);
    bool Holds() const { return head_ != tail_ || changeCount_ > 0; }    // anything to take
    int Count() const { return (tail_ - head_ + RingSize) % RingSize; }  // characters

    // The carrier as the stream has told it so far: what the reader has reached in the text.
    bool Carrier() const { return carrier_; }
    // Whether the device behind the port is there, as it was last read: false from when it
    // has gone away until one is back at its place. A port without a line counts as present.
    bool Present() const { return present_; }

    // Waits until the transmitter takes a byte: the character before it has left the wire and
    // the line takes one. False after the time-out, or at once on a line known to be gone.
    // Meanwhile the program sleeps, and what is received keeps coming into the ring. The
    // patience is the time-out's unless a shorter one is given.
    bool WaitForTransmitter(int64_t patienceMicros = TransmitTimeoutMicros);
    // Hands a byte to the line; it keeps the transmitter busy for one character time.
    void Transmit(uint8_t byte);

private:
    void Store(uint8_t c);
    void FollowCarrier(bool carrier);
    void Queue(PortEvent::Kind kind);
    int Newest(bool lineChange) const;  // of the changes of that kind
    void Unqueue(int index);
    bool TakeQueued(int index, PortEvent& event);
    void SetModemLines(bool on);
    void GiveSettings();
    bool CharacterLeaving();

    Port port_;
    SerialLine* line_ = nullptr;
    std::array<uint8_t, RingSize> ring_{};
    uint16_t head_ = 0, tail_ = 0;
    // Characters stored and taken since the start, to place a change behind the text before
    // it; they wrap together.
    uint32_t stored_ = 0, taken_ = 0;
    // The changes not taken yet, oldest first. A line that changes more often than this while
    // its text waits loses flaps: the state it ends in is always kept.
    struct Change {
        uint32_t After;  // the number of characters taken before it
        PortEvent::Kind What;
    };
    static constexpr int PendingChanges = 8;
    std::array<Change, PendingChanges> changes_{};
    int changeCount_ = 0;
    bool lineCarrier_ = false;  // as last read from the line
    bool carrier_ = false;      // as last taken
    bool receiving_ = false;
    bool present_ = true;
    bool programmed_ = false;
    bool modemLines_ = false;
    int baud_ = 0, dataBits_ = 8, stopBits_ = 1;
    Parity parity_ = Parity::None;
    // One character on the wire: start bit, data bits, parity bit and stop bits at the speed
    // the PC's divisor gave (110 baud is 110.03).
    int64_t charNanos_ = 0;
    // When the character in the transmitter has left: the next byte goes when it has.
    int64_t sentNanos_ = INT64_MIN / 2;
    bool senderWaiting_ = false;
    int64_t servicedMicros_ = INT64_MIN / 2;
};

ComPort& Com(Port port);
// Both ports start afresh on the host's lines: the start-up's, once it has opened them.
void ResetComPorts();
// Reads both ports' lines: the waits call it after blocking. The second form skips a port read
// a moment ago, for loops that never wait.
void ServiceComPorts();
void ServiceComPortsIfDue();
// The number of ports whose line exists: 0, 1 (COM1) or 2.
int ComPortCount();
