// src/host/linux_serial.cpp — a serial device of the host as the line behind a COM port
#include "host/linux_serial.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

struct LinuxSerial : SerialLine {
    int Fd = -1;
    bool HungUp = false;
    bool NoModemStatus = false;  // the device cannot report its lines (a pseudo-terminal)

    void Configure(int baud, int dataBits, Parity parity, int stopBits) override;
    void SetModemLines(bool dtr, bool rts) override;
    bool CanWrite() override;
    void Write(uint8_t byte) override;
    int Read(uint8_t* bytes, int max) override;
    bool Carrier() override;
    int PollFd() override { return HungUp ? -1 : Fd; }
    void Close();
    ~LinuxSerial() override { Close(); }
};

LinuxSerial lines[3];  // index 1 and 2

struct Speed {
    int Baud;
    speed_t Code;
};
constexpr Speed Speeds[] = {{110, B110},     {150, B150},    {300, B300},   {600, B600},
                            {1200, B1200},   {2400, B2400},  {4800, B4800}, {9600, B9600},
                            {19200, B19200}, {38400, B38400}};

// The fastest standard speed not above the one asked for.
speed_t SpeedCode(int baud) {
    speed_t code = Speeds[0].Code;
    for (Speed s : Speeds)
        if (s.Baud <= baud) code = s.Code;
    return code;
}

tcflag_t SizeFlag(int dataBits) {
    switch (dataBits) {
        case 5:
            return CS5;
        case 6:
            return CS6;
        case 7:
            return CS7;
        default:
            return CS8;
    }
}

void SetReason(char* reason, int reasonSize, const char* text) {
    if (reason && reasonSize > 0)
        std::snprintf(reason, static_cast<size_t>(reasonSize), "%s", text);
}

void LinuxSerial::Close() {
    if (Fd >= 0) close(Fd);
    Fd = -1;
    HungUp = false;
    NoModemStatus = false;
}

void LinuxSerial::Configure(int baud, int dataBits, Parity parity, int stopBits) {
    termios t{};
    if (tcgetattr(Fd, &t) != 0) return;
    MakeLineTermios(t, baud, dataBits, parity, stopBits);
    tcsetattr(Fd, TCSANOW, &t);
}

void LinuxSerial::SetModemLines(bool dtr, bool rts) {
    // A pseudo-terminal has no modem lines: the calls fail and change nothing.
    int on = (dtr ? TIOCM_DTR : 0) | (rts ? TIOCM_RTS : 0);
    int off = (dtr ? 0 : TIOCM_DTR) | (rts ? 0 : TIOCM_RTS);
    if (on) ioctl(Fd, TIOCMBIS, &on);
    if (off) ioctl(Fd, TIOCMBIC, &off);
}

bool LinuxSerial::CanWrite() {
    pollfd p{Fd, POLLOUT, 0};
    return poll(&p, 1, 0) == 1 && (p.revents & POLLOUT);
}

void LinuxSerial::Write(uint8_t byte) {
    // The driver writes only after CanWrite said yes; a byte the device refuses is lost.
    ssize_t n;
    do n = write(Fd, &byte, 1);
    while (n < 0 && errno == EINTR);
}

int LinuxSerial::Read(uint8_t* bytes, int max) {
    if (Fd < 0 || max <= 0) return 0;
    ssize_t n;
    do n = read(Fd, bytes, static_cast<size_t>(max));
    while (n < 0 && errno == EINTR);
    if (n > 0) {
        HungUp = false;
        return static_cast<int>(n);
    }
    // A pseudo-terminal whose other side has gone reads as an error until it comes back; the
    // idle wait stops watching it meanwhile so that it does not wake on it forever.
    if (n < 0 && errno == EIO) HungUp = true;
    return 0;
}

bool LinuxSerial::Carrier() {
    if (NoModemStatus) return false;
    int status = 0;
    if (ioctl(Fd, TIOCMGET, &status) != 0) {
        // A device that cannot report its lines never will: ask it no more.
        NoModemStatus = errno == ENOTTY || errno == EINVAL;
        return false;
    }
    return (status & TIOCM_CD) != 0;
}

}  // namespace

void MakeLineTermios(termios& t, int baud, int dataBits, Parity parity, int stopBits) {
    cfmakeraw(&t);
    t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | CSTOPB | PARENB | PARODD);
#ifdef CMSPAR
    t.c_cflag &= ~static_cast<tcflag_t>(CMSPAR);
#endif
    // CLOCAL: reading and writing do not depend on the carrier, which the driver watches itself.
    t.c_cflag |= CREAD | CLOCAL | SizeFlag(dataBits);
    if (stopBits == 2) t.c_cflag |= CSTOPB;
    switch (parity) {
        case Parity::None:
            break;
        case Parity::Odd:
            t.c_cflag |= PARENB | PARODD;
            break;
        case Parity::Even:
            t.c_cflag |= PARENB;
            break;
#ifdef CMSPAR
        case Parity::Mark:
            t.c_cflag |= PARENB | CMSPAR | PARODD;
            break;
        case Parity::Space:
            t.c_cflag |= PARENB | CMSPAR;
            break;
#else
        case Parity::Mark:
            t.c_cflag |= PARENB | PARODD;
            break;
        case Parity::Space:
            t.c_cflag |= PARENB;
            break;
#endif
    }
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    cfsetispeed(&t, SpeedCode(baud));
    cfsetospeed(&t, SpeedCode(baud));
}

SerialLine* OpenLinuxSerial(int port, const char* path, char* reason, int reasonSize) {
    if (port != 1 && port != 2) {
        SetReason(reason, reasonSize, "no such port");
        return nullptr;
    }
    LinuxSerial& line = lines[port];
    line.Close();
    int fd = open(path, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        SetReason(reason, reasonSize, std::strerror(errno));
        return nullptr;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        bool busy = errno == EWOULDBLOCK;
        SetReason(reason, reasonSize, busy ? "in use by another program" : std::strerror(errno));
        close(fd);
        return nullptr;
    }
    termios t{};
    if (tcgetattr(fd, &t) != 0) {
        SetReason(reason, reasonSize, "not a serial device");
        close(fd);
        return nullptr;
    }
    cfmakeraw(&t);
    t.c_cflag |= CREAD | CLOCAL;
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    tcsetattr(fd, TCSANOW, &t);
    line.Fd = fd;
    return &line;
}

void CloseLinuxSerial(int port) {
    if (port == 1 || port == 2) lines[port].Close();
}
