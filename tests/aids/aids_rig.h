// tests/aids/aids_rig.h — the operating aids on the simulated host: the screen drawn, the main
// loop running, a fresh directory for the files
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/screen_layout.h"
#include "base/station.h"
#include "core/screen_frame.h"
#include "rig/rig.h"
#include "rig/temp_dir.h"
#include "screen/console.h"
#include "screen/window_kit.h"

struct AidsTest : ::testing::Test {
    Rig rig{1};
    TempDir dir;

    void SetUp() override {
        ClearScreen();
        DrawScreenFrame();
        rig.StartLoop();
        rig.RunFor(50);
        rig.Peer().ClearReceived();
        Station.MyCall = "M0ME";
        Station.MySelcal = "MMME";
        Station.DataDrive = "C:";
    }
    // Every screen the program showed while it waited (for a key inside a dialog, say), so
    // that a test can look at a window after it has closed again.
    std::vector<std::string> screens;
    uint32_t lastGeneration = ~0u;
    void RecordScreens() {
        rig.Host.Clock.Sources.push_back(&Snapshot);
        rig.Host.Clock.SourceArgs.push_back(this);
    }
    static int64_t Snapshot(void* self) {
        auto* test = static_cast<AidsTest*>(self);
        // A delay with a key waiting idles a microsecond at a time: look only at changes.
        if (Video().Generation == test->lastGeneration) return INT64_MAX;
        test->lastGeneration = Video().Generation;
        std::string screen;
        for (int y = 1; y <= 25; ++y) screen += test->rig.Row(y);
        if (test->screens.empty() || test->screens.back() != screen)
            test->screens.push_back(screen);
        return INT64_MAX;
    }
    // Some recorded screen showed the text at column x of row y.
    bool Showed(int x, int y, std::string_view text) const {
        for (const std::string& screen : screens)
            if (screen.compare(static_cast<std::size_t>((y - 1) * 80 + x - 1), text.size(), text) ==
                0)
                return true;
        return false;
    }

    // An extended key now, and the main loop run until it has been handled.
    void Press(uint8_t scanCode, int64_t runMs = 1000) {
        rig.Extended(scanCode);
        rig.RunFor(runMs);
    }
    void PressWith(uint8_t scanCode, std::string_view typed, int64_t runMs = 1000) {
        rig.Extended(scanCode);
        rig.Type(typed);
        rig.RunFor(runMs);
    }
    // The TNC sends the text one character every perCharMs, the first startMs from now, as
    // received HF text arrives at the mode's rate.
    void ArrivesAtRate(std::string_view text, int64_t startMs, int64_t perCharMs) {
        for (std::size_t i = 0; i < text.size(); ++i)
            rig.Peer().SendAt(rig.Now() + Ms(startMs + static_cast<int64_t>(i) * perCharMs),
                              text.substr(i, 1));
    }
    std::string CallField() const { return rig.Text(57, 23, 15); }
    int Beeps() const {
        int beeps = 0;
        for (const auto& tone : rig.Host.Speaker.Tones) beeps += tone.Hz == 800;
        return beeps;
    }
    // What the TNC received, leaving out the transmit and receive switches (Ctrl-C T and
    // Ctrl-C E, each with its line end) that the mode actions send around a text.
    std::string OwnBytes() const {
        std::string sent = Visible(rig.Sent());
        for (std::string_view action : {"<03>T<CR>", "<03>E<CR>"})
            for (std::size_t at; (at = sent.find(action)) != std::string::npos;)
                sent.erase(at, action.size());
        return sent;
    }
};
