// tools/tncsim/stations.cpp — what the packet stations of the world answer once connected: the
// greeting, the line heard handed to its kind of station, and the chat station's echo.
#include <algorithm>
#include <iterator>

#include "sim_internal.h"
#include "station_reply.h"
#include "text_util.h"

namespace tncsim {
namespace {

// Every kind of station takes these as the end of the link.
constexpr std::string_view Goodbyes[] = {"B", "BYE"};

bool IsGoodbye(std::string_view word) {
    std::string upper = Upper(word);
    return std::find(std::begin(Goodbyes), std::end(Goodbyes), upper) != std::end(Goodbyes);
}

// The chat station's answer, where "{LINE}" is the line it heard; by default it echoes.
constexpr std::string_view HeardLine = "{LINE}";

void AnswerChat(const SimTnc& sim, const Station& chat, std::string_view line, Reply& reply) {
    std::string answer = chat.reply.empty() ? std::string(HeardLine) : chat.reply;
    AddLine(reply, ReplaceAll(Expand(sim, answer), HeardLine, line));
}

void Answer(SimTnc& sim, Station& station, std::string_view line, Reply& reply) {
    std::vector<std::string> w = Words(line);
    if (station.kind == StationKind::Mailbox && sim.link.compose != ComposeStep::None) {
        return ComposeLine(sim, station, line, reply);
    }
    if (station.kind == StationKind::Files && sim.link.uploading) {
        return UploadLine(sim, station, line, reply);
    }
    if (w.empty()) return AddPrompt(sim, station, reply);
    if (IsGoodbye(w[0])) {
        reply.hangUp = true;
        return;
    }
    switch (station.kind) {
        case StationKind::Mailbox:
            return AnswerMailbox(sim, station, w, reply);
        case StationKind::Node:
            return AnswerNode(sim, station, w, reply);
        case StationKind::Files:
            return AnswerFileServer(sim, station, w, reply);
        default:
            return AnswerChat(sim, station, line, reply);
    }
}

}  // namespace

std::string StationGreeting(SimTnc& sim, int index) {
    const Station& s = sim.world.stations[index];
    Reply reply;
    for (const std::string& line : s.signon) AddLine(reply, Expand(sim, line));
    if (s.kind == StationKind::Mailbox) MailboxGreeting(sim, s, reply);
    AddPrompt(sim, s, reply);
    return reply.text;
}

void StationHearsLine(SimTnc& sim, std::string_view line) {
    int index = sim.link.onward != NoStation ? sim.link.onward : sim.link.station;
    if (index == NoStation) return;
    Reply reply;
    Answer(sim, sim.world.stations[index], line, reply);
    SimTime delay = StationDelay(sim, index, sim.world.replyDelay);
    if (!reply.text.empty()) Schedule(sim, delay, EventKind::StationText, reply.text);
    if (reply.hangUp) StationHangsUp(sim, delay);
}

}  // namespace tncsim
