// src/host/uart_emulation.cpp — two 8250 UARTs and the 8259 mask in front of the host lines
#include <time.h>

#include <algorithm>
#include <array>
#include <cstdint>

#include "host/hardware.h"
#include "host/host.h"

namespace {

// More than a frame's worth at 38,400 baud (61 bytes in 16 ms): the idle wait reads a line
// once a frame while text streams in.
constexpr int StagingSize = 256;
constexpr int64_t PullIntervalMicros = 1000;  // how often EnableInterrupts looks at an idle line
constexpr int ChecksPerClockRead = 16;
constexpr uint8_t PicInitialMask = 0xB8;  // timer, keyboard and cascade enabled

// Register offsets from a UART's base.
enum : uint16_t {
    Data = 0,
    IntEnable = 1,
    IntIdent = 2,
    LineCtl = 3,
    ModemCtl = 4,
    LineStat = 5,
    ModemStat = 6,
    Scratch = 7
};

// What the wire brings, in order: a byte, a change of the carrier detect line, or the device
// going away or coming back. Each entry reaches the chip at its own time, so a change never
// overtakes the text before it.
struct Arrival {
    int64_t DueNanos;
    uint8_t Byte;
    int8_t Carrier;       // 0 or 1: the carrier goes off or on
    int8_t Present = -1;  // 0 or 1: the device goes away or is back; both -1: a byte
    bool IsByte() const { return Carrier < 0 && Present < 0; }
};

struct Uart {
    SerialLine* Line = nullptr;
    uint8_t Rbr = 0, Ier = 0, Lcr = 0, Mcr = 0, Dll = 0, Dlm = 0, Scr = 0;
    bool DataReady = false;
    bool Dcd = false;       // the chip's view of the carrier (MSR bit 7)
    bool DeltaDcd = false;  // MSR bit 3: a change not yet read
    bool ModemStatusPending = false;
    // The settings last given to the host line; Configure runs again only after a change.
    bool Configured = false;
    uint16_t ConfiguredDivisor = 0;
    uint8_t ConfiguredFrame = 0;
    int64_t CharNanos = 10 * 1000000000LL / 115200;  // one frame at the configured speed
    // When the character in the transmitter has left: its last stop bit is on the wire until
    // then, and the holding register takes no other byte.
    int64_t SentNanos = INT64_MIN / 2;
    bool SenderWaiting = false;  // a status read found the character still leaving
    bool LineCarrier = false;    // the carrier as last read from the host line
    bool LineThere = true;       // the host line's device is there, as last asked
    bool LinePresent = true;     // the same, as it has come through the wire
    // The staging queue: what has been read from the host line and not yet reached the chip.
    std::array<Arrival, StagingSize> Staged{};
    int StagedHead = 0, StagedCount = 0;
    int64_t LastDueNanos = INT64_MIN / 2;
    int64_t LastPullMicros = INT64_MIN / 2;
    bool ReadDeferred = false;  // the line stays unread until the next ServiceInterrupts
};

struct Pic {
    uint8_t Mask = PicInitialMask;
    uint8_t InService = 0;
    bool ReadInService = false;  // OCW3: the next read of 20h gives the in-service register
};

Uart uarts[3];  // index 1 and 2
Pic pic;
std::array<InterruptHandler, 256> vectors{};
bool interruptsEnabled = true;
bool delivering = false;
bool virtualTime = false;
const Clock* attachedClock = nullptr;
int enableCalls = 0;

// The chips follow the host: when other services have been put in place (a new host in a
// test), they start afresh on its lines instead of talking to lines that are gone.
void FollowHost() {
    const HostServices& h = Host();
    if (h.clock != attachedClock || h.lines[1] != uarts[1].Line || h.lines[2] != uarts[2].Line)
        ResetHardware();
}

int IrqOf(int port) {
    return port == 1 ? 4 : 3;
}
int VectorOf(int port) {
    return port == 1 ? 0x0C : 0x0B;
}
int64_t NowMicros() {
    return TheClock().Micros();
}

uint16_t Divisor(const Uart& u) {
    return static_cast<uint16_t>(u.Dlm << 8 | u.Dll);
}

Parity ParityOf(uint8_t lcr) {
    switch (lcr >> 3 & 7) {
        case 1:
            return Parity::Odd;
        case 3:
            return Parity::Even;
        case 5:
            return Parity::Mark;
        case 7:
            return Parity::Space;
        default:
            return Parity::None;
    }
}

// The divisor and the frame reach the host line when the program leaves the divisor latch.
void ApplyLineSettings(Uart& u) {
    uint8_t frame = u.Lcr & 0x3F;
    uint16_t divisor = Divisor(u);
    if (u.Configured && divisor == u.ConfiguredDivisor && frame == u.ConfiguredFrame) return;
    u.Configured = true;
    u.ConfiguredDivisor = divisor;
    u.ConfiguredFrame = frame;
    int64_t effective = divisor == 0 ? 65536 : divisor;
    int dataBits = (frame & 3) + 5;
    int stopBits = frame & 4 ? 2 : 1;
    int parityBits = frame & 8 ? 1 : 0;
    int frameBits = 1 + dataBits + parityBits + stopBits;
    u.CharNanos = frameBits * effective * 1000000000LL / 115200;
    if (u.Line)
        u.Line->Configure(static_cast<int>(115200 / effective), dataBits, ParityOf(frame),
                          stopBits);
}

void Stage(Uart& u, int64_t dueNanos, uint8_t byte, int8_t carrier, int8_t present = -1) {
    u.Staged[static_cast<size_t>((u.StagedHead + u.StagedCount) % StagingSize)] = {
        dueNanos, byte, carrier, present};
    ++u.StagedCount;
}

// A device that is back in the place of one that went away knows nothing of the port: it gets
// the line settings and the modem lines the program has programmed. The change itself comes
// through the wire after what was read before it.
void FollowPresence(Uart& u, int64_t nowNanos) {
    if (u.StagedCount == StagingSize) return;  // asked again once there is room
    bool present = u.Line->Present();
    if (present == u.LineThere) return;
    u.LineThere = present;
    Stage(u, std::max(u.LastDueNanos, nowNanos), 0, -1, present ? 1 : 0);
    if (!present) return;
    if (u.Configured) {  // a port never programmed has nothing to give
        u.Configured = false;
        ApplyLineSettings(u);
    }
    u.Line->SetModemLines(u.Mcr & 1, u.Mcr & 2);
}

// A carrier change that has come through the wire shows in the modem status register at
// once, whether or not its interrupt can be taken; so does the device going away or back.
void ApplyDueCarrier(Uart& u, int64_t nowNanos) {
    while (u.StagedCount > 0) {
        const Arrival& a = u.Staged[static_cast<size_t>(u.StagedHead)];
        if (a.IsByte() || a.DueNanos > nowNanos) return;
        if (a.Present >= 0) u.LinePresent = a.Present == 1;
        bool on = a.Carrier == 1;
        if (a.Carrier >= 0 && on != u.Dcd) {
            u.Dcd = on;
            u.DeltaDcd = true;
            u.ModemStatusPending = true;
        }
        u.StagedHead = (u.StagedHead + 1) % StagingSize;
        --u.StagedCount;
    }
}

// Takes what has reached the host line into the staging queue. In virtual time a byte is read
// the moment it arrives, and each is due a frame after the one before it. In real time the
// bytes read now came at some time since the line was last read (a deferral begins just after
// a read): they are released at the wire's pace from then, never earlier, and never before
// the bytes read before them. Each read starts its own pace, so that a line that runs at full
// speed never falls behind by a little more with every read. The carrier is read only once the
// line has nothing more to give, so that a change stays behind the bytes that came before it.
void Pull(Uart& u) {
    if (!u.Line) return;
    int64_t now = NowMicros();
    FollowPresence(u, now * 1000);
    int64_t since = virtualTime ? now : std::max(u.LastPullMicros, now - 1000000);
    u.ReadDeferred = false;
    u.LastPullMicros = now;
    int room = StagingSize - u.StagedCount;
    if (room == 0) return;
    uint8_t bytes[StagingSize];
    int n = u.Line->Read(bytes, room);
    for (int i = 0; i < n; ++i) {
        int64_t due = virtualTime ? u.LastDueNanos + u.CharNanos : u.LastDueNanos;
        int64_t paced = since * 1000 + i * u.CharNanos;
        if (due < paced) due = paced;
        u.LastDueNanos = due;
        Stage(u, due, bytes[i], -1);
    }
    if (n == room) return;
    bool carrier = u.Line->Carrier();
    if (carrier == u.LineCarrier) return;
    u.LineCarrier = carrier;
    int64_t due = u.LastDueNanos > now * 1000 ? u.LastDueNanos : now * 1000;
    Stage(u, due, 0, carrier ? 1 : 0);
    ApplyDueCarrier(u, now * 1000);
}

bool CanDeliver(int port) {
    int irq = IrqOf(port);
    return (pic.Mask & (1 << irq)) == 0 && (pic.InService & (1 << irq)) == 0 &&
           vectors[static_cast<size_t>(VectorOf(port))] != nullptr;
}

void RaiseInterrupt(int port) {
    pic.InService = static_cast<uint8_t>(pic.InService | 1 << IrqOf(port));
    interruptsEnabled = false;  // the processor enters a handler with interrupts off
    vectors[static_cast<size_t>(VectorOf(port))]();
    interruptsEnabled = true;
}

void Deliver(int port, int64_t nowNanos) {
    Uart& u = uarts[port];
    for (;;) {
        ApplyDueCarrier(u, nowNanos);
        if (!CanDeliver(port)) return;
        if (u.StagedCount > 0 && (u.Ier & 1)) {
            const Arrival& a = u.Staged[static_cast<size_t>(u.StagedHead)];
            if (a.DueNanos <= nowNanos) {
                u.Rbr = a.Byte;
                u.DataReady = true;
                u.StagedHead = (u.StagedHead + 1) % StagingSize;
                --u.StagedCount;
                RaiseInterrupt(port);
                continue;
            }
        }
        if (u.ModemStatusPending && (u.Ier & 8)) {
            RaiseInterrupt(port);
            u.ModemStatusPending = false;  // a handler that did not read the MSR lost it
            continue;
        }
        return;
    }
}

void DeliverAll() {
    if (!interruptsEnabled || delivering) return;
    // Nothing waits for the chips: no need to look at the clock.
    if (uarts[1].StagedCount == 0 && uarts[2].StagedCount == 0 && !uarts[1].ModemStatusPending &&
        !uarts[2].ModemStatusPending)
        return;
    delivering = true;
    int64_t nowNanos = NowMicros() * 1000;  // one reading of the clock for everything due
    Deliver(1, nowNanos);
    Deliver(2, nowNanos);
    delivering = false;
}

// A status read while a character is still leaving (sentNanos) lasts until it has left: the
// sender writes the next byte when its time comes. A line that refuses bytes answers at once;
// the sender sleeps between its looks.
void WaitUntilSent(int64_t sentNanos) {
    Clock& clock = TheClock();
    int64_t now = clock.Micros();
    int64_t end = (sentNanos + 999) / 1000;
    if (virtualTime) {
        for (; now < end; now = clock.Micros()) clock.Idle(end - now);
    } else if (end > now) {
        timespec pause{static_cast<time_t>((end - now) / 1000000),
                       static_cast<long>((end - now) % 1000000 * 1000)};
        nanosleep(&pause, nullptr);
        WhileWaiting();  // a long text: the screen goes on and a signal ends it
    }
}

// A byte written to the holding register goes to the line as its start bit goes out, and
// keeps the transmitter busy for one character: start bit, data bits, parity bit and stop
// bits at the programmed divisor. A sender that was waiting for the last character to leave
// has its byte taken the moment it has left, as the chip's shift register would take it, so
// that a real sleep's lateness does not add up over a text.
void Transmit(Uart& u, uint8_t byte) {
    int64_t now = NowMicros() * 1000;
    bool onTime = u.SenderWaiting && now - u.SentNanos < u.CharNanos;
    int64_t start = onTime ? u.SentNanos : std::max(now, u.SentNanos);
    u.SenderWaiting = false;
    u.SentNanos = start + u.CharNanos;
    u.Line->Write(byte);
}

uint8_t UartIn(int port, uint16_t offset) {
    Uart& u = uarts[port];
    bool dlab = u.Lcr & 0x80;
    switch (offset) {
        case Data:
            if (dlab) return u.Dll;
            u.DataReady = false;
            return u.Rbr;
        case IntEnable:
            return dlab ? u.Dlm : u.Ier;
        case IntIdent:
            if (u.DataReady && (u.Ier & 1)) return 4;
            if (u.ModemStatusPending && (u.Ier & 8)) return 0;
            return 1;
        case LineCtl:
            return u.Lcr;
        case ModemCtl:
            return u.Mcr;
        case LineStat: {
            bool refused = !u.Line->CanWrite();
            if (!refused && NowMicros() * 1000 < u.SentNanos) {
                u.SenderWaiting = true;
                WaitUntilSent(u.SentNanos);
            }
            bool empty = !refused && NowMicros() * 1000 >= u.SentNanos;
            return static_cast<uint8_t>((u.DataReady ? 0x01 : 0) | (empty ? 0x60 : 0));
        }
        case ModemStat: {
            ApplyDueCarrier(u, NowMicros() * 1000);
            uint8_t msr = static_cast<uint8_t>((u.Dcd ? 0x80 : 0) | (u.DeltaDcd ? 0x08 : 0));
            u.DeltaDcd = false;
            u.ModemStatusPending = false;
            return msr;
        }
        default:
            return u.Scr;
    }
}

void UartOut(int port, uint16_t offset, uint8_t value) {
    Uart& u = uarts[port];
    bool dlab = u.Lcr & 0x80;
    switch (offset) {
        case Data:
            if (dlab)
                u.Dll = value;
            else
                Transmit(u, value);
            break;
        case IntEnable:
            if (dlab)
                u.Dlm = value;
            else
                u.Ier = value & 0x0F;
            break;
        case LineCtl: {
            // The interrupt handler rewrites the frame it found on every byte: the settings
            // can have changed only if the divisor latch was open or the frame is new.
            bool same = u.Configured && value == u.Lcr;
            u.Lcr = value;
            if (!(value & 0x80) && !same) ApplyLineSettings(u);
            break;
        }
        case ModemCtl: {
            bool changed = ((u.Mcr ^ value) & 3) != 0;
            u.Mcr = value & 0x1F;
            if (changed && u.Line) u.Line->SetModemLines(value & 1, value & 2);
            break;
        }
        case Scratch:
            u.Scr = value;
            break;
        default:
            break;  // the identification and status registers are read-only
    }
}

// Lines with nothing staged are read again once a millisecond, for loops that never wait.
void PullIdleLines() {
    int64_t now = TheClock().RoughMicros();
    for (int port = 1; port <= 2; ++port) {
        Uart& u = uarts[port];
        if (u.StagedCount == 0 && !u.ReadDeferred && now - u.LastPullMicros >= PullIntervalMicros)
            Pull(u);
    }
}

// The UART that answers at an address: 1, 2, or 0 for none.
int UartAt(uint16_t address) {
    if (address >= 0x3F8 && address <= 0x3FF) return 1;
    if (address >= 0x2F8 && address <= 0x2FF) return 2;
    return 0;
}

}  // namespace

