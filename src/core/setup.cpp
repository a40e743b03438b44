// src/core/setup.cpp — the set-up dialog of a first start: a TMARK.SYS for this directory
#include "core/setup.h"

#include <array>
#include <cstdio>
#include <string_view>

#include "aids/calls.h"
#include "base/beep.h"
#include "base/dialog_kit.h"
#include "base/file_check.h"
#include "base/screen_layout.h"
#include "base/startup_notices.h"
#include "base/window_state.h"
#include "core/configuration.h"
#include "core/device_file.h"
#include "core/startup.h"
#include "core/terminal_state.h"
#include "editor/key_reader.h"
#include "editor/line_field.h"
#include "host/files/dos_names.h"
#include "host/files/replacement.h"
#include "host/files/text_file.h"
#include "host/lines/serial_devices.h"
#include "screen/console.h"
#include "screen/window_kit.h"
#include "text/control_chars.h"
#include "text/text_pieces.h"

namespace {

enum FieldName { Call, Selcal, PortNumber, Device, Baud, CqLines, Listen, CwSpeed, FieldCount };

// One question of the dialog: its label, where its field stands, and for a number the values it
// takes, with the line that says so when another is given.
struct Question {
    const char* Label;
    int LabelX, LabelY;
    int X, Y, Width;
    int Low, High;  // a number from Low to High; High 0: a text
    const char* Refusal;
};

constexpr int LabelColumn = 4, FieldColumn = 44;
constexpr int DeviceListRow = 9, HintRow = 24;
// The devices found and the baud codes stand indented under their labels.
constexpr int ListColumn = LabelColumn + 2, BaudLegendRow = 19;
// The title above the questions; the hint (the keys, or why an answer is refused) inside the
// frame on the last row.
constexpr Window SetupTitle = RowField(3, 17, Inside(WholeScreen).right);
constexpr Window HintField = RowField(HintRow, Inside(WholeScreen).left, Inside(WholeScreen).right);

// A number's field has a column more than its highest number needs: an answer too long for the
// field shows a digit too many and is refused, never cut to a number the field would take.
constexpr Question Questions[FieldCount] = {
    {"Own call sign", LabelColumn, 5, FieldColumn, 5, 12, 0, 0, "The own call sign is needed"},
    {"SELCAL (made from the call)", LabelColumn, 6, FieldColumn, 6, 12, 0, 0, ""},
    {"COM port, 1 or 2", LabelColumn, 7, FieldColumn, 7, 2, 1, 2, "The COM port is 1 or 2"},
    {"Its device: a number above, a path, tcp:HOST:PORT, rfc2217:HOST:PORT, sim:", LabelColumn, 15,
     LabelColumn, 16, 74, 0, 0, "There is no device of that number"},
    {"The KAM's speed, baud code", LabelColumn, 18, FieldColumn, 18, 2, 0, 9,
     "The baud code is 0 to 9"},
    {"CQ lines per CQ call", LabelColumn, 20, FieldColumn, 20, 3, 1, 99,
     "The CQ lines are 1 to 99"},
    {"Listen time after a CQ, seconds", LabelColumn, 21, FieldColumn, 21, 4, 1, 999,
     "The listen time is 1 to 999 seconds"},
    {"CW speed, words per minute", LabelColumn, 22, FieldColumn, 22, 3, 5, 50,
     "The CW speed is 5 to 50 words per minute"},
};

constexpr int Digits(int n) {
    return n < 10 ? 1 : 1 + Digits(n / 10);
}
constexpr bool NumbersHaveAColumnMore() {
    for (const Question& q : Questions)
        if (q.High > 0 && q.Width != Digits(q.High) + 1) return false;
    return true;
}
static_assert(NumbersHaveAColumnMore());

constexpr const char* BaudLegend =
    "0:110 1:150 2:300 3:600 4:1200 5:2400 6:4800 7:9600 8:19200 9:38400";
constexpr const char* KeysHint = "Enter: next   Up: back   Esc: leave without writing";

// Lines of TMARK.SYS that the dialog does not ask for: the current directory as the data
// drive, one stop bit, eight data bits, no parity, the usual mailbox command to read one's own
// mail, and the serial numbers starting at 1.
constexpr const char* StopBitsLine = "1";
constexpr const char* DataBitsLine = "8";
constexpr const char* ParityLine = "0";
constexpr const char* MailReadLine = "RM";
constexpr const char* FirstSerialLine = "1";

using Answers = Text<80>[FieldCount];

void ShowHint(std::string_view text) {
    ClearArea(HintField, Windows.WindowFore, Windows.WindowBack);
    WriteConsoleAt(LabelColumn, HintRow, text);
}

void ShowField(FieldName f, const Answers& answers) {
    const Question& q = Questions[f];
    ShowLineField(q.X, q.Y, q.Width, answers[f]);
}

// A field of digits alone, blanks around them allowed, as a number; -1 for anything else.
int NumberOf(std::string_view text);

// The port a port field names; COM1 for a field that names none (the question refuses it).
Port PortOf(std::string_view field) {
    return PortNumbered(NumberOf(field)).value_or(Port::Com1);
}

int NumberOf(std::string_view text) {
    text = TrimBlanks(text);
    if (text.empty() || text.size() > 4) return -1;
    int n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}

Text<8> NumberText(int n) {
    char chars[16];
    std::snprintf(chars, sizeof chars, "%d", n);
    return chars;
}

// The device the field stands for: a number chooses from the list, anything else is the device.
DeviceName DeviceOf(std::string_view field, const DeviceList& devices) {
    int n = NumberOf(field);
    if (n >= 1 && n <= devices.Count) return devices.Paths[n - 1];
    return TrimBlanks(field);
}

// The device field's start: the device kept for the port, as its number in the list when it is
// there and too long for the field; the first device found when none is kept.
Text<80> DeviceFieldStart(Port port, const DeviceList& devices) {
    DeviceName kept = ReadKeptDevices().Devices[port];
    const int width = Questions[Device].Width;
    if (kept.empty() && devices.Count > 0) kept = devices.Paths[0];
    if (kept.size() <= static_cast<std::size_t>(width)) return kept;
    for (int i = 0; i < devices.Count; ++i)
        if (devices.Paths[i].view() == kept.view()) return NumberText(i + 1);
    return {};
}

bool IsCallCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' ||
           c == '-';
}

