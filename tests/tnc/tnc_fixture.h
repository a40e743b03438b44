// tests/tnc/tnc_fixture.h — the screen and the TNC's line as mode control finds them after start
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/screen_layout.h"
#include "base/status_view.h"
#include "base/window_state.h"
#include "core/screen_frame.h"
#include "host/video.h"
#include "rig/rig.h"
#include "screen/console.h"
#include "screen/window_kit.h"

// The simulated keyboard, remembering the screen as it stood whenever a key was taken or
// found waiting: what a menu or list showed while it waited.
struct WatchingKeyboard : Keyboard {
    Keyboard* Keys = nullptr;
    std::vector<VideoMemory> Seen;
    std::vector<VideoMemory> Waiting;  // the screen whenever a look found a key waiting
    bool KeyPressed() override {
        bool pressed = Keys->KeyPressed();
        if (pressed) Waiting.push_back(Video());
        return pressed;
    }
    Key ReadKey() override {
        Seen.push_back(Video());
        return Keys->ReadKey();
    }
};

// The drawn screen, the main loop started and the start-up's bytes forgotten, the cursor in
// the transmit window.
struct TncFixture : ::testing::Test {
    Rig rig{1};
    WatchingKeyboard watch;
    void SetUp() override {
        watch.Keys = &rig.Keys();
        HostServices services = Host();
        services.keyboard = &watch;
        UseHost(services);
        ClearScreen();
        DrawScreenFrame();
        ShowStatusLine();
        rig.StartLoop();
        rig.RunFor(50);
        rig.Peer().ClearReceived();
        SetCursor(Windows.TxCursorX, Windows.TxCursorY);
    }
    void Press(uint8_t scanCode, int64_t ms = 5000) {
        rig.Extended(scanCode);
        rig.RunFor(ms);
    }
    // What the TNC received, readable, with every quiet gap of 50 ms or more between two bytes
    // written as the program's pause it stands for: "[200]" for a gap from 200 ms to less than
    // 215 ms, the time one more character takes at 1200 baud. Any other gap shows as "[?ms]".
    std::string Paced() const {
        static constexpr int Pauses[] = {50, 75, 100, 200, 500};
        std::string text;
        int64_t last = -1;
        for (const auto& s : rig.Host.Peers[Port::Com1].Received) {
            int64_t gap = last < 0 ? 0 : s.Micros - last;
            if (gap >= Ms(50)) {
                int pause = -1;
                for (int p : Pauses)
                    if (gap >= Ms(p) && gap < Ms(p + 15)) pause = p;
                char mark[32];
                if (pause >= 0)
                    std::snprintf(mark, sizeof mark, "[%d]", pause);
                else
                    std::snprintf(mark, sizeof mark, "[?%lld]", static_cast<long long>(gap / 1000));
                text += mark;
            }
            text += Visible(std::string(1, static_cast<char>(s.Byte)));
            last = s.Micros;
        }
        return text;
    }
    // The screen and the cursor, to be found again as they were after a window has closed.
    std::vector<Cell> before;
    int cursorX = 0, cursorY = 0;
    void Remember() {
        before.assign(Video().Cells.begin(), Video().Cells.end());
        cursorX = rig.CursorX();
        cursorY = rig.CursorY();
    }
    // Every cell but the clock's, which goes on meanwhile.
    void ExpectScreenAsBefore() {
        for (int i = 0; i < ScreenColumns * ScreenRows; ++i) {
            if (i >= 9 && i <= 16) continue;
            ASSERT_EQ(Video().Cells[i], before[i])
                << "column " << i % 80 + 1 << " row " << i / 80 + 1;
        }
        EXPECT_EQ(rig.CursorX(), cursorX);
        EXPECT_EQ(rig.CursorY(), cursorY);
    }
    // Types keys, each a moment after the one before (Ext gives an extended key), and lets the
    // main loop run on for a while.
    void Keys(std::initializer_list<std::string> keys) {
        int64_t at = 0;
        for (const std::string& k : keys) {
            at += 100;
            if (k.size() == 2 && k[0] == 0)
                rig.Extended(static_cast<uint8_t>(k[1]), at);
            else
                rig.Type(k, at);
        }
        rig.RunFor(at + 5000);
    }
    static std::string Ext(uint8_t scanCode) {
        return std::string{'\0', static_cast<char>(scanCode)};
    }
    // A row of a screen the keyboard saw, all 80 columns.
    static std::string SeenRow(const VideoMemory& v, int y) {
        std::string row;
        for (int x = 1; x <= ScreenColumns; ++x) row += static_cast<char>(v.At(x, y).Char);
        return row;
    }
    // The transmit window's rows, their trailing blanks dropped, "|" between them.
    std::string TransmitRows() const {
        std::string rows;
        for (int y = 18; y <= 21; ++y) {
            std::string row = rig.Row(y);
            row.erase(row.find_last_not_of(' ') + 1);
            rows += (y > 18 ? "|" : "") + row;
        }
        return rows;
    }
};