uint8_t PortIn(uint16_t address) {
    if (!delivering) FollowHost();  // the host never changes under an interrupt handler
    if (address == 0x20) return pic.ReadInService ? pic.InService : 0;
    if (address == 0x21) return pic.Mask;
    int port = UartAt(address);
    // An address no chip answers reads as a floating bus.
    if (port == 0 || !uarts[port].Line) return 0xFF;
    return UartIn(port, static_cast<uint16_t>(address & 7));
}

void PortOut(uint16_t address, uint8_t value) {
    if (!delivering) FollowHost();
    if (address == 0x20) {
        if (value == 0x20) {
            // Non-specific end of interrupt: the highest-priority one in service ends.
            for (int irq = 0; irq < 8; ++irq) {
                if (pic.InService & (1 << irq)) {
                    pic.InService = static_cast<uint8_t>(pic.InService & ~(1 << irq));
                    break;
                }
            }
        } else if (value == 0x0B) {
            pic.ReadInService = true;
        } else if (value == 0x0A) {
            pic.ReadInService = false;
        }
        return;
    }
    if (address == 0x21) {
        pic.Mask = value;
        return;
    }
    int port = UartAt(address);
    if (port == 0 || !uarts[port].Line) return;
    UartOut(port, static_cast<uint16_t>(address & 7), value);
}

