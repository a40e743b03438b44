// src/serial/com_port.cpp — one COM port over its host line
#include "serial/com_port.h"

#include <algorithm>

#include "host/host.h"
#include "host/idle.h"
#include "serial/port.h"
#include "serial/serial_state.h"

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

ComPort ports[2] = {ComPort(Port::Com1), ComPort(Port::Com2)};

}  // namespace

void ComPort::Attach(SerialLine* line) {
    *this = ComPort(port_);
    line_ = line;
    present_ = !line || line->Present();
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

void ComPort::Start() {
    head_ = tail_ = 0;
    stored_ = taken_ = 0;
    changeCount_ = 0;
    lineCarrier_ = line_ && line_->Carrier();
    Serial.Ports[Number(port_)].CarrierDetect = lineCarrier_;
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
    if (changeCount_ == PendingChanges) --changeCount_;  // the last state is what counts
    changes_[static_cast<size_t>(changeCount_++)] = {stored_, carrier};
    ShowDueCarrier();
}

// The changes whose text before them has all been taken show, in their order.
void ComPort::ShowDueCarrier() {
    int due = 0;
    while (due < changeCount_ && changes_[static_cast<size_t>(due)].After == taken_) {
        Serial.Ports[Number(port_)].CarrierDetect = changes_[static_cast<size_t>(due)].On;
        ++due;
    }
    if (due == 0) return;
    std::copy(changes_.begin() + due, changes_.begin() + changeCount_, changes_.begin());
    changeCount_ -= due;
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

bool ComPort::Take(uint8_t& c) {
    if (head_ == tail_) return false;
    c = ring_[head_];
    head_ = static_cast<uint16_t>((head_ + 1) % RingSize);
    ++taken_;
    if (changeCount_ > 0) ShowDueCarrier();
    return true;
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
    return ports[Number(port) - 1];
}

void ResetComPorts() {
    for (int port = 1; port <= 2; ++port) ports[port - 1].Attach(Host().lines[port]);
}

namespace {

// A test that puts other services in place has the ports start afresh on its lines: a line
// that is gone is never read.
ComPort& Followed(int port) {
    ComPort& com = ports[port - 1];
    if (com.Line() != Host().lines[port]) com.Attach(Host().lines[port]);
    return com;
}

}  // namespace

// The clock is read once for both ports: a wake looks at it once.
void ServiceComPorts() {
    int64_t now = TheClock().RoughMicros();
    for (int port = 1; port <= 2; ++port) Followed(port).Service(now);
}

void ServiceComPortsIfDue() {
    int64_t now = TheClock().RoughMicros();
    for (int port = 1; port <= 2; ++port) Followed(port).ServiceIfDue(now);
}

int ComPortCount() {
    const HostServices& h = Host();
    return !h.lines[1] ? 0 : !h.lines[2] ? 1 : 2;
}
