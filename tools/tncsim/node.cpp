// tools/tncsim/node.cpp — the network node of the world: a connect onward, and its routes.
#include <optional>

#include "named.h"
#include "sim_internal.h"
#include "station_reply.h"
#include "text_util.h"

namespace tncsim {
namespace {

enum class NodeCommand { Connect, Routes };

constexpr Named<NodeCommand> NodeCommands[] = {
    {"C", NodeCommand::Connect}, {"CONNECT", NodeCommand::Connect},
    {"N", NodeCommand::Routes},  {"NODES", NodeCommand::Routes},
    {"R", NodeCommand::Routes},  {"ROUTES", NodeCommand::Routes},
};

std::string NodeHeader(const Station& node) {
    return node.alias + ":" + node.call + "} ";
}

// A call with a route of its own gets that route's answer (the last route given for it); any
// other is connected when it is a packet station of the world (busy when the station is), and
// fails otherwise.
RouteResult RouteTo(const SimTnc& sim, const Station& node, const std::string& call) {
    std::optional<RouteResult> routed;
    for (const NodeRoute& r : node.routes) {
        if (r.call == call) routed = r.result;
    }
    if (routed) return *routed;
    int onward = FindStation(sim.world, call);
    if (onward == NoStation || sim.world.stations[onward].kind == StationKind::Hf) {
        return RouteResult::Failure;
    }
    return sim.world.stations[onward].kind == StationKind::Busy ? RouteResult::Busy
                                                                : RouteResult::Connected;
}

// Connected through a route of its own to a call that is no packet station of the world, the
// link goes nowhere: the node itself keeps answering.
void ConnectOnward(SimTnc& sim, const Station& node, const std::string& call, Reply& reply) {
    AddLine(reply, NodeHeader(node) + "Connected to " + call);
    int onward = FindStation(sim.world, call);
    if (onward == NoStation || sim.world.stations[onward].kind == StationKind::Hf) return;
    sim.link.onward = onward;
    reply.text += StationGreeting(sim, onward);
}

void ListRoutes(const Station& node, Reply& reply) {
    std::string calls = NodeHeader(node) + "Routes:";
    for (const NodeRoute& r : node.routes) calls += " " + r.call;
    AddLine(reply, calls);
}

}  // namespace

void AnswerNode(SimTnc& sim, const Station& node, const std::vector<std::string>& w, Reply& reply) {
    std::string word = Upper(w[0]);
    std::optional<NodeCommand> command = Lookup<NodeCommand>(NodeCommands, word);
    if (command == NodeCommand::Connect && w.size() > 1) {
        std::string call = Upper(w[1]);
        switch (RouteTo(sim, node, call)) {
            case RouteResult::Connected:
                return ConnectOnward(sim, node, call, reply);
            case RouteResult::Busy:
                AddLine(reply, NodeHeader(node) + "Busy from " + call);
                break;
            case RouteResult::Failure:
                AddLine(reply, NodeHeader(node) + "Failure with " + call);
                break;
        }
    } else if (command == NodeCommand::Routes) {
        ListRoutes(node, reply);
    } else {
        AddLine(reply, NodeHeader(node) + "Invalid command (" + word + ")");
    }
    AddPrompt(sim, node, reply);
}

}  // namespace tncsim
