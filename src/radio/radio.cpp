// src/radio/radio.cpp — the transceiver's frequency and mode, read through hamlib's rigctld
#include "radio/radio.h"

#include <cstdio>
#include <optional>

#include "base/screen_layout.h"
#include "base/startup_notices.h"
#include "host/host.h"
#include "host/lines/tcp_socket.h"
#include "radio/rigctld_answers.h"
#include "screen/window_kit.h"
#include "serial/receive_step.h"
#include "text/text_pieces.h"
#include "tnc/mode.h"
#include "tnc/tnc_state.h"

namespace {

// The frequency is asked for about once a second; a rig that has not answered all it was asked
// within three is one that has stopped answering.
constexpr int64_t AskMicros = 900000, AnswerMicros = 3000000;
// What one look takes off the connection at most: a rig that floods is let go on its first
// wrong line anyway, and the rest waits for the next look.
constexpr int ReadMax = 2048;
constexpr int ReportMax = 4;
constexpr int White = 15, Black = 0;

struct RadioState {
    TcpLink* Link = nullptr;
    Text<100> Name;
    RigModeMap Modes;
    RigAnswerReader Reader;
    RigReading Reading;
    bool Known = false;  // a frequency has come since the connection was made
    bool GoneReported = false;
    int Outstanding = 0;      // answers still to come
    int64_t AskedMicros = 0;  // when the questions still unanswered were asked
    bool AskNow = true;
    std::optional<Mode> ModeSet;  // the TNC mode whose rig mode was last asked for
    Text<16> ModeAsked;
    Text<160> Reports[ReportMax];
    int ReportCount = 0;
    std::optional<int64_t> Shown;  // the frequency the field was last written with; none: blank
};

RadioState radio;

// A line for the receive window, kept until no window covers it. A rig that comes and goes
// more often meanwhile has its last line in place of the one before: the latest is what holds.
void Report(std::string_view what) {
    if (radio.ReportCount < ReportMax) ++radio.ReportCount;
    Text<160>& line = radio.Reports[radio.ReportCount - 1];
    line = "\r\nrig: ";
    line.append(radio.Name);
    line.append(" ");
    line.append(what);
    line.append("\r\n");
}

void LetGo(std::string_view reason) {
    radio.Link->Drop(reason);
}

// The connection is not there (refused, dropped, let go): what was known of the rig goes with
// it, and the first such moment after it answered is reported.
void NoteGone() {
    radio.Known = false;
    radio.Outstanding = 0;
    radio.AskNow = true;  // a connection made again is asked at once
    radio.ModeSet.reset();
    radio.Reader.Reset();
    short events = 0;
    bool waitingForNextTry = radio.Link->PollFd(events) < 0;
    if (!waitingForNextTry || radio.GoneReported) return;
    Text<140> what = "has gone away: ";
    what.append(radio.Link->Reason());
    Report(what);
    radio.GoneReported = true;
}

void Take(const RigAnswer& answer) {
    if (radio.Outstanding > 0) --radio.Outstanding;
    char number[64];
    if (answer.Command == "set_mode") {
        if (answer.Result != 0) {
            std::snprintf(number, sizeof number, "did not take mode %.*s: RPRT %d",
                          static_cast<int>(radio.ModeAsked.size()), radio.ModeAsked.view().data(),
                          answer.Result);
            Report({number, std::char_traits<char>::length(number)});
        }
        return;
    }
    if (answer.Result != 0) {
        std::snprintf(number, sizeof number, "answers RPRT %d", answer.Result);
        LetGo(number);
        return;
    }
    if (answer.Command == "get_mode" && !answer.Mode.empty()) radio.Reading.Mode = answer.Mode;
    if (answer.Command != "get_freq") return;
    if (answer.FrequencyHz <= 0) {
        LetGo("answers no frequency");
        return;
    }
    radio.Reading.FrequencyHz = answer.FrequencyHz;
    radio.Known = true;
    if (radio.GoneReported) {
        Report("is back");
        radio.GoneReported = false;
    }
}

// Everything that has arrived, byte by byte through the reader; a wrong line lets the rig go.
void TakeAnswers() {
    char bytes[256];
    for (int total = 0; total < ReadMax && radio.Link->Connected();) {
        int n = radio.Link->Read(bytes, sizeof bytes);
        if (n <= 0) return;
        total += n;
        for (int i = 0; i < n; ++i) {
            RigRead read = radio.Reader.Take(bytes[i]);
            if (read == RigRead::Answer) Take(radio.Reader.Answer());
            if (read == RigRead::Garbage) LetGo("answers garbage");
            if (read == RigRead::LongLine) LetGo("answers a line too long");
            if (!radio.Link->Connected()) return;
        }
    }
}

void Ask(std::string_view questions, int answers, int64_t now) {
    if (!radio.Link->Write(questions)) {
        LetGo("takes no questions");
        return;
    }
    if (radio.Outstanding == 0) radio.AskedMicros = now;
    radio.Outstanding += answers;
}

// On a change of the TNC's mode, the rig's mode that goes with it; passband 0 is the rig's own
// for that mode.
void SetRigMode(int64_t now) {
    Mode mode = Tnc.ModeName;
    if (radio.ModeSet == mode) return;
    radio.ModeSet = mode;
    const Text<16>& rigMode = radio.Modes.RigMode[static_cast<int>(mode)];
    if (rigMode.empty()) return;
    radio.ModeAsked = rigMode;
    Text<40> question = "+M ";
    question.append(rigMode);
    question.append(" 0\n");
    Ask(question, 1, now);
}

// A look at the rig: its answers, a rig gone wrong let go, the next questions when due.
void TalkToRig() {
    if (!radio.Link->Connected()) {
        NoteGone();
        return;
    }
    TakeAnswers();
    if (!radio.Link->Connected()) {
        NoteGone();
        return;
    }
    int64_t now = TheClock().Micros();
    if (radio.Outstanding > 0 && now - radio.AskedMicros >= AnswerMicros) {
        LetGo("does not answer");
        NoteGone();
        return;
    }
    bool due = radio.Outstanding == 0 && (radio.AskNow || now - radio.AskedMicros >= AskMicros);
    if (due) {
        radio.AskNow = false;
        Ask("+f\n+m\n", 2, now);
    }
    if (radio.Link->Connected()) SetRigMode(now);
    if (!radio.Link->Connected()) NoteGone();
}

bool IsRigModeName(std::string_view name) {
    if (name.empty() || name.size() > Text<16>::capacity()) return false;
    for (char c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

}  // namespace

bool ParseRigModes(std::string_view text, RigModeMap& map, Text<40>& refused) {
    map = RigModeMap{};
    while (!TrimBlanks(text).empty()) {
        size_t comma = text.find(',');
        std::string_view entry = TrimBlanks(text.substr(0, comma));
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
        size_t colon = entry.find(':');
        std::string_view tncMode = TrimBlanks(entry.substr(0, colon));
        std::string_view rigMode = colon == std::string_view::npos
                                       ? std::string_view()
                                       : TrimBlanks(entry.substr(colon + 1));
        Text<16> upperRigMode = UpperCase(rigMode);
        Text<255> upperTncMode = UpperCase(tncMode);
        bool known = false;
        // "Packet" stands for both packet modes.
        for (const ModeTraits& mode : AllModes()) {
            bool named = UpperCase(mode.name) == upperTncMode.view() ||
                         (mode.packet && upperTncMode == "PACKET");
            if (!named) continue;
            map.RigMode[static_cast<int>(mode.mode)] = upperRigMode;
            known = true;
        }
        if (!known || !IsRigModeName(upperRigMode) || upperRigMode.size() != rigMode.size()) {
            refused = entry;
            return false;
        }
    }
    return true;
}

bool ReadRig(RigReading& reading) {
    if (!radio.Link || !radio.Known) return false;
    reading = radio.Reading;
    return true;
}

void AskRigNow() {
    radio.AskNow = true;
    ServiceRadio();
}

void UseRadioLink(TcpLink* link, std::string_view name, const RigModeMap& modes) {
    radio = RadioState{};
    radio.Link = link;
    radio.Name = name;
    radio.Modes = modes;
    WatchTcpLink(link);
}

void OpenRadio(const char* address, const RigModeMap& modes) {
    char reason[160] = "";
    TcpLink* link = OpenTcpLink(address, reason, sizeof reason);
    if (!link) {
        char notice[StartupNoticeLength + 1];
        std::snprintf(notice, sizeof notice, "rig: %.1000s could not be found: %s", address,
                      reason);
        AddStartupNotice(notice);
        return;
    }
    UseRadioLink(link, address, modes);
}

void CloseRadio() {
    if (radio.Link) radio.Link->Drop("closed");
    WatchTcpLink(nullptr);
    radio.Link = nullptr;
}

void ServiceRadio() {
    if (!radio.Link) return;
    TalkToRig();
    ReportRadioChanges();
    ShowRadioFrequency();
}

void ReportRadioChanges() {
    if (radio.ReportCount == 0 || OpenWindowCount() > 0) return;
    for (int i = 0; i < radio.ReportCount; ++i) WriteLineReport(radio.Reports[i]);
    radio.ReportCount = 0;
}

void ShowRadioFrequency() {
    if (!radio.Link || OpenWindowCount() > 0) return;
    // Asked on every pass of the main loop: the field is written only when its reading changed.
    std::optional<int64_t> reading;
    if (radio.Known) reading = radio.Reading.FrequencyHz;
    if (reading == radio.Shown) return;
    radio.Shown = reading;
    Text<24> text;
    if (reading) {
        int64_t hz = *reading;
        char shown[32];
        std::snprintf(shown, sizeof shown, " %lld.%02lld kHz ", static_cast<long long>(hz / 1000),
                      static_cast<long long>(hz % 1000 / 10));
        text = shown;
    }
    const Window& field = RigFrequencyField;
    DrawHLine(field.left, field.right, field.top, White, Black, FrameDouble);
    int width = field.right - field.left + 1;
    int start = static_cast<int>(text.size()) < width
                    ? field.right + 1 - static_cast<int>(text.size())
                    : field.left;
    WriteAt(start, field.top, White, Black, text.view().substr(0, static_cast<size_t>(width)));
}
