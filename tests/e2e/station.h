// tests/e2e/station.h — a simulated station for end-to-end tests: the program's folder, the
// simulated KAM on a link of its own there, its byte log, and the program in tmux on that link
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sim_log.h"
#include "tmux.h"

// What one suite's station has of its own.
struct StationOptions {
    std::string name;  // the temporary folder is /tmp/tidemark-NAME-XXXXXX
    // When set, the program runs in a folder of this name inside the temporary one, which holds
    // nothing else: a test can then see whatever the program made beside its own folder. (The
    // initializer lets a designated list leave it out without a warning.)
    std::string folder = "";
    int answerTimeoutMs = 8000;  // how long SimulatorGot waits when not told
};

// A fixture: a fresh folder for the program, and the simulator started on its own so that every
// byte on the line is logged (a test may instead give the program the bundled one, "sim:", in
// the same folder). At the end the simulator is ended by its process id (not when a test has set
// simulatorPid to 0, having seen it end by itself) and the folder is removed.
struct SimulatedStation : ::testing::Test {
    std::string dir;        // the program's folder: TMARK.SYS, the world, sim.log, kam, exit.code
    std::string temporary;  // the temporary folder: dir itself, or the one that holds it
    int simulatorPid = 0;

    explicit SimulatedStation(const StationOptions& options);
    ~SimulatedStation() override;

    // A file in the program's folder, byte for byte.
    void Write(const std::string& name, std::string_view bytes);
    // tncsim on a world file of the folder, logging to sim.log, on the link DIR/kam; returns once
    // the link is there (or after two seconds without it).
    void StartSimulator(const std::string& world = "test.world");
    // The program in a terminal on that link with no COM2; ENVIRONMENT ("NAME=value ...") goes
    // before it, and the shell writes its exit status into exit.code.
    std::unique_ptr<Tmux> StartProgram(const std::string& parameters = "N",
                                       const std::string& environment = "");
    // Both: the simulator on test.world and the program on its link.
    std::unique_ptr<Tmux> Start(const std::string& parameters = "N");

    std::vector<tncsim::LogRecord> Log();
    std::string Bytes(tncsim::LogDirection direction);  // all of one direction so far
    std::string FromTerminal();
    // Polls the log until what the terminal sent holds the text at or after `from`.
    bool SimulatorGot(std::string_view text, size_t from = 0);
    bool SimulatorGot(std::string_view text, size_t from, int timeoutMs);
    // When (ms in the log) the byte at a position of what the terminal sent arrived, and when the
    // simulator sent the byte at a position of what it sent; -1 while the log does not hold it.
    int64_t ArrivalOf(size_t at);
    int64_t SentAt(size_t at);

    // A line typed into a dialog, with its Enter. Keys typed ahead wait in the program's key
    // queue in their order: what comes next waits for the screen to show that it was taken.
    static void Line(Tmux& term, const std::string& text);

private:
    int answerTimeoutMs;
    int64_t TimeOf(tncsim::LogDirection direction, size_t at);
};