// Whether a value read from the file may stand in the field as it is: one the field shows whole
// and the dialog would take. Any other is not proposed: the field would show only part of it, or
// a number that Enter then refuses.
bool Fits(FieldName f, std::string_view value) {
    const Question& q = Questions[f];
    if (value.size() > static_cast<std::size_t>(q.Width)) return false;
    // A call and its SELCAL are letters, digits, / and an SSID's -: a value with another
    // character is no call, whatever else the file holds.
    if (f == Call || f == Selcal)
        for (char c : TrimBlanks(value))
            if (!IsCallCharacter(c)) return false;
    int n = NumberOf(value);
    return q.High == 0 || (n >= q.Low && n <= q.High);
}

// Whether the open file is text up to its end or its Ctrl-Z: lines of characters, with no
// control character but a tab and the line ends. A binary file under the name (random bytes,
// a program) is not, and proposes nothing: its high bytes are characters of the PC's set too.
bool IsText(TextFile& file) {
    for (int c; (c = ReadByte(file)) >= 0 && c != CtrlZ;)
        if ((c < ' ' && c != '\t' && c != '\r' && c != '\n') || c == 0x7F) return false;
    return true;
}

using Failure = Text<160>;

// The line that says which file failed and why.
Failure FailureLine(const char* what, int error) {
    char line[160];
    std::snprintf(line, sizeof line, "%s: %s", what, FileErrorReason(error));
    return line;
}

