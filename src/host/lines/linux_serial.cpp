// src/host/lines/linux_serial.cpp — a serial device of the host as the line behind a COM port
#include "host/lines/linux_serial.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/host.h"

namespace {

// How often the path of a device that has gone away is looked at again: about once a second,
// the idle wait's longest sleep.
constexpr int64_t RetryMicros = 900000;

struct LinuxSerial : SerialLine {
    int Fd = -1;
    bool NoModemStatus = false;  // the device cannot report its lines (a pseudo-terminal)
    // A device that has gone away (unplugged, the other side of a pseudo-terminal closed) is
    // closed and its lock released; its path is tried again until a device is back there.
    bool Gone = false;
    bool Reopen = true;  // false: a device that is gone stays gone
    char Path[1024] = "";
    int64_t LastTryMicros = 0;

    void Configure(int baud, int dataBits, Parity parity, int stopBits) override;
    void SetModemLines(bool dtr, bool rts) override;
    bool CanWrite() override;
    void Write(uint8_t byte) override;
    int Read(uint8_t* bytes, int max) override;
    bool Carrier() override;
    int PollFd() override { return Fd; }
    bool Present() override;
    void GoAway();
    void Close();
    ~LinuxSerial() override { Close(); }
};

PerPort<LinuxSerial> lines;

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

// Whether an open file is the terminal the program runs in: its controlling terminal, or the
// terminal on its standard input, output or error. Raw settings and a lock would take it
// from the user.
bool IsOwnTerminal(int fd) {
    struct stat device {};
    if (fstat(fd, &device) != 0 || !S_ISCHR(device.st_mode)) return false;
    if (major(device.st_rdev) == 5 && minor(device.st_rdev) == 0) return true;  // /dev/tty
    constexpr int Own[] = {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO};
    for (int own : Own) {
        struct stat terminal {};
        if (isatty(own) && fstat(own, &terminal) == 0 && terminal.st_rdev == device.st_rdev)
            return true;
    }
    return false;
}

// Opens a device raw, non-blocking and locked; -1 with the reason when it cannot be had.
int OpenDevice(const char* path, char* reason, int reasonSize) {
    int fd = open(path, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        SetReason(reason, reasonSize, std::strerror(errno));
        return -1;
    }
    if (IsOwnTerminal(fd)) {
        SetReason(reason, reasonSize, "it is the terminal tidemark runs in");
        close(fd);
        return -1;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        bool busy = errno == EWOULDBLOCK;
        SetReason(reason, reasonSize, busy ? "in use by another program" : std::strerror(errno));
        close(fd);
        return -1;
    }
    termios t{};
    if (tcgetattr(fd, &t) != 0) {
        SetReason(reason, reasonSize, "not a serial device");
        close(fd);
        return -1;
    }
    cfmakeraw(&t);
    t.c_cflag |= CREAD | CLOCAL;
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    tcsetattr(fd, TCSANOW, &t);
    return fd;
}

void LinuxSerial::Close() {
    if (Fd >= 0) close(Fd);
    Fd = -1;
    Gone = false;
    NoModemStatus = false;
}

void LinuxSerial::GoAway() {
    if (Fd >= 0) close(Fd);
    Fd = -1;
    Gone = true;
    NoModemStatus = false;
    LastTryMicros = TheClock().Micros();
}

// A device that has gone away is looked for again at most about once a second, cheaply: only
// when something is at its path is it opened, locked and made raw again. The line settings
// are the port's to give.
bool LinuxSerial::Present() {
    if (!Gone) return true;
    if (!Reopen) return false;
    int64_t now = TheClock().Micros();
    if (now - LastTryMicros < RetryMicros) return false;
    LastTryMicros = now;
    struct stat there {};
    if (stat(Path, &there) != 0) return false;
    int fd = OpenDevice(Path, nullptr, 0);
    if (fd < 0) return false;
    Fd = fd;
    Gone = false;
    return true;
}

void LinuxSerial::Configure(int baud, int dataBits, Parity parity, int stopBits) {
    termios t{};
    if (Fd < 0 || tcgetattr(Fd, &t) != 0) return;
    MakeLineTermios(t, baud, dataBits, parity, stopBits);
    tcsetattr(Fd, TCSANOW, &t);
}

void LinuxSerial::SetModemLines(bool dtr, bool rts) {
    if (Fd < 0) return;
    // A pseudo-terminal has no modem lines: the calls fail and change nothing.
    int on = (dtr ? TIOCM_DTR : 0) | (rts ? TIOCM_RTS : 0);
    int off = (dtr ? 0 : TIOCM_DTR) | (rts ? 0 : TIOCM_RTS);
    if (on) ioctl(Fd, TIOCMBIS, &on);
    if (off) ioctl(Fd, TIOCMBIC, &off);
}

// A device that has gone away takes nothing: the sender's time-out tells the operator. A
// hang-up seen here is the device going away, as it is when a read finds it.
bool LinuxSerial::CanWrite() {
    if (Fd < 0) return false;
    pollfd p{Fd, POLLOUT, 0};
    if (poll(&p, 1, 0) != 1) return false;
    if (p.revents & POLLHUP) {
        GoAway();
        return false;
    }
    return (p.revents & POLLOUT) && !(p.revents & POLLERR);
}

void LinuxSerial::Write(uint8_t byte) {
    if (Fd < 0) return;
    // The driver writes only after CanWrite said yes; a byte the device refuses is lost.
    ssize_t n;
    do n = write(Fd, &byte, 1);
    while (n < 0 && errno == EINTR);
    if (n < 0 && (errno == EIO || errno == ENXIO)) GoAway();
}

// The device reads raw with at least one byte asked for, so that nothing there reads as
// EAGAIN and a read of 0 means the line has hung up. A hang-up, or EIO and ENXIO (the other
// side of a pseudo-terminal closed, an adapter unplugged), means the device has gone away.
int LinuxSerial::Read(uint8_t* bytes, int max) {
    if (Fd < 0 || max <= 0) return 0;
    ssize_t n;
    do n = read(Fd, bytes, static_cast<size_t>(max));
    while (n < 0 && errno == EINTR);
    if (n > 0) return static_cast<int>(n);
    if (n == 0 || errno == EIO || errno == ENXIO) GoAway();
    return 0;
}

bool LinuxSerial::Carrier() {
    if (Fd < 0 || NoModemStatus) return false;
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
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    cfsetispeed(&t, SpeedCode(baud));
    cfsetospeed(&t, SpeedCode(baud));
}

SerialLine* OpenLinuxSerial(Port port, const char* path, char* reason, int reasonSize,
                            bool reopen) {
    LinuxSerial& line = lines[port];
    line.Close();
    int fd = OpenDevice(path, reason, reasonSize);
    if (fd < 0) return nullptr;
    line.Fd = fd;
    line.Reopen = reopen;
    std::snprintf(line.Path, sizeof line.Path, "%s", path);
    return &line;
}

void CloseLinuxSerial(Port port) {
    lines[port].Close();
}
