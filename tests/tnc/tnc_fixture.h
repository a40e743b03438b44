// tests/tnc/tnc_fixture.h — the screen and the TNC's line as mode control finds them after start
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/screen_layout.h"
#include "rig/rig.h"
#include "screen/console.h"
#include "screen/window_kit.h"

// The drawn screen, the main loop started and the start-up's bytes forgotten, the cursor in
// the transmit window.
struct TncFixture : ::testing::Test {
    Rig rig{1};
    void SetUp() override {
        ClearScreen();
        DrawScreenFrame();
        ShowStatusLine();
        rig.StartLoop();
        rig.RunFor(50);
        rig.Peer().ClearReceived();
        SetCursor(State.TxCursorX, State.TxCursorY);
    }
    void Press(uint8_t scanCode, int64_t ms = 5000) {
        rig.Extended(scanCode);
        rig.RunFor(ms);
    }
    void Keys(std::string_view keys, int64_t ms = 5000) {
        rig.Type(keys);
        rig.RunFor(ms);
    }
    // What the TNC received, readable, with every quiet gap of 50 ms or more between two bytes
    // written as the program's pause it stands for: "[200]" for a gap from 200 ms to less than
    // 215 ms, the time one more character takes at 1200 baud. Any other gap shows as "[?ms]".
    std::string Paced() const {
        static constexpr int Pauses[] = {50, 75, 100, 200, 500};
        std::string text;
        int64_t last = -1;
        for (const auto& s : rig.Host.Peers[1].Received) {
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
