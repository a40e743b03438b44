// tools/tncsim/station_reply.h — how a packet station of the world answers a line: the reply it
// builds, and what its kinds share (the prompt, the texts sent up to it).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sim_tnc.h"

namespace tncsim {

struct Reply {
    std::string text;  // lines, each ended by CR LF
    bool hangUp = false;
};

void AddLine(Reply& reply, std::string_view line);
// The station's prompt after an answer, when it has one.
void AddPrompt(const SimTnc& sim, const Station& station, Reply& reply);

// The line that ends a message or file, sent either way; a Ctrl-Z does as well.
inline constexpr std::string_view EndOfText = "/EX";
// A message or file sent up keeps at most this many lines.
inline constexpr size_t MaxLinesSentUp = 200;

// One line of a message or file being sent up: text in front of a Ctrl-Z still belongs to it.
struct LineSentUp {
    std::string_view text;
    bool kept = false;  // the text is a line of it
    bool ends = false;  // the message or file is complete
};
LineSentUp ReadLineSentUp(std::string_view line);

// The bytes of a text's lines with their line ends, as a listing gives its size.
size_t TextSize(const std::vector<std::string>& lines);

// What each kind of station does with a line of words (mailbox.cpp, node.cpp, file_server.cpp).
void MailboxGreeting(const SimTnc& sim, const Station& box, Reply& reply);
void AnswerMailbox(SimTnc& sim, Station& box, const std::vector<std::string>& words, Reply& reply);
// A message being entered: subject, then text until "/EX" or Ctrl-Z.
void ComposeLine(SimTnc& sim, Station& box, std::string_view line, Reply& reply);
void AnswerNode(SimTnc& sim, const Station& node, const std::vector<std::string>& words,
                Reply& reply);
void AnswerFileServer(SimTnc& sim, const Station& server, const std::vector<std::string>& words,
                      Reply& reply);
// A file being uploaded: its lines until "/EX" or Ctrl-Z; then it replaces a file of that name.
void UploadLine(SimTnc& sim, Station& server, std::string_view line, Reply& reply);

}  // namespace tncsim
