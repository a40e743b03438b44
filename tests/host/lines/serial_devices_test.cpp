// The serial devices of a machine, found in a made-up /sys, /dev and /proc, and a real
// pseudo-terminal named by its path.
#include "host/lines/serial_devices.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "rig/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// A machine's tree under a temporary directory, laid out as the kernel and udev lay it out.
struct FakeMachine {
    TempDir dir;
    std::string root = dir.Path;

    void File(const std::string& path, const std::string& text) {
        fs::create_directories(fs::path(root + path).parent_path());
        std::ofstream(root + path) << text;
    }
    void Link(const std::string& target, const std::string& path) {
        fs::create_directories(fs::path(root + path).parent_path());
        fs::create_symlink(target, root + path);
    }
    // A tty the way /sys shows it: the class entry links to the device's own tty folder, whose
    // "device" is the hardware; the hardware's "driver" names the driver.
    void Tty(const std::string& name, const std::string& hardware, const std::string& driver) {
        std::string own = hardware + "/tty/" + name;
        fs::create_directories(root + own);
        Link(root + own, "/sys/class/tty/" + name);
        fs::create_symlink(root + hardware, root + own + "/device");
        fs::create_directories(root + "/sys/bus/any/drivers/" + driver);
        if (!fs::exists(root + hardware + "/driver"))
            fs::create_symlink(root + "/sys/bus/any/drivers/" + driver,
                               root + hardware + "/driver");
    }
    void Usb(const std::string& dir, const std::string& vendor, const std::string& product,
             const std::string& manufacturer, const std::string& name, const std::string& serial) {
        File(dir + "/idVendor", vendor + "\n");
        File(dir + "/idProduct", product + "\n");
        if (!manufacturer.empty()) File(dir + "/manufacturer", manufacturer + "\n");
        if (!name.empty()) File(dir + "/product", name + "\n");
        if (!serial.empty()) File(dir + "/serial", serial + "\n");
    }
    // The line the kernel's table of locks has for a flock on a node of this tree.
    std::string LockLine(int number, const std::string& kind, int pid, const std::string& node) {
        struct stat there {};
        EXPECT_EQ(stat((root + node).c_str(), &there), 0) << node;
        char line[200];
        std::snprintf(line, sizeof line, "%d: %s  ADVISORY  WRITE %d %02x:%02x:%llu 0 EOF\n",
                      number, kind.c_str(), pid, major(there.st_dev), minor(there.st_dev),
                      static_cast<unsigned long long>(there.st_ino));
        return line;
    }
};

struct Listing {
    int code = 0;
    std::string out, err;
};

Listing List(const std::vector<std::string>& named, const std::string& root) {
    char* outText = nullptr;
    char* errText = nullptr;
    size_t outSize = 0, errSize = 0;
    FILE* out = open_memstream(&outText, &outSize);
    FILE* err = open_memstream(&errText, &errSize);
    Listing listing;
    listing.code = ListSerialDevices(named, root, out, err);
    std::fclose(out);
    std::fclose(err);
    listing.out = outText;
    listing.err = errText;
    free(outText);
    free(errText);
    return listing;
}

constexpr const char* UsbPort = "/sys/devices/pci0000:00/0000:00:14.0/usb1/1-2";
constexpr const char* AcmPort = "/sys/devices/pci0000:00/0000:00:14.0/usb1/1-3";
constexpr const char* Platform = "/sys/devices/platform/serial8250";

}  // namespace

TEST(SerialDevices, ListsThePortsByStableNameWithDriverUsbNamesAndLocks) {
    FakeMachine machine;
    // A USB adapter with a udev name, a modem-class device without one, 8250 slots with and
    // without a UART, one without a node in /dev, and ttys that are not serial ports at all.
    machine.Usb(UsbPort, "0403", "6001", "FTDI", "FT232R USB UART", "A900abcd");
    machine.Tty("ttyUSB0", std::string(UsbPort) + "/1-2:1.0/ttyUSB0", "ftdi_sio");
    machine.Usb(AcmPort, "2341", "0043", "", "Uno", "");
    machine.Tty("ttyACM0", std::string(AcmPort) + "/1-3:1.0", "cdc_acm");
    // ttyS0 as newer kernels have it: the serial core's port and controller between the tty
    // and the hardware.
    std::string pnp = "/sys/devices/pnp0/00:04";
    machine.Tty("ttyS0", pnp + "/00:04:0/00:04:0.0", "port");
    fs::create_directories(machine.root + "/sys/bus/pnp/drivers/serial");
    fs::create_symlink(machine.root + "/sys/bus/pnp/drivers/serial",
                       machine.root + pnp + "/driver");
    fs::create_directories(machine.root + "/sys/bus/serial-base");
    for (const std::string& core : {pnp + "/00:04:0", pnp + "/00:04:0/00:04:0.0"})
        fs::create_symlink(machine.root + "/sys/bus/serial-base",
                           machine.root + core + "/subsystem");
    machine.File("/sys/class/tty/ttyS0/type", "4\n");
    for (const char* name : {"ttyS1", "ttyS2", "ttyS10"}) {
        machine.Tty(name, std::string(Platform) + "/" + name + "-port", "serial8250");
        machine.File(std::string("/sys/class/tty/") + name + "/type",
                     name == std::string("ttyS1") ? "0\n" : "4\n");
    }
    machine.File("/sys/class/tty/tty1/dev", "4:1\n");  // a virtual console: no hardware
    machine.File("/sys/class/tty/ptmx/dev", "5:2\n");
    for (const char* node :
         {"/dev/ttyUSB0", "/dev/ttyACM0", "/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS10"})
        machine.File(node, "");
    machine.Link("../../ttyUSB0", "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A900abcd-if00-port0");
    machine.File("/proc/4242/comm", "picocom\n");
    // Only a flock held counts: a waiter holds nothing, and a POSIX lock does not stop the
    // program's own flock.
    machine.File("/proc/locks", machine.LockLine(1, "POSIX", 77, "/dev/ttyS0") +
                                    "2: -> FLOCK  ADVISORY  WRITE 99 00:00:1 0 EOF\n" +
                                    machine.LockLine(3, "FLOCK", 4242, "/dev/ttyACM0"));

    Listing listing = List({}, machine.root + "/");  // as a shell completes a directory
    EXPECT_EQ(listing.code, 0);
    EXPECT_EQ(listing.err, "");
    EXPECT_EQ(listing.out,
              "/dev/ttyACM0  driver cdc_acm  USB 2341:0043 Uno  in use by picocom (pid 4242)\n"
              "/dev/ttyS0  driver serial  free\n"
              "/dev/ttyS2  driver serial8250  no device node\n"
              "/dev/ttyS10  driver serial8250  free\n"
              "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A900abcd-if00-port0 -> /dev/ttyUSB0  "
              "driver ftdi_sio  USB 0403:6001 FTDI FT232R USB UART  serial A900abcd  free\n");
}

