// tools/tncsim/mailbox.cpp — the mailbox of the world: its greeting, its commands, and a message
// being entered.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "named.h"
#include "sim_internal.h"
#include "station_reply.h"
#include "text_util.h"

namespace tncsim {
namespace {

// Answers the lines sent to a mailbox station. RunMailboxCommand looks up the first word and lets
// a handler add its lines to the Reply, after which AnswerMailbox adds the prompt unless a message
// was begun or the link goes down. Sending switches sim.link.compose to the subject step; from
// then on ComposeLine takes the lines, gathers them in sim.link.draft and at the end stores the
// draft among the station's messages. The listing, the greeting and the reading commands work on
// those same messages.
enum class MailboxCommand { List, ListMine, Read, ReadMine, Kill, Send, Heard, Help };

// A number alone reads the message of that number.
constexpr Named<MailboxCommand> MailboxCommands[] = {
    {"L", MailboxCommand::List},      {"LIST", MailboxCommand::List},
    {"LL", MailboxCommand::List},     {"LM", MailboxCommand::ListMine},
    {"R", MailboxCommand::Read},      {"READ", MailboxCommand::Read},
    {"RM", MailboxCommand::ReadMine}, {"K", MailboxCommand::Kill},
    {"KILL", MailboxCommand::Kill},   {"S", MailboxCommand::Send},
    {"SP", MailboxCommand::Send},     {"SB", MailboxCommand::Send},
    {"J", MailboxCommand::Heard},     {"H", MailboxCommand::Help},
    {"HELP", MailboxCommand::Help},   {"?", MailboxCommand::Help},
};

// snprintf cuts a row at 159 characters, so a long subject is shortened in the listing and cannot
// overrun the buffer.
std::string ListingRow(const MailMessage& m) {
    char row[160];
    std::snprintf(row, sizeof row, "%-5d P%c %-4s %-6s %-5s %s %s %s", m.number, m.read ? 'Y' : 'N',
                  std::to_string(TextSize(m.lines)).c_str(), m.to.c_str(), m.from.c_str(),
                  m.date.c_str(), m.time.c_str(), m.subject.c_str());
    return row;
}

bool IsNumber(std::string_view word) {
    if (word.empty()) return false;
    for (char c : word) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// The result points into box.messages and holds only until that vector changes. Leading zeros do
// not matter: "007" finds message 7. An empty or non-numeric word gives nullptr, which callers
// answer with "NO SUCH MESSAGE".
MailMessage* Numbered(Station& box, std::string_view number) {
    if (!IsNumber(number)) return nullptr;
    for (MailMessage& m : box.messages) {
        if (m.number == std::atoi(std::string(number).c_str())) return &m;
    }
    return nullptr;
}

// The heading is sent even when no row follows. With mine set, messages already read are listed
// too, unlike in ReadMine.
void ListMessages(const SimTnc& sim, const Station& box, bool mine, Reply& reply) {
    const std::string& mycall = Setting(sim, Command::MyCall);
    AddLine(reply, "MSG#  ST SIZE TO     FROM  DATE              SUBJECT");
    for (const MailMessage& m : box.messages) {
        if (!mine || m.to == mycall) AddLine(reply, ListingRow(m));
    }
}

// A mailbox that hangs up in the middle of a read sends the start of the message, then the
// link goes down; the message stays unread.
void ReadMessage(const Station& box, Reply& reply, MailMessage& m) {
    AddLine(reply, "MSG#" + std::to_string(m.number) + " " + m.date + " " + m.time + " FROM " +
                       m.from + " TO " + m.to);
    AddLine(reply, "SUBJECT: " + m.subject);
    if (box.fault == StationFault::HangUp) {
        // A message may have no lines, and front() on an empty vector is undefined.
        if (!m.lines.empty()) AddLine(reply, m.lines.front());
        reply.hangUp = true;
        return;
    }
    // A mailbox ends a message with its text; the prompt that follows says it is over.
    for (const std::string& line : m.lines) AddLine(reply, line);
    m.read = true;
}

void ReadMine(const SimTnc& sim, Station& box, Reply& reply) {
    const std::string& mycall = Setting(sim, Command::MyCall);
    bool any = false;
    for (MailMessage& m : box.messages) {
        if (m.to == mycall && !m.read) {
            ReadMessage(box, reply, m);
            any = true;
            // Once the link is to go down nothing more may be sent, so the remaining messages stay
            // unread.
            if (reply.hangUp) return;
        }
    }
    if (!any) AddLine(reply, "NO MESSAGES FOR " + mycall);
}

void ReadNumbered(Station& box, std::string_view number, Reply& reply) {
    if (MailMessage* m = Numbered(box, number)) return ReadMessage(box, reply, *m);
    AddLine(reply, "NO SUCH MESSAGE");
}

void KillMessage(Station& box, std::string_view number, Reply& reply) {
    MailMessage* m = Numbered(box, number);
    if (!m) return AddLine(reply, "NO SUCH MESSAGE");
    // The reply must be made before the erase, which moves later messages down into the place m
    // points to.
    AddLine(reply, "MSG#" + std::to_string(m->number) + " KILLED");
    // The pointer's distance from the start of the vector is the message's index: for the third
    // message it is 2.
    box.messages.erase(box.messages.begin() + (m - box.messages.data()));
}

// A fresh draft replaces whatever an earlier message left behind. From here on input belongs to
// ComposeLine, until it sets the step back to None.
void StartMessage(SimTnc& sim, const std::string& to, Reply& reply) {
    sim.link.compose = ComposeStep::Subject;
    sim.link.draft = MailMessage{};
    sim.link.draft.to = to;
    AddLine(reply, "SUBJECT:");
}

void ListHeard(const SimTnc& sim, Reply& reply) {
    std::string calls = "HEARD:";
    for (const HeardStation& h : sim.heard) calls += " " + h.call;
    AddLine(reply, calls);
}

void Help(Reply& reply) {
    AddLine(reply, "B bye, J heard, K n kill, L list, LM list mine, R n read, RM read mine,");
    AddLine(reply, "S CALL send");
}

// Runs the command; false when its answer takes no prompt: a message begun, a hang-up.
bool RunMailboxCommand(SimTnc& sim, Station& box, const std::vector<std::string>& w, Reply& reply) {
    std::string word = Upper(w[0]);
    // Upper case here lets a call typed in small letters match the stored one, and a message sent
    // to it carries the call in capitals.
    std::string arg = w.size() > 1 ? Upper(w[1]) : "";
    std::optional<MailboxCommand> command = Lookup<MailboxCommand>(MailboxCommands, word);
    if (!command) {
        // A bare "3" does the same as "R 3".
        if (IsNumber(word)) {
            ReadNumbered(box, word, reply);
        } else {
            AddLine(reply, "INVALID COMMAND");
        }
        return !reply.hangUp;
    }
    switch (*command) {
        case MailboxCommand::List:
        case MailboxCommand::ListMine:
            ListMessages(sim, box, command == MailboxCommand::ListMine, reply);
            break;
        case MailboxCommand::Read:
            if (arg.empty()) {
                ReadMine(sim, box, reply);
            } else {
                ReadNumbered(box, arg, reply);
            }
            break;
        case MailboxCommand::ReadMine:
            ReadMine(sim, box, reply);
            break;
        case MailboxCommand::Kill:
            // Without a number arg is empty, so the answer is "NO SUCH MESSAGE" and nothing is
            // removed.
            KillMessage(box, arg, reply);
            break;
        case MailboxCommand::Send:
            if (arg.empty()) {
                AddLine(reply, "INVALID COMMAND");
                break;
            }
            StartMessage(sim, arg, reply);
            // "SUBJECT:" is itself the request for input, so no mailbox prompt may follow it.
            return false;
        case MailboxCommand::Heard:
            ListHeard(sim, reply);
            break;
        case MailboxCommand::Help:
            Help(reply);
            break;
    }
    // A read can set hangUp, and a link that is going down gets no prompt.
    return !reply.hangUp;
}

}  // namespace

void MailboxGreeting(const SimTnc& sim, const Station& box, Reply& reply) {
    const std::string& mycall = Setting(sim, Command::MyCall);
    int waiting = 0;
    // Adds 1 for each unread message to the own call, as the comparison converts to 0 or 1.
    for (const MailMessage& m : box.messages) waiting += m.to == mycall && !m.read;
    // The range comes from the first and last message, which an empty mailbox lacks. Numbers may
    // have gaps after a kill: messages 3, 4 and 7 are announced as 3 messages numbered 3-7.
    if (!box.messages.empty()) {
        AddLine(reply, "THERE ARE " + std::to_string(box.messages.size()) + " MESSAGES NUMBERED " +
                           std::to_string(box.messages.front().number) + "-" +
                           std::to_string(box.messages.back().number));
    }
    AddLine(reply, "YOU HAVE " + std::to_string(waiting) + " MESSAGE(S) WAITING");
}

// The words must not be empty, since the first one is read without a check.
void AnswerMailbox(SimTnc& sim, Station& box, const std::vector<std::string>& words, Reply& reply) {
    if (RunMailboxCommand(sim, box, words, reply)) AddPrompt(sim, box, reply);
}

// The first line after "SUBJECT:" becomes the subject, even if it is blank; the lines after it are
// text until one ends the message.
void ComposeLine(SimTnc& sim, Station& box, std::string_view line, Reply& reply) {
    MailMessage& draft = sim.link.draft;
    if (sim.link.compose == ComposeStep::Subject) {
        draft.subject = std::string(Trim(line));
        sim.link.compose = ComposeStep::Text;
        AddLine(reply, "ENTER MESSAGE--END WITH CTRL-Z OR /EX ON A SINGLE LINE");
        return;
    }
    LineSentUp sent = ReadLineSentUp(line);
    // Lines beyond the limit are dropped without an answer, but the end is still recognised below,
    // so an overlong message can be finished.
    if (sent.kept && draft.lines.size() < MaxLinesSentUp) draft.lines.emplace_back(sent.text);
    if (!sent.ends) return;
    int number = 1;
    // One above the highest number present, or 1 in an empty mailbox: 3 and 7 give 8, but once 7
    // is killed the next is 4.
    for (const MailMessage& m : box.messages) number = std::max(number, m.number + 1);
    draft.number = number;
    draft.from = Setting(sim, Command::MyCall);
    draft.date = DateText(sim);
    draft.time = TimeText(sim);
    // A full mailbox gives up its first message to make room. The number was worked out before
    // this, so it still counts the one removed.
    if (box.messages.size() >= kMaxMessages) box.messages.erase(box.messages.begin());
    box.messages.push_back(draft);
    // Ends the entry, so that the next line is no longer taken as message text.
    sim.link.compose = ComposeStep::None;
    AddLine(reply, "MSG# " + std::to_string(number) + " SAVED");
    AddPrompt(sim, box, reply);
}

}  // namespace tncsim
