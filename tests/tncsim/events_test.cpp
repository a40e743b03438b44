// tests/tncsim/events_test.cpp — the device's pending events: none is lost in silence.
#include "sim_internal.h"
#include "sim_run.h"

namespace tncsim {
namespace {

// Fills the device's queue of pending events, then its output, and checks that whatever is lost
// gets a notice. The chat station sends each line back after 10 s, so lines typed together all
// wait in the queue at once, and a Run of 11 s brings them out. SimTakeNotices also clears the
// notices, so a later call returns only new ones.
constexpr std::string_view kChatWorld = R"(
set connect-delay 0.1
set reply-delay 10
station N0CHT chat
  reply {LINE}
)";

size_t CountOf(std::string_view text, std::string_view part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

TEST(Events, ManyPendingAnswersAllArrive) {
    SimRun run(kChatWorld);
    run.Type("ECHO OFF\r");
    run.Exchange("C N0CHT\r", 11000);  // the (empty) greeting comes and goes
    std::string lines;
    for (int i = 0; i < 1000; ++i) lines += "line\r";
    run.Type(lines);
    // One event for each line, none due yet.
    EXPECT_EQ(run.sim.events.size(), 1000u);
    EXPECT_EQ(CountOf(run.Run(11000), "line\r\n"), 1000u);
    EXPECT_TRUE(SimTakeNotices(run.sim).empty());
}

TEST(Events, AFullQueueIsToldInTheLog) {
    SimRun run(kChatWorld);
    run.Type("ECHO OFF\r");
    run.Exchange("C N0CHT\r", 11000);  // the (empty) greeting comes and goes
    std::string lines;
    // Three lines more than the queue holds, which is the number the second notice must give.
    for (size_t i = 0; i < kMaxPendingEvents + 3; ++i) lines += "x\r";
    run.Type(lines);
    std::vector<std::string> notices = SimTakeNotices(run.sim);
    // The queue overflows three times but is reported once; the count waits until an event fits
    // again.
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_TRUE(Contains(notices[0], "event queue full")) << notices[0];
    run.Run(11000);
    run.Type("y\r");  // room again: how many were lost is told
    notices = SimTakeNotices(run.sim);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], "3 events were lost");
}

TEST(Events, OutputNobodyReadsIsToldOnce) {
    SimRun run;
    // 400,000 bytes that nobody reads: many Emit calls lose output, yet a single notice is
    // written.
    for (int i = 0; i < 2000; ++i) Emit(run.sim, std::string(200, 'y'));
    std::vector<std::string> notices = SimTakeNotices(run.sim);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_TRUE(Contains(notices[0], "output is lost")) << notices[0];
}

}  // namespace
}  // namespace tncsim
