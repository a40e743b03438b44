// src/core/main.cpp — the program on Linux: options, devices, then the terminal itself
#include <unistd.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "base/startup_notices.h"
#include "core/cabrillo_export.h"
#include "core/device_file.h"
#include "core/setup.h"
#include "core/startup.h"
#include "host/exit_chain.h"
#include "host/files/dos_names.h"
#include "host/files/replacement.h"
#include "host/host.h"
#include "host/lines/linux_serial.h"
#include "host/lines/network_line.h"
#include "host/lines/serial_devices.h"
#include "host/lines/simulator_child.h"
#include "host/services/linux_host.h"
#include "host/services/linux_printer.h"
#include "host/terminal/linux_terminal.h"
#include "radio/radio.h"

#ifndef TIDEMARK_VERSION
#define TIDEMARK_VERSION "1.1"
#endif

namespace {

constexpr const char* Usage =
    "Usage: tidemark [options] [M] [N]\n"
    "A terminal for the KAM multi-mode TNC.\n"
    "\n"
    "  M                 monochrome colours\n"
    "  N                 no title screen (MN or NM: both)\n"
    "  --com1 PATH       the device of COM1 (also TIDEMARK_COM1; else the one\n"
    "                    TMARK.DEV keeps, else /dev/ttyUSB0, else /dev/ttyS0);\n"
    "                    sim: or sim:WORLD runs the bundled simulator;\n"
    "                    tcp:HOST:PORT or rfc2217:HOST:PORT a port on another machine\n"
    "  --com2 PATH       the device of COM2 (also TIDEMARK_COM2; else TMARK.DEV's,\n"
    "                    else /dev/ttyUSB1, else /dev/ttyS1)\n"
    "  --drive X=DIR     the directory that stands for drive X: (default: this one)\n"
    "  --printer DEST    where Alt-P prints: a device or file, or |COMMAND (also\n"
    "                    TIDEMARK_PRINTER; default /dev/usb/lp0 or /dev/lp0 when\n"
    "                    writable, else the file PRINTER.TXT here)\n"
    "  --rig HOST:PORT   read the radio's frequency from hamlib's rigctld there (also\n"
    "                    TIDEMARK_RIG; else TMARK.DEV's RIG= line; else none)\n"
    "  --no-mouse        leave the mouse to the terminal, also in the editor\n"
    "  --list [PATH...]  the serial devices of this machine (or those named): stable\n"
    "                    name, driver, USB names, and whether another program has one\n"
    "  --setup           ask for the station's settings and write TMARK.SYS here\n"
    "                    (the device, and a rig given by --rig, go into TMARK.DEV)\n"
    "  --cabrillo        write the station log TMARK.ADI as Cabrillo 3.0 to standard\n"
    "                    output, with --contest NAME and --category-mode RTTY, CW,\n"
    "                    DIGI or MIXED (default: from the QSOs' modes)\n"
    "  --system-root DIR for testing: --list looks for /sys, /dev and /proc under DIR\n"
    "  -h, --help        this text\n"
    "  --version         the version\n";

// The user's terminal, of its parts.
TerminalOutput terminalOutput;
SizeNotice sizeNotice(terminalOutput);
TerminalInput terminalInput(terminalOutput);
LinuxTerminal terminal(terminalOutput, sizeNotice, terminalInput);

// The key test also notices a break signal, so that a program busy with received text still
// ends on one at its next key read.
struct BreakingKeyboard : Keyboard {
    bool KeyPressed() override {
        CheckBreak();
        return terminalInput.KeyPressed();
    }
    Key ReadKey() override {
        CheckBreak();
        return terminalInput.ReadKey();
    }
};

BreakingKeyboard keyboard;
PerPort<const char*> givenPaths{nullptr, nullptr};  // option, environment or none
const char* givenRig = nullptr;
char rigAddress[256];
PerPort<std::array<char, 1024>> devicePaths;
PerPort<std::array<char, 256>> ptyPaths;

// The first USB serial adapter, else the first serial port. A second port whose default
// device is not there is one the machine does not have: "" (COM1 keeps its name, so that
// its error says what was looked for).
const char* DefaultDevice(Port port) {
    const char* usb = port == Port::Com1 ? "/dev/ttyUSB0" : "/dev/ttyUSB1";
    const char* serial = port == Port::Com1 ? "/dev/ttyS0" : "/dev/ttyS1";
    if (access(usb, F_OK) == 0) return usb;
    return port == Port::Com2 && access(serial, F_OK) != 0 ? "" : serial;
}

void NoteOpenFailure(Port port, const char* path, const char* reason) {
    char notice[StartupNoticeLength + 1];
    std::snprintf(notice, sizeof notice, "COM%d: %s could not be opened: %s", Number(port), path,
                  reason);
    AddStartupNotice(notice);
}

// Opens one COM port's device or its connection to another machine, or starts the simulator
// for it; a failure becomes a notice for the receive window.
SerialLine* OpenDevice(Port port, const char* path) {
    if (!*path) return nullptr;  // no such port: nothing to say
    // Room for a reason that names a path as long as the device's (a world file's, say).
    char reason[StartupNoticeLength - 8] = "";  // "COM1: " goes in front
    if (IsNetworkLineName(path)) {
        SerialLine* line = OpenNetworkLine(port, path, reason, sizeof reason);
        if (!line) NoteOpenFailure(port, path, reason);
        return line;
    }
    const char* device = path;
    bool simulator = std::strncmp(path, "sim:", 4) == 0;
    if (simulator) {
        if (!StartSimulator(path + 4, ptyPaths[port].data(), ptyPaths[port].size(), reason,
                            sizeof reason)) {
            char notice[StartupNoticeLength + 1];
            std::snprintf(notice, sizeof notice, "COM%d: %s", Number(port), reason);
            AddStartupNotice(notice);
            return nullptr;
        }
        device = ptyPaths[port].data();
    }
    // A simulator that has ended is not started again, nor is its pseudo-terminal's name
    // looked for: another program's could take it.
    SerialLine* line = OpenLinuxSerial(port, device, reason, sizeof reason, !simulator);
    if (!line) NoteOpenFailure(port, path, reason);
    return line;
}

// The rig named by option or environment, else the one TMARK.DEV keeps; none: nothing is tried.
// Its mode for each TNC mode comes from TMARK.DEV only.
void OpenRig(const KeptDevices& devices) {
    if (givenRig && *givenRig)
        std::snprintf(rigAddress, sizeof rigAddress, "%s", givenRig);
    else
        std::snprintf(rigAddress, sizeof rigAddress, "%.*s", static_cast<int>(devices.Rig.size()),
                      devices.Rig.view().data());
    if (!rigAddress[0]) return;
    RigModeMap modes;
    Text<40> refused;
    if (!ParseRigModes(devices.RigModes, modes, refused)) {
        char notice[StartupNoticeLength + 1];
        std::snprintf(notice, sizeof notice,
                      "%s: RIGMODES: %.*s is no TNC mode and rig mode; the rig's mode is left "
                      "alone",
                      DeviceFileName, static_cast<int>(refused.size()), refused.view().data());
        AddStartupNotice(notice);
        modes = RigModeMap{};
    }
    OpenRadio(rigAddress, modes);
}

void StopChildren() {
    StopSimulators();
}

// The start-up's moment to open the devices: the terminal has been checked and TMARK.SYS found.
// A device named by option or environment comes first, then the one TMARK.DEV keeps beside
// TMARK.SYS, then the default.
void OpenDevices() {
    KeptDevices devices = ReadKeptDevices();
    for (Port port : AllPorts) {
        const char* given = givenPaths[port];
        const DeviceName& kept = devices.Devices[port];
        std::array<char, 1024>& path = devicePaths[port];
        if (given && *given)
            std::snprintf(path.data(), path.size(), "%s", given);
        else if (!kept.empty())
            std::snprintf(path.data(), path.size(), "%.*s", static_cast<int>(kept.size()),
                          kept.view().data());
        else
            std::snprintf(path.data(), path.size(), "%s", DefaultDevice(port));
        SetHostLine(port, OpenDevice(port, path.data()), path.data());
    }
    OpenRig(devices);
}

// A drive's letter, '=' and its directory: "C=/home/station".
bool TakeDrive(const char* mapping) {
    if (std::strlen(mapping) < 3 || !std::isalpha(static_cast<unsigned char>(mapping[0])) ||
        mapping[1] != '=')
        return false;
    MapDrive(mapping[0], mapping + 2);
    return true;
}

// rigctld's address as an option gives it: a host (an IPv6 address in brackets), a colon and a
// port, no blanks. Whether the host is there is found when the program starts.
bool IsHostPort(std::string_view address) {
    size_t colon = address.rfind(':');
    return colon != std::string_view::npos && colon > 0 && colon + 1 < address.size() &&
           address.find_first_of(" \t") == std::string_view::npos;
}

// What --help, --version and --list printed must have reached standard output: one that cannot
// take it (a full disk, /dev/full, a closed pipe) makes the exit code 1, with the reason.
int Written(int code) {
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return code;
    std::fprintf(stderr, "tidemark: standard output: %s\n", std::strerror(errno));
    return 1;
}

// The options followed by a value; one given last has none.
bool TakesValue(std::string_view option) {
    return option == "--com1" || option == "--com2" || option == "--drive" || option == "--rig" ||
           option == "--printer" || option == "--system-root" || option == "--contest" ||
           option == "--category-mode";
}

}  // namespace

