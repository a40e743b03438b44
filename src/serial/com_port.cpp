// src/serial/com_port.cpp — one COM port over its host line
#include "serial/com_port.h"

#include <algorithm>

#include "host/host.h"
#include "host/idle.h"
#include "host/port.h"

namespace {

// The PC's UART divided 115,200 by these: the baud codes' speeds, and their characters' length.
struct Speed {
    int Baud;
    int Divisor;
};
constexpr Speed Speeds[10] = {{110, 1047}, {150, 768}, {300, 384}, {600, 192}, {1200, 96},
                              {2400, 48},  {4800, 24}, {9600, 12}, {19200, 6}, {38400, 3}};
constexpr int DefaultBaudCode = 4;
constexpr int64_t UartClock = 115200;
// Parity codes with their low bit on have a parity bit; the next two bits say which.
constexpr Parity ParityKinds[4] = {Parity::Odd, Parity::Even, Parity::Mark, Parity::Space};

// A stuck transmitter is looked at again this often: a TNC that reads again is served within a
// few milliseconds, and one that stays stuck costs a few hundred wake-ups a second.
constexpr int64_t TransmitterLookMicros = 5000;
// A loop that never waits still has the lines read about this often.
constexpr int64_t ServiceIntervalMicros = 1000;
constexpr int ReadChunk = 256;

PerPort<ComPort> ports{ComPort(Port::Com1), ComPort(Port::Com2)};

}  // namespace

void ComPort::Attach(SerialLine* line) {
    *this = ComPort(port_);
    line_ = line;
    present_ = !line || line->Present();
    if (!present_) Queue(PortEvent::Kind::LineGone);
    charNanos_ = 10 * 1000000000LL / UartClock;
}

void ComPort::SetModemLines(bool on) {
    if (on == modemLines_) return;
    modemLines_ = on;
    if (line_) line_->SetModemLines(on, on);
}

void ComPort::GiveSettings() {
    if (programmed_) line_->Configure(baud_, dataBits_, parity_, stopBits_);
    line_->SetModemLines(modemLines_, modemLines_);
}

void ComPort::Program(int baudCode, int parityCode, int stopBits, int dataBits) {
    const Speed& speed = Speeds[baudCode >= 0 && baudCode <= 9 ? baudCode : DefaultBaudCode];
    baud_ = speed.Baud;
    dataBits_ = ((dataBits - 5) & 3) + 5;
    stopBits_ = ((stopBits - 1) & 1) + 1;
    parity_ = parityCode & 1 ? ParityKinds[(parityCode >> 1) & 3] : Parity::None;
    int frameBits = 1 + dataBits_ + (parity_ == Parity::None ? 0 : 1) + stopBits_;
    charNanos_ = frameBits * speed.Divisor * 1000000000LL / UartClock;
    programmed_ = true;
    SetModemLines(false);
    if (line_) line_->Configure(baud_, dataBits_, parity_, stopBits_);
    SetModemLines(true);
}

// What was received before goes, and the carrier's changes with it; a device gone or back is
// still news.
void ComPort::Start() {
    head_ = tail_ = 0;
    stored_ = taken_ = 0;
    int kept = 0;
    for (int i = 0; i < changeCount_; ++i) {
        PortEvent::Kind what = changes_[static_cast<size_t>(i)].What;
        if (PortEvent::IsLineChange(what)) changes_[static_cast<size_t>(kept++)] = {0, what};
    }
    changeCount_ = kept;
    carrier_ = lineCarrier_ = line_ && line_->Carrier();
    receiving_ = true;
    SetModemLines(true);
}

void ComPort::Stop() {
    receiving_ = false;
    SetModemLines(false);
}

void ComPort::Store(uint8_t c) {
    if (!receiving_) return;
    auto next = static_cast<uint16_t>((tail_ + 1) % RingSize);
    if (next == head_) return;  // a full ring drops the character: the reader is 1024 behind
    ring_[tail_] = c;
    tail_ = next;
    ++stored_;
}

void ComPort::FollowCarrier(bool carrier) {
    if (carrier == lineCarrier_) return;
    lineCarrier_ = carrier;
    Queue(carrier ? PortEvent::Kind::CarrierOn : PortEvent::Kind::CarrierOff);
}

// Each kind of change alternates (on, off; gone, back), so a full queue can lose a flap and
// keep every end state: the newest change of a kind goes, and with it either this one, which
// undoes it, or the one of its kind before it. The carrier's flaps go first: a device's going and
// coming only when the queue holds little else.
void ComPort::Queue(PortEvent::Kind kind) {
    if (changeCount_ == PendingChanges) {
        bool line = PortEvent::IsLineChange(kind);
        int carrierChanges = 0;
        for (int i = 0; i < changeCount_; ++i)
            carrierChanges += !PortEvent::IsLineChange(changes_[static_cast<size_t>(i)].What);
        bool dropLine = carrierChanges < (line ? 2 : 1);
        Unqueue(Newest(dropLine));
        if (dropLine == line) return;
        Unqueue(Newest(dropLine));
    }
    changes_[static_cast<size_t>(changeCount_++)] = {stored_, kind};
}

