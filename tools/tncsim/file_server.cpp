// tools/tncsim/file_server.cpp — the file server of the world: its directory, downloads and
// uploads.
#include <algorithm>
#include <optional>

#include "control_chars.h"
#include "named.h"
#include "sim_internal.h"
#include "station_reply.h"
#include "text_util.h"

namespace tncsim {
namespace {

enum class FilesCommand { Upload, Directory, Download };

constexpr Named<FilesCommand> FilesCommands[] = {
    {"U", FilesCommand::Upload},          {"UPLOAD", FilesCommand::Upload},
    {"PUT", FilesCommand::Upload},        {"DIR", FilesCommand::Directory},
    {"L", FilesCommand::Directory},       {"LIST", FilesCommand::Directory},
    {"W", FilesCommand::Directory},       {"D", FilesCommand::Download},
    {"DOWNLOAD", FilesCommand::Download}, {"R", FilesCommand::Download},
    {"READ", FilesCommand::Download},     {"GET", FilesCommand::Download},
};

// Downloads and saved uploads both compare names this way, so "news.txt" fetches or replaces
// NEWS.TXT.
bool SameFileName(std::string_view a, std::string_view b) {
    return Upper(a) == Upper(b);
}

// The text is gathered in the link, and the server's files stay as they are until the end mark
// arrives. The new StationFile also clears away the lines of an earlier upload.
void StartUpload(SimTnc& sim, const std::string& name, Reply& reply) {
    sim.link.uploading = true;
    sim.link.upload = StationFile{name, {}};
    AddLine(reply, "SEND " + name + ", END WITH /EX OR CTRL-Z");
}

void ListFiles(const Station& server, Reply& reply) {
    for (const StationFile& f : server.files) {
        AddLine(reply, f.name + " " + std::to_string(TextSize(f.lines)));
    }
}

// The last file of that name is the one sent.
void Download(const Station& server, const std::string& name, Reply& reply) {
    const StationFile* found = nullptr;
    for (const StationFile& f : server.files) {
        if (SameFileName(f.name, name)) found = &f;
    }
    if (!found) return AddLine(reply, "FILE NOT FOUND: " + name);
    for (const std::string& line : found->lines) AddLine(reply, line);
    // The end mark goes out as a line of its own after the text, in the form this server is set to
    // use.
    AddLine(reply, server.fileEnd == FileEnd::CtrlZ ? std::string(1, Control::CtrlZ)
                                                    : std::string(EndOfText));
}

}  // namespace

// The words must hold at least one, since w[0] is read unchecked. UPLOAD or GET without a name
// falls through to INVALID COMMAND, while words after DIR are ignored.
void AnswerFileServer(SimTnc& sim, const Station& server, const std::vector<std::string>& w,
                      Reply& reply) {
    std::optional<FilesCommand> command = Lookup<FilesCommand>(FilesCommands, w[0]);
    bool named = w.size() > 1;
    // Leaves before the prompt is added: the lines that follow are the file's text, and UploadLine
    // gives the prompt once the file is saved.
    if (command == FilesCommand::Upload && named) return StartUpload(sim, w[1], reply);
    if (command == FilesCommand::Directory) {
        ListFiles(server, reply);
    } else if (command == FilesCommand::Download && named) {
        Download(server, w[1], reply);
    } else {
        AddLine(reply, "INVALID COMMAND");
    }
    AddPrompt(sim, server, reply);
}

void UploadLine(SimTnc& sim, Station& server, std::string_view line, Reply& reply) {
    StationFile& upload = sim.link.upload;
    LineSentUp sent = ReadLineSentUp(line);
    // Keeping comes before the test for the end, because one line can both carry text and end the
    // file. Lines over the limit are dropped, but the end mark is still looked for, so a long
    // upload finishes and reports the number of lines kept.
    if (sent.kept && upload.lines.size() < MaxLinesSentUp) upload.lines.emplace_back(sent.text);
    if (!sent.ends) return;
    sim.link.uploading = false;
    // Every file of that name goes, in whatever letter case, so the saved one is the only one left
    // under it.
    std::erase_if(server.files,
                  [&](const StationFile& f) { return SameFileName(f.name, upload.name); });
    // This stores a copy, so the name and the line count can still be read from the link's upload
    // for the answer below.
    server.files.push_back(upload);
    AddLine(reply, upload.name + " SAVED, " + std::to_string(upload.lines.size()) + " LINES");
    AddPrompt(sim, server, reply);
}

}  // namespace tncsim
