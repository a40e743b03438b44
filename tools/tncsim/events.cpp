// tools/tncsim/events.cpp — the device's clock: what it does by itself, in the order it comes
// due (the character on the air and the one heard, the world's traffic and broadcasts, the
// hostile station's acts, and the pending events).
#include <algorithm>

#include "hostile.h"
#include "sim_internal.h"

namespace tncsim {
namespace {

// Makes the one thing that is due next happen.
void FireNext(SimTnc& sim, SimTime when) {
    // Time is moved before any handler runs, because handlers count their next due time from
    // sim.now. It does not go back for something that was due earlier.
    sim.now = std::max(sim.now, when);
    // One call fires one thing. Of several due at the same moment, the character on the air goes
    // first, then the one heard, traffic, broadcasts, the hostile acts and the pending events;
    // SimAdvance comes back for the rest.
    if (sim.nextCharOnAir == when) {
        PutNextCharOnAir(sim);
        return;
    }
    if (sim.nextCharHeard == when) {
        PutNextHeardChar(sim);
        return;
    }
    for (size_t i = 0; i < sim.trafficDue.size(); ++i) {
        if (sim.trafficDue[i] == when) {
            // The next time is counted from the old due time, not from now, so the rhythm does not
            // drift: due at 5 and every 30 gives 35, then 65. The interval has to be above zero,
            // or SimAdvance would find the same entry due again without end.
            sim.trafficDue[i] += sim.world.traffic[i].every;
            FireTraffic(sim, i);
            return;
        }
    }
    for (size_t i = 0; i < sim.broadcastDue.size(); ++i) {
        if (sim.broadcastDue[i] == when) {
            sim.broadcastDue[i] += sim.world.broadcasts[i].every;
            FireBroadcast(sim, i);
            return;
        }
    }
    if (FireHostile(sim, when)) return;
    auto earliest = sim.events.begin();
    if (earliest == sim.events.end() || earliest->second.due != when) return;
    // The event is taken out of the queue before its handler runs, since the handler may schedule
    // further events into the same queue.
    SimEvent event = std::move(earliest->second);
    sim.events.erase(earliest);
    if (event.kind == EventKind::HfAnswer) {
        FireHfAnswer(sim, event);
    } else {
        FireLinkEvent(sim, event);
    }
}

}  // namespace

// The queue is bounded, and an event that finds it full is dropped. The first loss gives a notice
// and later ones are only counted; the next event that finds room reports the total. Three losses
// in a row thus give two notices, "event queue full" and then "3 events were lost".
void Schedule(SimTnc& sim, SimTime delay, EventKind kind, std::string text, int station) {
    if (sim.events.size() >= kMaxPendingEvents) {
        if (sim.eventsLost++ == 0) {
            sim.notices.push_back("event queue full (" + std::to_string(kMaxPendingEvents) +
                                  " pending): events are lost");
        }
        return;
    }
    if (sim.eventsLost > 0) {
        sim.notices.push_back(std::to_string(sim.eventsLost) + " events were lost");
        sim.eventsLost = 0;
    }
    SimEvent event;
    // A negative delay counts as none, so an event is not due before the present. The running
    // number tells events with the same due time apart, and the link's id is the one at scheduling
    // time, not at firing time.
    event.due = sim.now + std::max<SimTime>(delay, 0);
    event.order = sim.eventCount++;
    event.kind = kind;
    event.link = sim.link.id;
    event.station = station;
    event.text = std::move(text);
    SimEventKey key{event.due, event.order};
    sim.events.emplace(key, std::move(event));
}

// Whatever has nothing to do stands at kNever, which drops out of the minimum. FireNext compares
// its due times with this result for equality, so a source added here needs its branch there too.
SimTime SimNextWake(const SimTnc& sim) {
    SimTime next = std::min(sim.nextCharOnAir, sim.nextCharHeard);
    for (SimTime due : sim.trafficDue) next = std::min(next, due);
    for (SimTime due : sim.broadcastDue) next = std::min(next, due);
    if (!sim.events.empty()) next = std::min(next, sim.events.begin()->second.due);
    return std::min(next, HostileNextWake(sim));
}

// The next wake is worked out afresh after each firing, because a handler can add something that
// is due within the same call. Advancing to 100 with an event at 40 that schedules another 20
// later fires that one at 60 as well. What is due exactly at the target time is included.
void SimAdvance(SimTnc& sim, SimTime now) {
    for (;;) {
        SimTime next = SimNextWake(sim);
        if (next > now) break;
        FireNext(sim, next);
    }
    sim.now = std::max(sim.now, now);
}

}  // namespace tncsim