int ComPort::Newest(bool lineChange) const {
    int i = changeCount_ - 1;
    while (i > 0 && PortEvent::IsLineChange(changes_[static_cast<size_t>(i)].What) != lineChange)
        --i;
    return i;
}

void ComPort::Unqueue(int index) {
    std::copy(changes_.begin() + index + 1, changes_.begin() + changeCount_,
              changes_.begin() + index);
    --changeCount_;
}

bool ComPort::TakeQueued(int index, PortEvent& event) {
    event = PortEvent{changes_[static_cast<size_t>(index)].What, 0};
    Unqueue(index);
    if (event.What == PortEvent::Kind::CarrierOn) carrier_ = true;
    if (event.What == PortEvent::Kind::CarrierOff) carrier_ = false;
    return true;
}

// A device that is back in the place of one that went away knows nothing of the port: it gets
// the line settings and the modem lines the program has programmed. The carrier is read once
// the line has nothing more to give, so that a change stays behind the text before it.
void ComPort::Service(int64_t nowMicros) {
    if (!line_) return;
    servicedMicros_ = nowMicros;
    bool present = line_->Present();
    if (present != present_) {
        present_ = present;
        Queue(present ? PortEvent::Kind::LineBack : PortEvent::Kind::LineGone);
        if (present) GiveSettings();
    }
    uint8_t bytes[ReadChunk];
    int n;
    do {
        n = line_->Read(bytes, ReadChunk);
        for (int i = 0; i < n; ++i) Store(bytes[i]);
    } while (n == ReadChunk);
    if (receiving_) FollowCarrier(line_->Carrier());
}

void ComPort::ServiceIfDue(int64_t nowMicros) {
    if (nowMicros - servicedMicros_ >= ServiceIntervalMicros) Service(nowMicros);
}

bool ComPort::Take(PortEvent& event) {
    if (changeCount_ > 0 && changes_[0].After == taken_) return TakeQueued(0, event);
    if (head_ == tail_) return false;
    event = PortEvent{PortEvent::Kind::Character, ring_[head_]};
    head_ = static_cast<uint16_t>((head_ + 1) % RingSize);
    ++taken_;
    return true;
}

bool ComPort::TakeDueChange(PortEvent& event) {
    return changeCount_ > 0 && changes_[0].After == taken_ && TakeQueued(0, event);
}

bool ComPort::TakeLineChange(PortEvent& event) {
    for (int i = 0; i < changeCount_; ++i)
        if (PortEvent::IsLineChange(changes_[static_cast<size_t>(i)].What))
            return TakeQueued(i, event);
    return false;
}

// The character before is still on the wire: the wait lasts until it has left, so that the
// next byte goes when its time comes.
bool ComPort::CharacterLeaving() {
    Clock& clock = TheClock();
    int64_t now = clock.Micros();
    if (now * 1000 >= sentNanos_) return false;
    senderWaiting_ = true;
    for (int64_t end = (sentNanos_ + 999) / 1000; now < end; now = clock.Micros()) {
        clock.Idle(end - now);
        ServiceComPorts();
    }
    return true;
}

bool ComPort::WaitForTransmitter(int64_t patienceMicros) {
    if (!line_) return true;  // no device: what is sent goes nowhere
    Clock& clock = TheClock();
    int64_t deadline = clock.Micros() + patienceMicros;
    for (;;) {
        if (!present_) return false;
        if (line_->CanWrite()) {
            CharacterLeaving();
            return true;
        }
        int64_t left = deadline - clock.Micros();
        if (left <= 0) return false;
        WaitForEvents(std::min(left, TransmitterLookMicros));
    }
}

// A byte goes to the line as its start bit goes out. A sender that was waiting for the last
// character to leave has its byte taken the moment it has left, as the chip's shift register
// would take it, so that a real sleep's lateness does not add up over a text.
void ComPort::Transmit(uint8_t byte) {
    if (!line_) return;
    int64_t now = TheClock().Micros() * 1000;
    bool onTime = senderWaiting_ && now - sentNanos_ < charNanos_;
    int64_t start = onTime ? sentNanos_ : std::max(now, sentNanos_);
    senderWaiting_ = false;
    sentNanos_ = start + charNanos_;
    line_->Write(byte);
}

ComPort& Com(Port port) {
    return ports[port];
}

void ResetComPorts() {
    for (Port port : AllPorts) ports[port].Attach(Host().lines[port]);
}

// The clock is read once for both ports: a wake looks at it once.
void ServiceComPorts() {
    int64_t now = TheClock().RoughMicros();
    for (ComPort& com : ports) com.Service(now);
}

void ServiceComPortsIfDue() {
    int64_t now = TheClock().RoughMicros();
    for (ComPort& com : ports) com.ServiceIfDue(now);
}

int ComPortCount() {
    const HostServices& h = Host();
    return !h.lines[Port::Com1] ? 0 : !h.lines[Port::Com2] ? 1 : 2;
}
