// src/log/log_entry.cpp — Alt-W: one QSO logged from a line over the transmit window
#include "log/log_entry.h"

#include <array>
#include <cstdio>
#include <string>

#include "aids/aid_state.h"
#include "aids/calls.h"
#include "base/beep.h"
#include "base/screen_layout.h"
#include "base/station.h"
#include "base/window_state.h"
#include "editor/key_reader.h"
#include "editor/line_field.h"
#include "host/files/text_file.h"
#include "host/host.h"
#include "log/bands.h"
#include "log/log_modes.h"
#include "log/station_log.h"
#include "log/worked_mark.h"
#include "radio/radio.h"
#include "screen/saved_cursor.h"
#include "screen/window_kit.h"
#include "text/text_pieces.h"
#include "tnc/tnc_state.h"

namespace {

// One line in a frame over the top of the transmit window: the fields' names on the upper
// edge, the keys or what went wrong on the lower one.
constexpr Window EntryBox{TransmitWindow.top, TransmitWindow.top + 2, 1, ScreenColumns};
constexpr int EntryRow = EntryBox.top + 1;
constexpr Window EntryMessage = RowField(EntryBox.bottom, 3, ScreenColumns - 2);
constexpr Window EntryMark = RowField(EntryRow, 69, ScreenColumns - 2);
constexpr std::string_view EntryKeys =
    " Enter: log the QSO  Esc: leave  Tab, Shift-Tab: next, previous field ";

enum Slot { CallSlot, BandSlot, ModeSlot, RstSentSlot, SentSlot, RstRcvdSlot, ReceivedSlot };
struct EntryField {
    std::string_view Label;
    int Column, Width;
};
constexpr std::array<EntryField, 7> Fields = {{
    {"Call", 2, 12},
    {"Band", 15, 5},
    {"Mode", 21, 9},
    {"RST", 31, 3},
    {"Sent", 35, 8},
    {"RST", 44, 3},
    {"Received", 48, 20},
}};

struct Entry {
    std::array<Text<80>, Fields.size()> Typed;
    std::optional<Hertz> Frequency;
    LocalTime Opened;
    bool FromRig = false;  // the frequency is the radio's, and follows it until the QSO is logged
    Text<80> ProposedBand;
};

// The radio's frequency, when a rig is named and has answered.
std::optional<Hertz> RigFrequency() {
    RigReading rig;
    if (!ReadRig(rig)) return std::nullopt;
    return rig.FrequencyHz;
}

std::string TwoDigits(int n) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", n % 100);
    return text;
}

void WriteIn(const Window& at, std::string_view text) {
    WriteAt(at.left, at.top, Windows.WindowFore, Windows.WindowBack, text);
}

void ShowMessage(std::string_view message) {
    std::string line(message);
    line.resize(static_cast<std::size_t>(EntryMessage.width()), static_cast<char>(205));
    WriteIn(EntryMessage, line);
}

// The worked mark follows the entry's call, band and mode, so that it is checked as it is
// typed; the band and mode the QSO would be logged on are those the entry holds.
Worked CheckEntry(const Entry& entry) {
    std::optional<LogMode> mode = LogModeNamed(entry.Typed[ModeSlot]);
    return StationLog.Book.Check(entry.Typed[CallSlot], entry.Typed[BandSlot],
                                 mode ? mode->Adif : "", mode ? mode->Submode : "");
}

void ShowEntryMark(const Entry& entry) {
    std::string mark = WorkedMarkText(CheckEntry(entry));
    mark.resize(static_cast<std::size_t>(EntryMark.width()), ' ');
    WriteIn(EntryMark, mark);
}

