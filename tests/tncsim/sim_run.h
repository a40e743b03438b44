// tests/tncsim/sim_run.h — drives the simulated KAM in virtual time.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "sim_tnc.h"
#include "world.h"

namespace tncsim {

// A world with quick timings and one station of each kind.
inline constexpr std::string_view kTestWorld = R"(
set mycall N0CALL
set fail-time 2
set connect-delay 0.1
set reply-delay 0.05
set answer-delay 0.5
set disconnect-delay 0.05
station N0BOX-1 mailbox
  signon [KAM-8.2-HM$]
  prompt ENTER COMMAND: B,J,K,L,R,S, or Help >
  message 36 N0CALL N0ABC 01/21/07 10:01:43 Are we ready?
  text The rig is on.
  message 37 N0XYZ N0ABC 01/21/07 11:00:00 Not for you
  text Someone else's mail.
  beacon 1 10
station N0NOD-7 node
  alias NODE
  route N0BSY busy
  route N0GON failure
station N0ABC hf
  modes RTTY CW
  reply {MYCALL} DE N0ABC N0ABC K
)";

// 21 January 2007, 10:00:00, as civil seconds.
inline constexpr int64_t kTestClock = 1169373600;

struct Timed {
    SimTime at;
    std::string bytes;
};

struct SimRun {
    SimTnc sim;
    SimTime now = 0;

    explicit SimRun(std::string_view worldText = kTestWorld) {
        World world;
        std::string error;
        EXPECT_TRUE(ParseWorld(worldText, world, error)) << error;
        SimStart(sim, world, kTestClock);
    }

    // What the device answers at once to these bytes.
    std::string Type(std::string_view bytes) {
        SimReceive(sim, bytes, now);
        return SimTakeOutput(sim);
    }

    // Everything the device sends while ms pass, with the time each piece left.
    std::vector<Timed> RunTimed(SimTime ms) {
        std::vector<Timed> pieces;
        SimTime end = now + ms;
        for (;;) {
            SimTime next = SimNextWake(sim);
            if (next > end) break;
            now = std::max(now, next);
            SimAdvance(sim, now);
            std::string bytes = SimTakeOutput(sim);
            if (!bytes.empty()) pieces.push_back({now, bytes});
        }
        now = end;
        SimAdvance(sim, now);
        return pieces;
    }

    std::string Run(SimTime ms) {
        std::string all;
        for (const Timed& t : RunTimed(ms)) all += t.bytes;
        return all;
    }

    // Types a line and collects what comes back within ms.
    std::string Exchange(std::string_view bytes, SimTime ms = 1000) {
        std::string answer = Type(bytes);
        return answer + Run(ms);
    }
};

inline bool Contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

}  // namespace tncsim