// Start values: those of the TMARK.SYS that is here, else a station's usual ones. True when
// there is a TMARK.SYS, which the set-up then replaces. One that is there but cannot be read (a
// directory, no permission) gives the usual values, and the line that says why; one that is
// not text gives them too.
bool StartValues(Answers& a, const DeviceList& devices, Failure& unread) {
    a[PortNumber] = "1";
    a[Baud] = "4";  // 1200 baud, as an unconfigured port
    a[CqLines] = "2";
    a[Listen] = "20";
    a[CwSpeed] = "20";
    bool present = CheckFile(ConfigFileName) == FileCheck::Present;
    TextFile file;
    if (present && !TryOpenText(file, ConfigFileName, FileMode::Read))
        unread = FailureLine("TMARK.SYS could not be read", file.Error);
    bool text = present && unread.empty() && IsText(file);
    if (present && unread.empty()) CloseText(file);
    if (text && TryOpenText(file, ConfigFileName, FileMode::Read)) {
        Configuration config = ReadConfiguration(file);
        CloseText(file);
        Answers found;
        found[Call] = config.Station.MyCall;
        found[Selcal] = config.Station.MySelcal;
        found[PortNumber] = NumberText(Number(config.ComPort));
        found[Baud] = NumberText(config.Settings.BaudCode);
        found[CqLines] = NumberText(config.Station.CqRepeat);
        found[Listen] = NumberText(config.Station.ListenTime);
        found[CwSpeed] = NumberText(config.CwWpm);
        for (int f = 0; f < FieldCount; ++f)
            if (f != Device && Fits(static_cast<FieldName>(f), found[f])) a[f] = found[f];
    }
    a[Device] = DeviceFieldStart(PortOf(a[PortNumber]), devices);
    return present;
}

void DrawDialog(const Answers& answers, const DeviceList& devices) {
    OpenWindow(WholeScreen, Windows.WindowFore, Windows.WindowBack, FrameDouble);
    WriteConsoleAt(SetupTitle, "TIDEMARK Set-up: a TMARK.SYS for this directory");
    for (int f = 0; f < FieldCount; ++f) {
        const Question& q = Questions[f];
        WriteConsoleAt(q.LabelX, q.LabelY, q.Label);
        ShowField(static_cast<FieldName>(f), answers);
    }
    WriteConsoleAt(LabelColumn, DeviceListRow,
                   devices.Count > 0 ? "Serial devices found:" : "No serial devices found.");
    for (int i = 0; i < devices.Count && i < SetupDeviceMax; ++i) {
        char number[8];
        std::snprintf(number, sizeof number, "%d  ", i + 1);
        Text<74> entry = number;
        // The name of a link the machine made: a control character in it would act on the
        // screen (a line feed, a backspace), not be shown.
        for (char c : devices.Paths[i].view())
            entry.push(static_cast<unsigned char>(c) < ' ' || c == '\x7F' ? '?' : c);
        WriteConsoleAt(ListColumn, DeviceListRow + 1 + i, entry);
    }
    WriteConsoleAt(ListColumn, BaudLegendRow, BaudLegend);
    ShowHint(KeysHint);
}

// A device typed or pasted to the field's last column may have lost its end there: the field
// takes no more, and a cut name is another device's.
constexpr const char* CutDeviceRefusal =
    "A name this long may be cut: give its number, or write it in TMARK.DEV";

// Whether the answer may stand; the refusal is shown, with a beep, when it may not.
bool Accepted(FieldName f, const Answers& a, const DeviceList& devices) {
    const Question& q = Questions[f];
    bool ok = true;
    const char* refusal = q.Refusal;
    if (f == Call) ok = !TrimBlanks(a[Call]).empty();
    if (f == Device) {
        int n = NumberOf(a[Device]);
        ok = n < 0 || (n >= 1 && n <= devices.Count);
        if (a[Device].size() >= static_cast<std::size_t>(q.Width)) {
            ok = false;
            refusal = CutDeviceRefusal;
        }
    }
    if (q.High > 0) {
        int n = NumberOf(a[f]);
        ok = n >= q.Low && n <= q.High;
    }
    if (ok) return true;
    ShowHint(refusal);
    Beep();
    return false;
}

// An answer as it goes into the file: calls in upper case, numbers in plain digits, a device
// chosen by number shown by its name when that fits the field.
void Settle(FieldName f, Answers& a, const DeviceList& devices) {
    const Question& q = Questions[f];
    if (f == Call || f == Selcal) a[f] = UpperCase(TrimBlanks(a[f]));
    if (q.High > 0) a[f] = NumberText(NumberOf(a[f]));
    if (f == Device) {
        DeviceName device = DeviceOf(a[f], devices);
        if (device.size() <= static_cast<std::size_t>(q.Width)) a[f] = device;
    }
    ShowField(f, a);
}

