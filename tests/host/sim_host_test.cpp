// The simulated host's clock: a wait passes in steps from one event to the next, and a key
// typed ahead is no event to wait for.
#include "rig/sim_host.h"

#include <gtest/gtest.h>

#include <string>

#include "rig/rig.h"

namespace {

struct Steps {
    int Count = 0;
    static int64_t Counted(void* self) {
        ++static_cast<Steps*>(self)->Count;
        return INT64_MAX;
    }
};

// The clock idles up to a second from now, as a wait for a character to leave does, and
// reports how many steps it took.
int StepsToPassASecond(Rig& rig) {
    Steps steps;
    rig.Host.Clock.Sources.push_back(&Steps::Counted);
    rig.Host.Clock.SourceArgs.push_back(&steps);
    int64_t end = rig.Now() + Ms(1000);
    while (rig.Now() < end) rig.Host.Clock.Idle(end - rig.Now());
    rig.Host.Clock.Sources.pop_back();
    rig.Host.Clock.SourceArgs.pop_back();
    return steps.Count;
}

}  // namespace

TEST(SimClock, KeysTypedAheadDoNotSlowAWaitDown) {
    for (int keys : {0, 1, 3}) {
        SCOPED_TRACE(keys);
        Rig rig{1};
        rig.Type(std::string(static_cast<size_t>(keys), 'a'));
        rig.Host.Clock.AdvanceTo(rig.Now() + 1);
        EXPECT_LE(StepsToPassASecond(rig), 3);
    }
}

TEST(SimClock, AWaitStillEndsAtTheNextKeyAndTheNextByte) {
    Rig rig{1};
    rig.Type("a", 300);
    rig.Peer().SendAt(rig.Now() + Ms(600), "x");
    int64_t start = rig.Now();
    rig.Host.Clock.Idle(Ms(1000));
    EXPECT_EQ(rig.Now() - start, Ms(300));
    rig.Host.Clock.Idle(Ms(1000));
    EXPECT_EQ(rig.Now() - start, Ms(600));
}
