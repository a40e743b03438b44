// src/host/lines/serial_devices.cpp — the serial devices of this machine, from /sys, /dev and /proc
#include "host/lines/serial_devices.h"

#include <grp.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// The first line of a small file, without its line end and surrounding blanks; "" when it cannot
// be read (sysfs attributes a device does not have are simply absent).
std::string ReadAttribute(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    if (!std::getline(in, line)) return "";
    size_t first = line.find_first_not_of(" \t\r\n");
    size_t last = line.find_last_not_of(" \t\r\n");
    return first == std::string::npos ? "" : line.substr(first, last - first + 1);
}

// The path a machine's path has under the root given for testing.
fs::path Under(const std::string& root, const std::string& path) {
    size_t end = root.find_last_not_of('/');
    return end == std::string::npos ? fs::path(path) : fs::path(root.substr(0, end + 1) + path);
}

fs::path Canonical(const fs::path& path) {
    std::error_code error;
    fs::path resolved = fs::canonical(path, error);
    return error ? fs::path() : resolved;
}

// ttyUSB2 before ttyUSB10: the letters, then the number they end in.
bool KernelNameBefore(const std::string& a, const std::string& b) {
    auto split = [](const std::string& name) {
        size_t digits = name.find_last_not_of("0123456789") + 1;
        long number = digits < name.size() ? std::stol(name.substr(digits, 9)) : -1;
        return std::make_pair(name.substr(0, digits), number);
    };
    return split(a) < split(b);
}

// The stable name udev made for the device node: the first /dev/serial/by-id link to it.
std::string StableName(const std::string& root, const fs::path& node) {
    fs::path resolvedNode = Canonical(node);
    if (resolvedNode.empty()) return "";
    std::error_code error;
    std::vector<fs::path> links;
    for (const fs::directory_entry& entry :
         fs::directory_iterator(Under(root, "/dev/serial/by-id"), error))
        links.push_back(entry.path());
    std::sort(links.begin(), links.end());
    for (const fs::path& link : links)
        if (Canonical(link) == resolvedNode) return "/dev/serial/by-id/" + link.filename().string();
    return "";
}

// The USB device a tty hangs from: the nearest directory above it that carries a vendor number.
void ReadUsbNames(const std::string& root, fs::path dir, SerialDevice& device) {
    fs::path top = Canonical(Under(root, "/sys"));
    for (; !dir.empty() && dir != top && dir != dir.parent_path(); dir = dir.parent_path()) {
        std::string vendorId = ReadAttribute(dir / "idVendor");
        if (vendorId.empty()) continue;
        device.usbId = vendorId + ":" + ReadAttribute(dir / "idProduct");
        device.vendor = ReadAttribute(dir / "manufacturer");
        device.product = ReadAttribute(dir / "product");
        device.serial = ReadAttribute(dir / "serial");
        return;
    }
}

// The process that holds a flock on the node, from the kernel's table of locks: looking there
// leaves the device alone (opening a serial port raises its DTR and RTS) and needs no
// permission to open it.
void ReadLock(const std::string& root, const fs::path& node, SerialDevice& device) {
    struct stat there {};
    if (stat(node.c_str(), &there) != 0) {
        device.hasNode = false;
        return;
    }
    char wanted[64];
    std::snprintf(wanted, sizeof wanted, "%02x:%02x:%llu", major(there.st_dev), minor(there.st_dev),
                  static_cast<unsigned long long>(there.st_ino));
    std::ifstream locks(Under(root, "/proc/locks"));
    std::string line;
    while (std::getline(locks, line)) {
        // "1: FLOCK  ADVISORY  WRITE 4242 00:05:87 0 EOF"; a waiter's line has "->" after the
        // number and holds nothing.
        std::istringstream fields(line);
        std::string number, kind, mode, access, file;
        int pid = 0;
        if (!(fields >> number >> kind >> mode >> access >> pid >> file)) continue;
        if (kind != "FLOCK" || file != wanted) continue;
        device.lockPid = pid;
        device.lockProgram = ReadAttribute(Under(root, "/proc/" + std::to_string(pid) + "/comm"));
        return;
    }
}