Entry Proposal(std::optional<Hertz> frequency) {
    Entry entry;
    entry.Opened = TheClock().UtcNow();
    entry.Frequency = frequency;
    std::string call = LogCall(Aids.TheirCall);
    entry.Typed[CallSlot] = call;
    const BandEdges* band = frequency ? BandOf(*frequency) : nullptr;
    entry.Typed[BandSlot] = band ? band->Name : StationLog.Band.view();
    entry.ProposedBand = entry.Typed[BandSlot];
    std::optional<LogMode> mode = LogModeOf(Tnc.ModeName);
    if (mode) {
        entry.Typed[ModeSlot] = mode->Name;
        entry.Typed[RstSentSlot] = mode->Report;
        entry.Typed[RstRcvdSlot] = mode->Report;
    }
    if (!call.empty() && LogCall(Aids.SerialSentTo) == call)
        entry.Typed[SentSlot] = std::to_string(Aids.SerialSent);
    return entry;
}

bool CarriesAsText(std::string_view text) {
    for (char c : text)
        if (c < ' ' || c > '~') return false;
    return true;
}

bool LooksLikeCall(std::string_view call) {
    if (call.empty()) return false;
    for (char c : call)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' || c == '-'))
            return false;
    return true;
}

// What is wrong with the entry, and in which field; empty when it can be logged.
std::string Fault(const Entry& entry, int& slot) {
    for (slot = 0; slot < static_cast<int>(Fields.size()); ++slot)
        if (!CarriesAsText(entry.Typed[static_cast<std::size_t>(slot)]))
            return std::string(Fields[static_cast<std::size_t>(slot)].Label) +
                   " holds a character a log file's text cannot carry";
    slot = CallSlot;
    if (!LooksLikeCall(UpperCase(TrimBlanks(entry.Typed[CallSlot])).view()))
        return "Call: letters, digits, / and - only, and not empty";
    slot = BandSlot;
    if (!BandNamed(entry.Typed[BandSlot])) {
        std::string bands = "Band: one of";
        for (const BandEdges& band : Bands()) bands += " " + std::string(band.Name);
        return bands;
    }
    slot = ModeSlot;
    if (!LogModeNamed(entry.Typed[ModeSlot])) {
        std::string modes = "Mode: one of";
        for (const LogMode& mode : LogModes()) modes += " " + std::string(mode.Name);
        return modes;
    }
    return "";
}

Qso QsoOf(const Entry& entry) {
    Qso qso;
    qso.Call = LogCall(entry.Typed[CallSlot]);
    const LocalTime& t = entry.Opened;
    qso.QsoDate = std::to_string(t.Year) + TwoDigits(t.Month) + TwoDigits(t.Day);
    qso.TimeOn = TwoDigits(t.Hour) + TwoDigits(t.Minute) + TwoDigits(t.Second);
    qso.Band = BandNamed(entry.Typed[BandSlot])->Name;
    // A band typed over the frequency's is the operator's correction: the frequency, which
    // would say another band, does not go with it.
    if (entry.Frequency && BandOf(*entry.Frequency) == BandNamed(entry.Typed[BandSlot]))
        qso.Freq = entry.Frequency;
    std::optional<LogMode> mode = LogModeNamed(entry.Typed[ModeSlot]);
    qso.Mode = mode->Adif;
    qso.Submode = mode->Submode;
    qso.RstSent = TrimBlanks(entry.Typed[RstSentSlot]);
    qso.RstRcvd = TrimBlanks(entry.Typed[RstRcvdSlot]);
    qso.Sent = TrimBlanks(entry.Typed[SentSlot]);
    qso.Received = TrimBlanks(entry.Typed[ReceivedSlot]);
    qso.StationCallsign = UpperCase(TrimBlanks(Station.MyCall)).view();
    qso.Operator = qso.StationCallsign;
    return qso;
}

std::string Timestamp(const LocalTime& t) {
    return std::to_string(t.Year) + TwoDigits(t.Month) + TwoDigits(t.Day) + " " +
           TwoDigits(t.Hour) + TwoDigits(t.Minute) + TwoDigits(t.Second);
}

