// src/core/main.cpp — the program on Linux: options, devices, then the terminal itself
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "core/startup.h"
#include "host/exit_chain.h"
#include "host/files.h"
#include "host/host.h"
#include "host/linux_host.h"
#include "host/linux_serial.h"
#include "host/linux_terminal.h"
#include "host/simulator_child.h"
#include "serial/hardware.h"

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
    "  --com1 PATH       the device of COM1 (default /dev/ttyUSB0, else /dev/ttyS0;\n"
    "                    also TIDEMARK_COM1); sim: or sim:WORLD runs the bundled simulator\n"
    "  --com2 PATH       the device of COM2 (default /dev/ttyUSB1, else /dev/ttyS1;\n"
    "                    also TIDEMARK_COM2)\n"
    "  --drive X=DIR     the directory that stands for drive X: (default: this one)\n"
    "  --help            this text\n"
    "  --version         the version\n";

// The key test also notices a break signal, so that a program busy with received text still
// ends on one at its next key read.
struct BreakingKeyboard : Keyboard {
    bool KeyPressed() override {
        CheckBreak();
        return LinuxKeyboard().KeyPressed();
    }
    uint8_t ReadKey() override {
        CheckBreak();
        return LinuxKeyboard().ReadKey();
    }
};

BreakingKeyboard keyboard;
char devicePaths[3][1024];
char ptyPaths[3][256];

const char* DefaultDevice(int port) {
    const char* usb = port == 1 ? "/dev/ttyUSB0" : "/dev/ttyUSB1";
    return access(usb, F_OK) == 0 ? usb : port == 1 ? "/dev/ttyS0" : "/dev/ttyS1";
}

// Opens one COM port's device, or starts the simulator for it; a failure becomes a notice
// for the receive window.
SerialLine* OpenDevice(int port, const char* path) {
    char reason[256] = "";
    const char* device = path;
    if (std::strncmp(path, "sim:", 4) == 0) {
        if (!StartSimulator(path + 4, ptyPaths[port], sizeof ptyPaths[port], reason,
                            sizeof reason)) {
            char notice[400];
            std::snprintf(notice, sizeof notice, "COM%d: %s", port, reason);
            AddStartupNotice(notice);
            return nullptr;
        }
        device = ptyPaths[port];
    }
    SerialLine* line = OpenLinuxSerial(port, device, reason, sizeof reason);
    if (!line) {
        char notice[400];
        std::snprintf(notice, sizeof notice, "COM%d: %s could not be opened: %s", port, path,
                      reason);
        AddStartupNotice(notice);
    }
    return line;
}

void StopChildren() {
    StopSimulators();
}

bool TakeDrive(const char* mapping) {
    if (!mapping || std::strlen(mapping) < 3 || mapping[1] != '=') return false;
    MapDrive(mapping[0], mapping + 2);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const char* paths[3] = {nullptr, std::getenv("TIDEMARK_COM1"), std::getenv("TIDEMARK_COM2")};
    const char* parameters[64];
    int parameterCount = 0;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--help") {
            std::fputs(Usage, stdout);
            return 0;
        }
        if (arg == "--version") {
            std::printf("tidemark %s\n", TIDEMARK_VERSION);
            return 0;
        }
        if ((arg == "--com1" || arg == "--com2") && i + 1 < argc) {
            paths[arg == "--com1" ? 1 : 2] = argv[++i];
        } else if (arg == "--drive" && i + 1 < argc && TakeDrive(argv[i + 1])) {
            ++i;
        } else if (arg.substr(0, 2) == "--") {
            std::fprintf(stderr, "tidemark: unknown option %s\n%s", argv[i], Usage);
            return 2;
        } else if (parameterCount < 64) {
            parameters[parameterCount++] = argv[i];
        }
    }

    HostServices services;
    services.clock = &LinuxClock();
    services.keyboard = &keyboard;
    services.display = &LinuxDisplay();
    services.speaker = &LinuxSpeaker();
    services.process = &LinuxProcess();
    UseHost(services);
    for (int port = 1; port <= 2; ++port) {
        const char* path = paths[port] && *paths[port] ? paths[port] : DefaultDevice(port);
        std::snprintf(devicePaths[port], sizeof devicePaths[port], "%s", path);
        services.lines[port] = OpenDevice(port, path);
        services.lineNames[port] = devicePaths[port];
    }
    UseHost(services);
    InstallExitHandler(StopChildren);

    if (!OpenLinuxTerminal()) {
        RunExitHandlers();
        std::fprintf(stderr, "tidemark: %s\n", TerminalRefusal());
        return 1;
    }
    InstallBreakSignals();
    ResetHardware();
    int code = ProgramMain(parameterCount, parameters);
    LinuxProcess().Exit(code, "");
}