// Whether this user may read and write the node, as opening it for the TNC needs; when not, the
// group that may (on Debian a serial port's is dialout), so that the listing can say what to join.
void ReadAccess(const fs::path& node, SerialDevice& device) {
    struct stat there {};
    if (stat(node.c_str(), &there) != 0 || access(node.c_str(), R_OK | W_OK) == 0) return;
    device.usable = false;
    if ((there.st_mode & (S_IRGRP | S_IWGRP)) != (S_IRGRP | S_IWGRP)) return;
    const group* owner = getgrgid(there.st_gid);
    device.userGroup = owner ? owner->gr_name : std::to_string(there.st_gid);
}

// The tty driver of a character device that /sys does not describe (a pseudo-terminal), from
// the kernel's table of tty drivers: "pty_slave /dev/pts 136 0-1048575 pty:slave". Only a
// serial driver or the far end of a pseudo-terminal counts: the terminal of the process
// (/dev/tty), the console, a virtual console and a pseudo-terminal's master (/dev/ptmx, which
// makes a new one when opened) are ttys but no line to a TNC.
std::string TtyDriver(const std::string& root, dev_t rdev) {
    std::ifstream drivers(Under(root, "/proc/tty/drivers"));
    std::string line;
    while (std::getline(drivers, line)) {
        std::istringstream fields(line);
        std::string name, node, minors, type;
        unsigned long driverMajor = 0;
        if (!(fields >> name >> node >> driverMajor >> minors >> type)) continue;
        if (type != "serial" && type != "pty:slave") continue;
        unsigned long low = 0, high = 0;
        char dash = 0;
        std::istringstream range(minors);
        range >> low;
        high = range >> dash >> high ? high : low;
        if (driverMajor == major(rdev) && minor(rdev) >= low && minor(rdev) <= high) return name;
    }
    return "";
}

// What /sys tells of the tty with the given kernel name: its driver and USB names. Newer kernels
// put the serial core's own port and controller devices (bus "serial-base", drivers "port" and
// "ctrl") between a UART's tty and its hardware: the driver that counts is the hardware's.
void ReadKernelTty(const std::string& root, const std::string& kernelName, SerialDevice& device) {
    fs::path hardware = Canonical(Under(root, "/sys/class/tty/" + kernelName + "/device"));
    if (hardware.empty()) return;
    while (Canonical(hardware / "subsystem").filename() == "serial-base")
        hardware = hardware.parent_path();
    fs::path driver = Canonical(hardware / "driver");
    if (!driver.empty()) device.driver = driver.filename().string();
    ReadUsbNames(root, hardware, device);
}

// A tty in /sys/class/tty that is a serial port: one with hardware behind it (virtual consoles
// and the pseudo-terminal master have none), leaving out the 8250 driver's slots that found
// no UART (their type is 0, "unknown").
bool IsSerialPort(const std::string& root, const std::string& kernelName) {
    fs::path tty = Under(root, "/sys/class/tty/" + kernelName);
    std::error_code error;
    if (!fs::exists(tty / "device", error)) return false;
    return ReadAttribute(tty / "type") != "0";
}

void Append(std::string& line, const std::string& part) {
    if (part.empty()) return;
    line += line.empty() ? "" : "  ";
    line += part;
}

}  // namespace

std::string Printable(const std::string& text) {
    std::string shown;
    for (size_t i = 0; i < text.size();) {
        auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x20 && byte < 0x7F) {
            shown += text[i++];
            continue;
        }
        size_t length = byte >= 0xC2 && byte <= 0xDF   ? 2
                        : byte >= 0xE0 && byte <= 0xEF ? 3
                        : byte >= 0xF0 && byte <= 0xF4 ? 4
                                                       : 0;
        uint32_t code = length == 2 ? byte & 0x1F : length == 3 ? byte & 0x0F : byte & 0x07;
        size_t end = i + 1;
        for (; length && end < i + length && end < text.size(); ++end) {
            auto next = static_cast<unsigned char>(text[end]);
            if ((next & 0xC0) != 0x80) break;
            code = code << 6 | (next & 0x3F);
        }
        bool valid = length && end == i + length && code >= 0xA0 && code <= 0x10FFFF &&
                     !(code >= 0xD800 && code <= 0xDFFF) &&
                     code >= (length == 3   ? 0x800u
                              : length == 4 ? 0x10000u
                                            : 0u);
        shown += valid ? text.substr(i, length) : "?";
        i = end;  // one mark for a character, however many bytes it took
    }
    return shown;
}