// The frequency the radio is on as the QSO is logged: the rig may have moved since the entry
// opened. The band follows it unless the operator has typed another; a rig gone meanwhile
// leaves what it said then.
void FollowRig(Entry& entry) {
    if (!entry.FromRig) return;
    std::optional<Hertz> now = RigFrequency();
    if (!now) return;
    entry.Frequency = now;
    const BandEdges* band = BandOf(*now);
    if (!band || entry.Typed[BandSlot].view() != entry.ProposedBand.view()) return;
    entry.Typed[BandSlot] = band->Name;
    entry.ProposedBand = band->Name;
    const EntryField& field = Fields[BandSlot];
    ShowLineField(field.Column, EntryRow, field.Width, entry.Typed[BandSlot]);
}

// Writes the QSO; the reason when it is not on the disk.
std::string Log(const Entry& entry) {
    int slot = 0;
    std::string fault = Fault(entry, slot);
    if (!fault.empty()) return fault;
    Qso qso = QsoOf(entry);
    AppendResult written =
        StationLog.Book.Append(LogFileName, qso, ProgramVersion(), Timestamp(TheClock().UtcNow()));
    if (!written.Written()) {
        const char* reason = written.Error == NotARegularFile ? "not a regular file"
                                                              : FileErrorReason(written.Error);
        return std::string(LogFileName) + " not written: " + reason + "; the QSO is still here";
    }
    StationLog.Band = qso.Band;
    TakeTheirCall(qso.Call);
    return "";
}

void DrawEntry(const Entry& entry) {
    OpenWindow(EntryBox, Windows.WindowFore, Windows.WindowBack, FrameDouble);
    WriteIn(RowField(EntryBox.top, EntryMark.left, EntryMark.right), " Log QSO ");
    for (std::size_t i = 0; i < Fields.size(); ++i) {
        WriteIn(RowField(EntryBox.top, Fields[i].Column, Fields[i].Column + 10), Fields[i].Label);
        ShowLineField(Fields[i].Column, EntryRow, Fields[i].Width, entry.Typed[i]);
    }
    ShowMessage(EntryKeys);
    ShowEntryMark(entry);
}

}  // namespace

void OpenLogEntry(std::optional<Hertz> frequency) {
    SavedCursor saved;
    // Without a frequency given, the radio's: asked afresh, so that its answer is in by the time
    // the QSO is logged.
    bool fromRig = !frequency;
    if (fromRig) {
        AskRigNow();
        frequency = RigFrequency();
    }
    Entry entry = Proposal(frequency);
    entry.FromRig = fromRig && frequency;
    DrawEntry(entry);
    LineFieldSettings before = LineField;
    SetEditExitKeys({KeyCode::Enter, KeyCode::LeftButton, KeyCode::Tab, KeyCode::ShiftTab,
                     KeyCode::Up, KeyCode::Down});
    int slot = ReceivedSlot;
    bool logged = false;
    for (;;) {
        const EntryField& field = Fields[static_cast<std::size_t>(slot)];
        Key key = EditLine(field.Column, EntryRow, field.Width,
                           entry.Typed[static_cast<std::size_t>(slot)]);
        ShowEntryMark(entry);
        if (key == KeyCode::Esc || key == KeyCode::RightButton) break;
        int last = static_cast<int>(Fields.size()) - 1;
        if (key == KeyCode::Tab || key == KeyCode::Down) {
            slot = slot == last ? 0 : slot + 1;
            continue;
        }
        if (key == KeyCode::ShiftTab || key == KeyCode::Up) {
            slot = slot == 0 ? last : slot - 1;
            continue;
        }
        FollowRig(entry);
        std::string failed = Log(entry);
        if (failed.empty()) {
            logged = true;
            break;
        }
        int faulty = slot;
        if (!Fault(entry, faulty).empty()) slot = faulty;
        ShowMessage(" " + failed + " ");
        Beep();
    }
    LineField = before;
    CloseWindow();
    if (logged) ShowWorkedMark();
}
