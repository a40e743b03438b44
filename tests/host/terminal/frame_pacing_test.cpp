// When frames may come: 60 a second after a quiet line and for a key's echo, 30 a second while
// text streams in.
#include "host/terminal/frame_pacing.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

constexpr int64_t Ms = 1000;
constexpr int64_t Start = 5000 * Ms;  // any time: the clock does not start at zero

}  // namespace

TEST(FramePacing, TheFirstFrameIsDueAtOnce) {
    FramePacing pacing;
    EXPECT_LE(pacing.NextFrameAt(), 0);
    pacing.Painted(Start);
    pacing.Reset();
    EXPECT_LE(pacing.NextFrameAt(), Start) << "a terminal taken again paints at once";
}

// Frames painted at these times (ms after Start), a key taken or not after the last: the next
// frame is due this long after the last one.
TEST(FramePacing, GapFollowsHowFramesCame) {
    struct Case {
        const char* what;
        std::initializer_list<int64_t> frames;
        bool key;
        int64_t gapMs;
    };
    for (const Case& c : {
             Case{"the first text after a quiet line", {0}, false, 16},
             Case{"a frame long after the one before", {0, 500}, false, 16},
             Case{"just past the streaming gap", {0, 49}, false, 16},
             Case{"frames at 60 a second: text streams", {0, 16}, false, 32},
             Case{"frames at 30 a second go on so", {0, 16, 48, 80}, false, 32},
             Case{"at the streaming gap", {0, 48}, false, 32},
             Case{"a key's echo while text streams", {0, 16, 48}, true, 16},
             Case{"a key after a quiet line", {0}, true, 16},
         }) {
        SCOPED_TRACE(c.what);
        FramePacing pacing;
        int64_t last = 0;
        for (int64_t at : c.frames) pacing.Painted(last = Start + at * Ms);
        if (c.key) pacing.KeyTaken();
        EXPECT_EQ(pacing.NextFrameAt() - last, c.gapMs * Ms);
    }
}

TEST(FramePacing, AFrameUsesTheKeyUp) {
    FramePacing pacing;
    pacing.Painted(Start);
    pacing.Painted(Start + 16 * Ms);
    pacing.KeyTaken();
    pacing.Painted(Start + 32 * Ms);
    EXPECT_EQ(pacing.NextFrameAt(), Start + 64 * Ms) << "the echo has been shown";
}

// Frames at these times, a change first seen at one time: whether a loop that never waits
// paints it itself at another.
TEST(FramePacing, ABusyLoopPaintsOnlyWhatIsOverdue) {
    struct Case {
        const char* what;
        std::initializer_list<int64_t> frames;
        int64_t seenMs, nowMs;
        bool paints;
    };
    for (const Case& c : {
             Case{"a burst after a quiet line: its first byte does not use the frame up",
                  {0},
                  500,
                  510,
                  false},
             Case{"a burst after a quiet line, a frame on", {0}, 500, 516, true},
             // The main loop takes a wake-up's text in passes: a change seen just after the
             // last frame, and the next frame just due, is the wait's to paint.
             Case{"the wake-up of the next frame in a stream", {0, 16, 48}, 49, 81, false},
             Case{"a stream in a loop that never waits", {0, 16, 48}, 50, 95, false},
             Case{"a stream in a loop that never waits, overdue", {0, 16, 48}, 50, 96, true},
         }) {
        SCOPED_TRACE(c.what);
        FramePacing pacing;
        for (int64_t at : c.frames) pacing.Painted(Start + at * Ms);
        EXPECT_EQ(pacing.OverdueInBusyLoop(Start + c.nowMs * Ms, Start + c.seenMs * Ms), c.paints);
    }
}