TEST(SerialDevices, AMachineWithoutThemSaysSo) {
    FakeMachine machine;
    machine.File("/sys/class/tty/tty1/dev", "4:1\n");
    for (const std::string& root : {machine.root, machine.root + "/nothing-here"}) {
        SCOPED_TRACE(root);
        Listing listing = List({}, root);
        EXPECT_EQ(listing.code, 0);
        EXPECT_EQ(listing.out, "No serial devices found.\n");
    }
}

TEST(SerialDevices, APseudoTerminalNamedOnTheCommandLine) {
    TempDir dir;
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    std::string pts = ptsname(master);
    std::string link = dir.Path + "/kam";
    fs::create_symlink(pts, link);

    Listing free = List({link}, "");
    EXPECT_EQ(free.code, 0);
    EXPECT_EQ(free.out, link + " -> " + pts + "  driver pty_slave  free\n");

    // Another holder of the lock, as a program that has the TNC open.
    int held = open(pts.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
    Listing locked = List({pts}, "");
    EXPECT_EQ(locked.out.find(pts + "  driver pty_slave  in use by "), 0u) << locked.out;
    EXPECT_NE(locked.out.find("(pid " + std::to_string(getpid()) + ")\n"), std::string::npos)
        << locked.out;
    close(held);
    close(master);
}

TEST(SerialDevices, ANamedPathThatIsNoSerialDeviceIsRefused) {
    TempDir dir;
    dir.Write("TMARK.SYS", "N0CALL\n");
    // Ttys that are no line to a TNC: the process's own terminal, the console, a virtual
    // console, and the pseudo-terminals' master, which makes a new one when opened.
    std::vector<std::string> named = {dir.Path + "/missing", dir.Path + "/TMARK.SYS", "/dev/null",
                                      dir.Path + "/\x1B[2J\x9B"};
    std::string refused = "tidemark: " + dir.Path + "/missing: No such file or directory\n" +
                          "tidemark: " + dir.Path + "/TMARK.SYS: not a serial device\n" +
                          "tidemark: /dev/null: not a serial device\n" + "tidemark: " + dir.Path +
                          "/?[2J?: No such file or directory\n";
    for (const char* tty : {"/dev/tty", "/dev/console", "/dev/tty1", "/dev/ptmx"}) {
        if (!fs::exists(tty)) continue;
        named.push_back(tty);
        refused += std::string("tidemark: ") + tty + ": not a serial device\n";
    }
    Listing listing = List(named, "");
    EXPECT_EQ(listing.code, 1);
    EXPECT_EQ(listing.out, "");
    EXPECT_EQ(listing.err, refused);
}

TEST(SerialDevices, NamesTheDevicesGiveThemselvesReachTheTerminalOnlyAsText) {
    FakeMachine machine;
    // A USB device is free to name itself with terminal escapes, C1 controls and broken UTF-8;
    // a program is free to name its process so.
    machine.Usb(UsbPort, "1209", "0001", "Caf\xC3\xA9 \xE2\x82\xAC",
                "\x1B]0;EVIL\x07 \xC2\x9B"
                "2J \xC3 \xED\xA0\x80 \xE0\x80\xAF \x7F\x9B",
                "");
    machine.Tty("ttyACM0", std::string(UsbPort) + "/1-2:1.0", "cdc_acm");
    machine.File("/dev/ttyACM0", "");
    machine.File("/proc/7/comm", "\x1B[2Jevil\n");
    machine.File("/proc/locks", machine.LockLine(1, "FLOCK", 7, "/dev/ttyACM0"));
    EXPECT_EQ(List({}, machine.root).out,
              "/dev/ttyACM0  driver cdc_acm  USB 1209:0001 Caf\xC3\xA9 \xE2\x82\xAC "
              "?]0;EVIL? ?2J ? ? ? ??  in use by ?[2Jevil (pid 7)\n");
}
