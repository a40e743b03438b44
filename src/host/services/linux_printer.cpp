// src/host/services/linux_printer.cpp — the printer on Linux: a device, a file or a command
#include "host/services/linux_printer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {

constexpr const char* FallbackFile = "PRINTER.TXT";

struct DevicePrinter : Printer {
    char Destination[1024] = "";
    int Fd = -1;
    bool CreateOnFirstByte = false;  // a file that does not exist yet, in a writable folder
    bool FileMeant = false;          // the fallback PRINTER.TXT: a regular file and nothing else

    bool Open(char* reason, int size) override;
    bool IsOpen() override { return Fd >= 0 || CreateOnFirstByte; }
    bool Write(uint8_t byte) override;
    const char* Name() override { return Destination; }

private:
    bool StartCommand(const char* command, char* reason, int size);
};

void Reason(char* reason, int size, int error) {
    std::snprintf(reason, static_cast<std::size_t>(size), "%s", std::strerror(error));
}

// The command runs under the shell with the printer bytes as its standard input; what it
// prints itself goes nowhere, so that it never writes over the screen.
bool DevicePrinter::StartCommand(const char* command, char* reason, int size) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        Reason(reason, size, errno);
        return false;
    }
    pid_t child = fork();
    if (child < 0) {
        Reason(reason, size, errno);
        close(fds[0]);
        close(fds[1]);
        return false;
    }
    if (child == 0) {
        dup2(fds[0], 0);
        int quiet = open("/dev/null", O_WRONLY);
        if (quiet >= 0) {
            dup2(quiet, 1);
            dup2(quiet, 2);
        }
        setsid();  // the terminal's break keys are the program's, not the printer's
        execl("/bin/sh", "sh", "-c", command, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[0]);
    Fd = fds[1];
    return true;
}

// The reason of a destination that is not what a printer may be.
constexpr const char* NotAPrinter = "Not a regular file, a device or a FIFO with a reader";

// Opens the destination for appending without ever waiting: O_NONBLOCK keeps open(2) from
// stopping at a FIFO that no program reads. A printer may be a regular file, a character
// device, or a FIFO that a program reads (as a command would); where a file is meant, only a
// regular file. -1 with the reason when it cannot be.
int OpenForAppending(const char* path, bool create, bool fileMeant, char* reason, int size) {
    int flags = O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC | O_NONBLOCK | (create ? O_CREAT : 0);
    int fd = open(path, flags, 0644);
    struct stat st {};
    if (fd < 0) {
        int error = errno;
        bool fifo = error == ENXIO && stat(path, &st) == 0 && S_ISFIFO(st.st_mode);
        if (fifo)
            std::snprintf(reason, static_cast<std::size_t>(size), "%s",
                          fileMeant ? "Not a regular file" : "No program reads the FIFO");
        else
            Reason(reason, size, error);
        errno = error;
        return -1;
    }
    bool usable =
        fstat(fd, &st) == 0 &&
        (S_ISREG(st.st_mode) || (!fileMeant && (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode))));
    // Written one byte at a time from here on, at the pace the printer takes them.
    if (!usable || fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        std::snprintf(reason, static_cast<std::size_t>(size), "%s",
                      fileMeant ? "Not a regular file" : NotAPrinter);
        close(fd);
        errno = EINVAL;
        return -1;
    }
    return fd;
}

// A printer file that does not exist yet is only made when something is printed, so that a
// run that never prints leaves no empty PRINTER.TXT behind.
bool CanCreate(const char* path) {
    char folder[1024];
    std::snprintf(folder, sizeof folder, "%s", path);
    char* slash = std::strrchr(folder, '/');
    if (!slash) return access(".", W_OK) == 0;
    if (slash == folder)
        slash[1] = '\0';
    else
        *slash = '\0';
    return access(folder, W_OK) == 0;
}

bool DevicePrinter::Open(char* reason, int size) {
    if (IsOpen()) return true;
    if (Destination[0] == '|') return StartCommand(Destination + 1, reason, size);
    if (access(Destination, F_OK) != 0 && errno == ENOENT && CanCreate(Destination)) {
        CreateOnFirstByte = true;
        return true;
    }
    Fd = OpenForAppending(Destination, false, FileMeant, reason, size);
    return Fd >= 0;
}

bool DevicePrinter::Write(uint8_t byte) {
    if (Fd < 0 && CreateOnFirstByte) {
        char reason[100];
        Fd = OpenForAppending(Destination, true, true, reason, sizeof reason);
        if (Fd < 0) return false;
        CreateOnFirstByte = false;
    }
    for (;;) {
        ssize_t n = write(Fd, &byte, 1);
        if (n == 1) return true;
        if (n < 0 && errno == EINTR) continue;
        return false;
    }
}

DevicePrinter printer;

const char* DefaultDestination() {
    for (const char* device : {"/dev/usb/lp0", "/dev/lp0"})
        if (access(device, W_OK) == 0) return device;
    return FallbackFile;
}

}  // namespace

Printer& LinuxPrinter(const char* destination) {
    const char* chosen = destination && *destination ? destination : DefaultDestination();
    if (printer.Fd >= 0) close(printer.Fd);  // a channel of an earlier choice ends
    printer.Fd = -1;
    printer.CreateOnFirstByte = false;
    printer.FileMeant = chosen == FallbackFile;
    std::snprintf(printer.Destination, sizeof printer.Destination, "%s", chosen);
    return printer;
}