void DisableInterrupts() {
    interruptsEnabled = false;
}

void EnableInterrupts() {
    FollowHost();
    interruptsEnabled = true;
    if (delivering) return;
    // In real time a busy loop comes here every microsecond or two: it looks at the clock
    // once in a few calls. In virtual time the clock moves only when the program waits.
    if (virtualTime || ++enableCalls % ChecksPerClockRead == 0) PullIdleLines();
    DeliverAll();
}

bool InterruptsEnabled() {
    return interruptsEnabled;
}

InterruptHandler GetInterruptVector(int number) {
    FollowHost();
    return vectors[static_cast<size_t>(number & 0xFF)];
}

void SetInterruptVector(int number, InterruptHandler handler) {
    FollowHost();
    vectors[static_cast<size_t>(number & 0xFF)] = handler;
}

uint16_t EquipmentWord() {
    FollowHost();
    int ports = !Host().lines[1] ? 0 : !Host().lines[2] ? 1 : 2;
    return static_cast<uint16_t>(ports << 9);
}

void ServiceInterrupts() {
    FollowHost();
    if (delivering) return;
    Pull(uarts[1]);
    Pull(uarts[2]);
    DeliverAll();
}

bool SerialWantsInput(int port) {
    FollowHost();
    if (port != 1 && port != 2) return false;
    return uarts[port].Line && uarts[port].StagedCount < StagingSize && !uarts[port].ReadDeferred;
}