// Whether the file could be replaced now: its replacement is begun and given up again.
bool CanReplace(const char* name, int& error) {
    TextFile file;
    if (!TryOpenReplacement(file, name)) {
        error = file.Error;
        return false;
    }
    AbandonReplacement(file);
    return true;
}

// Writes TMARK.SYS, then the device (and a rig given) in TMARK.DEV; both are looked at first,
// so that one that cannot be replaced (a directory, a read-only file) leaves the other as it
// was too. False, with the line that says what failed, when a file could not be written.
bool WriteSetup(const Answers& a, const DeviceName& device, std::string_view rig,
                Failure& failure) {
    std::array<std::string_view, ConfigLineCount> lines;
    lines.fill("");  // the data drive and line 5 stay empty
    auto line = [&lines](ConfigLine l) -> std::string_view& { return lines[Number(l) - 1]; };
    line(ConfigLine::MyCall) = a[Call];
    line(ConfigLine::MySelcal) = a[Selcal];
    line(ConfigLine::ListenTime) = a[Listen];
    line(ConfigLine::BeaconText) = a[Call];
    line(ConfigLine::ComPort) = a[PortNumber];
    line(ConfigLine::BaudCode) = a[Baud];
    line(ConfigLine::StopBits) = StopBitsLine;
    line(ConfigLine::DataBits) = DataBitsLine;
    line(ConfigLine::ParityCode) = ParityLine;
    line(ConfigLine::CqLines) = a[CqLines];
    line(ConfigLine::MailReadCommand) = MailReadLine;
    line(ConfigLine::CwSpeed) = a[CwSpeed];
    line(ConfigLine::NextSerialNumber) = FirstSerialLine;
    constexpr const char* ConfigFailed = "TMARK.SYS could not be written";
    constexpr const char* DeviceFailed = "TMARK.DEV could not be written";
    int error = 0;
    bool deviceFile = !device.empty() || !rig.empty() || FileExists(DeviceFileName);
    if (!CanReplace(ConfigFileName, error)) {
        failure = FailureLine(ConfigFailed, error);
        return false;
    }
    if (deviceFile && !CanReplace(DeviceFileName, error)) {
        failure = FailureLine(DeviceFailed, error);
        return false;
    }
    TextFile file;
    if (TryOpenReplacement(file, ConfigFileName)) {
        for (std::string_view line : lines) WriteTextLine(file, line);
        TryCommitReplacement(file);
    }
    if (Failed(file)) {
        failure = FailureLine(ConfigFailed, file.Error);
        return false;
    }
    // Only a disk that filled, or a file changed, since the look can fail here.
    if (!KeepDevice(PortOf(a[PortNumber]), device, error) ||
        (!rig.empty() && !KeepRig(rig, error))) {
        failure = FailureLine("TMARK.SYS written, but TMARK.DEV could not be", error);
        return false;
    }
    return true;
}

Text<255> CallText(std::string_view field) {
    return UpperCase(TrimBlanks(field));
}

// A changed call proposes its SELCAL anew, whichever way its field is left; a changed port the
// device kept for it, unless the operator chose another device meanwhile.
void ProposeAnew(FieldName f, std::string_view before, Answers& a, const DeviceList& devices) {
    if (f == Call && CallText(before).view() != CallText(a[Call]).view()) {
        a[Selcal] = SelcalOf(CallText(a[Call]));
        ShowField(Selcal, a);
    }
    std::optional<Port> was = PortNumbered(NumberOf(before));
    std::optional<Port> now = PortNumbered(NumberOf(a[PortNumber]));
    if (f == PortNumber && was && now && was != now &&
        a[Device].view() == DeviceFieldStart(*was, devices).view()) {
        a[Device] = DeviceFieldStart(*now, devices);
        ShowField(Device, a);
    }
}

// Alt-X ends the program everywhere else, and Ctrl-C ends most programs: in the set-up both
// leave as Esc does, rather than being keys that do nothing.
bool IsLeaving(const Key& key) {
    return key == KeyCode::Esc || key == KeyCode::RightButton || key == KeyCode::AltX ||
           key == KeyCode::CtrlC;
}

