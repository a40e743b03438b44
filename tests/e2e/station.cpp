// tests/e2e/station.cpp — a simulated station for end-to-end tests
#include "station.h"

#include <signal.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

// Gives each test a folder of its own, runs the simulator and the program there as separate
// processes, and judges the traffic between them by the simulator's log. StartSimulator has to
// come before StartProgram, because the program opens the link that the simulator makes; Start
// keeps that order. The queries keep nothing between calls: each reads sim.log afresh, so a later
// call can see more than an earlier one. The destructor signals the simulator first and then
// removes the folder.
SimulatedStation::SimulatedStation(const StationOptions& options)
    : answerTimeoutMs(options.answerTimeoutMs) {
    std::string pattern = "/tmp/tidemark-" + options.name + "-XXXXXX";
    // mkdtemp replaces the X's in place, so after this call pattern holds the real folder name.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder: " + pattern);
    temporary = pattern;
    dir = temporary;
    if (!options.folder.empty()) {
        dir = temporary + "/" + options.folder;
        std::filesystem::create_directory(dir);
    }
}

SimulatedStation::~SimulatedStation() {
    if (simulatorPid > 0) kill(simulatorPid, SIGTERM);  // only the one this test started
    // The simulator may still be removing its link as it ends.
    std::error_code ignored;
    // The error_code overload reports a failed removal without throwing; an exception leaving a
    // destructor would end the whole test run.
    std::filesystem::remove_all(temporary, ignored);
}

void SimulatedStation::Write(const std::string& name, std::string_view bytes) {
    std::ofstream(dir + "/" + name, std::ios::binary) << bytes;
}

void SimulatedStation::StartSimulator(const std::string& world) {
    // The shell's $! is the simulator itself: it runs the one command without a shell of its own.
    simulatorPid =
        std::atoi(Shell(std::string(TNCSIM_BINARY) + " --world " + dir + "/" + world + " --log " +
                        dir + "/sim.log --link " + dir + "/kam >/dev/null 2>&1 & echo $!")
                      .c_str());
    WaitUntil([&] { return std::filesystem::exists(dir + "/kam"); }, 2000);
}

std::unique_ptr<Tmux> SimulatedStation::StartProgram(const std::string& parameters,
                                                     const std::string& environment) {
    std::string program = std::string(TIDEMARK_BINARY) + " --com1 " + dir +
                          "/kam --com2 /nonexistent " + parameters + "; echo $? > exit.code";
    return std::make_unique<Tmux>(environment.empty() ? program : environment + " " + program, dir);
}

std::unique_ptr<Tmux> SimulatedStation::Start(const std::string& parameters) {
    StartSimulator();
    return StartProgram(parameters);
}

std::vector<tncsim::LogRecord> SimulatedStation::Log() {
    return tncsim::ReadLog(dir + "/sim.log");
}

std::string SimulatedStation::Bytes(tncsim::LogDirection direction) {
    return tncsim::LogBytes(Log(), direction);
}

std::string SimulatedStation::FromTerminal() {
    return Bytes(tncsim::LogDirection::FromTerminal);
}

bool SimulatedStation::SimulatorGot(std::string_view text, size_t from) {
    return SimulatorGot(text, from, answerTimeoutMs);
}

bool SimulatedStation::SimulatorGot(std::string_view text, size_t from, int timeoutMs) {
    return WaitUntil([&] { return FromTerminal().find(text, from) != std::string::npos; },
                     timeoutMs);
}

int64_t SimulatedStation::ArrivalOf(size_t at) {
    return TimeOf(tncsim::LogDirection::FromTerminal, at);
}

int64_t SimulatedStation::SentAt(size_t at) {
    return TimeOf(tncsim::LogDirection::ToTerminal, at);
}

int64_t SimulatedStation::TimeOf(tncsim::LogDirection direction, size_t at) {
    size_t seen = 0;
    for (const tncsim::LogRecord& r : Log()) {
        if (r.direction != direction) continue;
        // Positions count across the records of one direction. With records of 3 and 5 bytes,
        // position 4 fails 4 < 0 + 3, seen becomes 3, and 4 < 3 + 5 picks the second record;
        // position 3 is that record's first byte.
        if (at < seen + r.bytes.size()) return r.milliseconds;
        seen += r.bytes.size();
    }
    return -1;
}

void SimulatedStation::Line(Tmux& term, const std::string& text) {
    if (!text.empty()) term.Literal(text);
    term.Keys("Enter");
}