void DeferSerialInput(bool on) {
    FollowHost();
    if (!on) return;  // a deferral ends when the lines are next read
    for (int port = 1; port <= 2; ++port)
        if (uarts[port].Line) uarts[port].ReadDeferred = true;
}

bool LinePresent(int port) {
    FollowHost();
    if ((port != 1 && port != 2) || !uarts[port].Line) return true;
    ApplyDueCarrier(uarts[port], NowMicros() * 1000);
    return uarts[port].LinePresent;
}

int64_t MicrosToNextArrival() {
    FollowHost();
    // What cannot be delivered now gives no reason to wake up.
    if (!interruptsEnabled) return -1;
    int64_t nowNanos = NowMicros() * 1000;
    int64_t next = -1;
    for (int port = 1; port <= 2; ++port) {
        const Uart& u = uarts[port];
        if (u.StagedCount == 0) continue;
        const Arrival& a = u.Staged[static_cast<size_t>(u.StagedHead)];
        if (a.IsByte() && (!(u.Ier & 1) || !CanDeliver(port))) continue;
        int64_t wait = a.DueNanos <= nowNanos ? 0 : (a.DueNanos - nowNanos + 999) / 1000;
        if (next < 0 || wait < next) next = wait;
    }
    return next;
}

void ResetHardware() {
    for (int port = 1; port <= 2; ++port) {
        uarts[port] = Uart{};
        Uart& u = uarts[port];
        u.Line = Host().lines[port];
        if (u.Line) u.LineCarrier = u.Dcd = u.Line->Carrier();
        if (u.Line) u.LineThere = u.LinePresent = u.Line->Present();
    }
    pic = Pic{};
    vectors.fill(nullptr);
    interruptsEnabled = true;
    delivering = false;
    attachedClock = Host().clock;
    virtualTime = Host().clock && Host().clock->IsVirtual();
}