enum class Answer { Write, Back, Leave };

// The last word before the file is written; a TMARK.SYS that is here is replaced only on Y.
Answer Confirm(bool replacing) {
    std::string_view question =
        replacing ? "Replace TMARK.SYS? Its serial number and initialisation lines go (Y/N)"
                  : "Write TMARK.SYS in this directory? (Y/N)";
    ShowHint(question);
    SetCursor(LabelColumn + static_cast<int>(question.size()) + 1, HintRow);
    Key key = GetKey();
    if (key == KeyCode::Typed('Y') || key == KeyCode::Typed('y')) return Answer::Write;
    if (IsLeaving(key)) return Answer::Leave;
    ShowHint(KeysHint);
    return Answer::Back;
}

bool IsGoingBack(const Key& key) {
    return key == KeyCode::Up || key == KeyCode::ShiftTab;
}

}  // namespace

SetupResult RunSetup(int parameterCount, const char* const* parameters, const DeviceList& devices,
                     std::string_view rig) {
    InitWindowKit();
    InitKeyReader();
    InitLineField();
    ResetTerminalState();
    ReadParameters(parameterCount, parameters);
    ChooseColours();
    ClearScreen();
    SetEditExitKeys({KeyCode::Enter, KeyCode::LeftButton, KeyCode::Esc, KeyCode::Up, KeyCode::Down,
                     KeyCode::ShiftTab, KeyCode::Tab, KeyCode::AltX, KeyCode::CtrlC});

    Answers answers;
    Failure unread;
    bool replacing = StartValues(answers, devices, unread);
    DrawDialog(answers, devices);
    // A file that could not be read is named at once; a TMARK.DEV's notice too.
    if (unread.empty() && StartupNoticeCount() > 0) unread = StartupNotice(0);
    ForgetStartupNotices();
    if (!unread.empty()) {
        ShowHint(unread);
        Beep();
    }

    SetupResult result{1, "tidemark: set-up left; TMARK.SYS not written"};
    int f = Call;
    for (;;) {
        const Question& q = Questions[f];
        Text<80> before = answers[f];
        // Each field starts with a proposal.
        Key key = EditLine(q.X, q.Y, q.Width, answers[f], EditTypingReplaces::Yes);
        if (IsLeaving(key)) break;
        ProposeAnew(static_cast<FieldName>(f), before, answers, devices);
        if (IsGoingBack(key)) {
            ShowHint(KeysHint);
            if (f > Call) --f;
            continue;
        }
        if (!Accepted(static_cast<FieldName>(f), answers, devices)) continue;
        ShowHint(KeysHint);
        Settle(static_cast<FieldName>(f), answers, devices);
        if (f < CwSpeed) {
            ++f;
            continue;
        }
        Answer answer = Confirm(replacing);
        if (answer == Answer::Leave) break;
        if (answer == Answer::Back) {
            f = Call;
            continue;
        }
        DeviceName device = DeviceOf(answers[Device], devices);
        // A field left empty keeps a device too long for it, which it could not show.
        DeviceName kept = ReadKeptDevices().Devices[PortOf(answers[PortNumber])];
        if (device.empty() && kept.size() > static_cast<std::size_t>(Questions[Device].Width))
            device = kept;
        Failure failure;
        if (!WriteSetup(answers, device, rig, failure)) {
            // The answers stay: the operator may mend the cause and answer Y again, or leave.
            ShowHint(failure);
            Beep();
            replacing = FileExists(ConfigFileName);
            f = Call;
            continue;
        }
        result.ExitCode = 0;
        result.Message = "tidemark: TMARK.SYS written";
        if (!device.empty()) {
            char kept[80];
            std::snprintf(kept, sizeof kept, "; COM%.*s kept in TMARK.DEV: ",
                          static_cast<int>(answers[PortNumber].size()),
                          answers[PortNumber].view().data());
            result.Message.append(kept);
            result.Message.append(Printable(std::string(device.view())));
        }
        if (!rig.empty()) {
            result.Message.append("; the rig kept in TMARK.DEV: ");
            result.Message.append(Printable(std::string(rig)));
        }
        break;
    }
    CloseWindow();
    ClearScreen();
    return result;
}