std::vector<SerialDevice> FindSerialDevices(const std::string& root) {
    std::vector<std::string> names;
    std::error_code error;
    for (const fs::directory_entry& entry :
         fs::directory_iterator(Under(root, "/sys/class/tty"), error)) {
        std::string name = entry.path().filename().string();
        if (IsSerialPort(root, name)) names.push_back(name);
    }
    std::sort(names.begin(), names.end(), KernelNameBefore);
    std::vector<SerialDevice> devices;
    for (const std::string& name : names) {
        SerialDevice device;
        device.device = "/dev/" + name;
        fs::path node = Under(root, device.device);
        device.name = StableName(root, node);
        if (device.name.empty()) device.name = device.device;
        ReadKernelTty(root, name, device);
        ReadLock(root, node, device);
        ReadAccess(node, device);
        devices.push_back(device);
    }
    return devices;
}

bool DescribeSerialDevice(const std::string& path, const std::string& root, SerialDevice& device,
                          std::string& reason) {
    device = SerialDevice();
    struct stat there {};
    if (stat(path.c_str(), &there) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    if (!S_ISCHR(there.st_mode)) {
        reason = "not a serial device";
        return false;
    }
    fs::path resolved = Canonical(path);
    std::string kernelName = resolved.filename().string();
    device.device = resolved.string();
    device.name = StableName(root, resolved);
    if (device.name.empty()) device.name = path;
    if (IsSerialPort(root, kernelName)) {
        ReadKernelTty(root, kernelName, device);
    } else {
        device.driver = TtyDriver(root, there.st_rdev);
        if (device.driver.empty()) {
            reason = "not a serial device";
            return false;
        }
    }
    ReadLock(root, path, device);
    ReadAccess(path, device);
    return true;
}

std::string DeviceLine(const SerialDevice& device) {
    std::string line = device.name;
    if (device.device != device.name) line += " -> " + device.device;
    if (!device.driver.empty()) Append(line, "driver " + device.driver);
    if (!device.usbId.empty()) {
        std::string usb = "USB " + device.usbId;
        for (const std::string* part : {&device.vendor, &device.product})
            if (!part->empty()) usb += " " + *part;
        Append(line, usb);
    }
    if (!device.serial.empty()) Append(line, "serial " + device.serial);
    if (!device.hasNode) {
        Append(line, "no device node");
    } else if (device.lockPid != 0) {
        std::string program = device.lockProgram.empty() ? "a program" : device.lockProgram;
        Append(line, "in use by " + program + " (pid " + std::to_string(device.lockPid) + ")");
    } else {
        Append(line, "free");
    }
    if (!device.usable)
        Append(line, device.userGroup.empty() ? "this user cannot read and write it"
                                              : "this user cannot read and write it (the group " +
                                                    device.userGroup + " can)");
    return Printable(line);
}

int ListSerialDevices(const std::vector<std::string>& named, const std::string& root, FILE* out,
                      FILE* err) {
    if (named.empty()) {
        std::vector<SerialDevice> devices = FindSerialDevices(root);
        if (devices.empty()) std::fputs("No serial devices found.\n", out);
        for (const SerialDevice& device : devices)
            std::fprintf(out, "%s\n", DeviceLine(device).c_str());
        return 0;
    }
    int code = 0;
    for (const std::string& path : named) {
        SerialDevice device;
        std::string reason;
        if (DescribeSerialDevice(path, root, device, reason)) {
            std::fprintf(out, "%s\n", DeviceLine(device).c_str());
        } else {
            std::fprintf(err, "tidemark: %s: %s\n", Printable(path).c_str(), reason.c_str());
            code = 1;
        }
    }
    return code;
}