int main(int argc, char** argv) {
    PerPort<const char*> paths{std::getenv("TIDEMARK_COM1"), std::getenv("TIDEMARK_COM2")};
    const char* printer = std::getenv("TIDEMARK_PRINTER");
    const char* rig = std::getenv("TIDEMARK_RIG");
    bool rigGiven = false;  // by the option: the set-up keeps it
    const char* parameters[64];
    int parameterCount = 0;
    bool mouse = true;
    bool listing = false;
    const char* systemRoot = "";
    bool setup = false;
    bool cabrillo = false;
    const char* contest = "";
    const char* categoryMode = "";
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(Usage, stdout);
            return Written(0);
        }
        if (arg == "--version") {
            std::printf("tidemark %s\n", TIDEMARK_VERSION);
            return Written(0);
        }
        if (TakesValue(arg) && i + 1 == argc) {
            std::fprintf(stderr, "tidemark: %s needs a value\n%s", argv[i], Usage);
            return 2;
        }
        if ((arg == "--com1" || arg == "--com2") && i + 1 < argc) {
            paths[arg == "--com1" ? Port::Com1 : Port::Com2] = argv[++i];
        } else if (arg == "--rig" && i + 1 < argc) {
            rig = argv[++i];
            rigGiven = true;
            if (!IsHostPort(rig)) {
                std::fprintf(stderr, "tidemark: --rig %s: not rigctld's address (HOST:PORT)\n%s",
                             rig, Usage);
                return 2;
            }
        } else if (arg == "--printer" && i + 1 < argc) {
            printer = argv[++i];
        } else if (arg == "--no-mouse") {
            mouse = false;
        } else if (arg == "--list") {
            listing = true;
        } else if (arg == "--system-root" && i + 1 < argc) {
            systemRoot = argv[++i];
        } else if (arg == "--setup") {
            setup = true;
        } else if (arg == "--cabrillo") {
            cabrillo = true;
        } else if (arg == "--contest" && i + 1 < argc) {
            contest = argv[++i];
        } else if (arg == "--category-mode" && i + 1 < argc) {
            categoryMode = argv[++i];
        } else if (arg == "--drive") {
            if (!TakeDrive(argv[++i])) {
                std::fprintf(stderr,
                             "tidemark: --drive %s: not a drive and its directory (X=DIR)\n%s",
                             argv[i], Usage);
                return 2;
            }
        } else if (arg.substr(0, 2) == "--") {
            std::fprintf(stderr, "tidemark: unknown option %s\n%s", argv[i], Usage);
            return 2;
        } else if (parameterCount < 64) {
            parameters[parameterCount++] = argv[i];
        }
    }
    // With --list the parameters are the devices to describe.
    if (listing) {
        std::vector<std::string> named(parameters, parameters + parameterCount);
        return Written(ListSerialDevices(named, systemRoot, stdout, stderr));
    }
    if (cabrillo) {
        CabrilloExport log = ExportCabrillo(contest, categoryMode);
        std::fwrite(log.Out.data(), 1, log.Out.size(), stdout);
        for (std::string_view line = log.Error; !line.empty();) {
            std::string_view one = line.substr(0, line.find('\n') + 1);
            std::fprintf(stderr, "tidemark: %.*s", static_cast<int>(one.size()), one.data());
            line.remove_prefix(one.size());
        }
        if (log.ExitCode == 2) std::fputs(Usage, stderr);
        return Written(log.ExitCode);
    }
    givenPaths = paths;
    givenRig = rig;

    HostServices services;
    services.openLines = OpenDevices;
    services.clock = &LinuxClock(terminalInput);
    services.keyboard = &keyboard;
    services.mouse = mouse ? &terminalInput : nullptr;
    services.display = &terminal;
    services.speaker = &LinuxSpeaker();
    services.process = &LinuxProcess([] { terminal.Close(); });
    services.printer = &LinuxPrinter(printer);
    UseHost(services);
    InstallExitHandler(StopChildren);

    terminal.RecordModes();
    if (!terminal.Open()) {
        RunExitHandlers();
        std::fprintf(stderr, "tidemark: %s\n", terminal.Refusal());
        return 1;
    }
    terminal.RecordReset();
    InstallFatalSignals([] { terminal.RestoreAfterSignal(); }, PendingTemporary);
    InstallBreakSignals();
    InstallJobControlSignals();
    if (setup) {
        // The devices to choose from in the set-up dialog: those --list shows, by their
        // stable names.
        DeviceList devices;
        for (const SerialDevice& device : FindSerialDevices(systemRoot)) {
            if (devices.Count == SetupDeviceMax) break;
            if (device.hasNode) devices.Paths[devices.Count++] = device.name.c_str();
        }
        SetupResult result = RunSetup(parameterCount, parameters, devices, rigGiven ? rig : "");
        TheProcess().Exit(result.ExitCode, result.Message);
    }
    int code = ProgramMain(parameterCount, parameters);
    TheProcess().Exit(code, "");
}
