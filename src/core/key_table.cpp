// src/core/key_table.cpp — every bound key: its legend on the help screen, the modes it acts in
// and its action
#include "core/key_table.h"

#include <array>
#include <cstdio>

#include "aids/aid_state.h"
#include "aids/calls.h"
#include "aids/cq.h"
#include "aids/link_events.h"
#include "aids/message_files.h"
#include "aids/message_sending.h"
#include "base/screen_layout.h"
#include "base/text_windows.h"
#include "base/window_state.h"
#include "core/device_file.h"
#include "core/help_screen.h"
#include "core/main_loop.h"
#include "core/review.h"
#include "core/shell.h"
#include "editor/editor.h"
#include "files/capture.h"
#include "files/file_state.h"
#include "files/mail.h"
#include "files/scripts.h"
#include "files/transfer.h"
#include "host/files/text_file.h"
#include "host/port.h"
#include "log/log_entry.h"
#include "log/log_modes.h"
#include "log/station_log.h"
#include "log/worked_list.h"
#include "screen/console.h"
#include "screen/saved_cursor.h"
#include "screen/window_kit.h"
#include "serial/command_channel.h"
#include "serial/port_dialog.h"
#include "serial/serial_state.h"
#include "text/kam_texts.h"
#include "tnc/menus.h"
#include "tnc/mode_settings.h"
#include "tnc/modes.h"
#include "tnc/packet_options.h"
#include "tnc/speed.h"
#include "tnc/tnc_state.h"

namespace {

// A mode test for a binding's appliesIn. DispatchExtendedKey calls it with the TNC's current mode,
// and a false answer makes the key do nothing: its scan code is not sent to the TNC either, since
// the key is still a bound one.
bool IsRtty(Mode mode) {
    return mode == Mode::Rtty;
}
bool IsCw(Mode mode) {
    return mode == Mode::Cw;
}

// A binding's action is called without arguments, so the choice is fixed as a template argument.
// Each instantiation is a plain function of its own whose address can stand in the table:
// Edit<EditExisting::No> and Edit<EditExisting::Yes> serve two keys.
template <EditExisting existing>
void Edit() {
    EditTextFile(existing);
}

// The direction is bound at compile time, as in Edit. There is no mode check here; both table
// entries that use it carry IsPacket.
template <AsciiTransfer direction>
void Transfer() {
    TransferAsciiFile(direction);
}

// Lets several keys share ModeAction, each with its own code in the table, without a wrapper
// written out for each.
template <ModeActionCode code>
void Act() {
    ModeAction(code);
}

// The arrow keys' form of StepSpeed. The left, right and up arrows differ only in the step given
// here.
template <SpeedStep step>
void Step() {
    StepSpeed(step);
}

// Blanking the window does not touch the receive position kept in Windows, so that is set back to
// the top left corner as well. Left alone, it would still point to where the erased text had
// ended.
void ClearReceiveScreen() {
    SavedCursor saved;
    Blank(ReceiveWindow);
    Windows.RxCursorX = ReceiveWindow.left;
    Windows.RxCursorY = ReceiveWindow.top;
}

void SwitchPort() {
    // Worked out before the switch, so the message below names the port that was asked for,
    // whether or not the switch succeeds.
    Port other = Serial.ActivePort == Port::Com1 ? Port::Com2 : Port::Com1;
    bool available = SwitchActivePort(other);
    // The longest text, "\r\nCOM2 not available\r\n", is 22 characters and a terminating NUL, so
    // it fits.
    char line[32];
    std::snprintf(line, sizeof line, "\r\nCOM%d%s\r\n", Number(other),
                  available ? "" : " not available");
    // The switch's own echo; only a port that is not there is a notice to keep.
    if (available)
        WriteInWindow(line);
    else
        ShowNotice(line);
}

// Affects the screen only: PlainKey sends the character to the TNC before it looks at this flag.
// The table's option pointer refers to the same flag, so the help screen shows the new state the
// next time it is drawn.
void ToggleLocalEcho() {
    Loop.LocalEcho = !Loop.LocalEcho;
}

// Sends the directive whatever the mode is; the restriction to CW lies in the table entry's
// appliesIn, as it does for UnlockCwSpeed. A call from elsewhere would have to test the mode
// itself.
void LockCwSpeed() {
    SendToActivePort(TncDirective(Directive::LockSpeed));
}
void UnlockCwSpeed() {
    SendToActivePort(TncDirective(Directive::UnlockSpeed));
}

// NAVTEX only receives: there is no QSO to log.
bool Logs(Mode mode) {
    // A mode without a log mode gives an empty optional, and then the key that logs a QSO does
    // nothing.
    return LogModeOf(mode).has_value();
}

// The band the entry ends with stays in TMARK.DEV for the next start.
void LogQso() {
    // A copy, not a reference: the entry may change StationLog.Band, and the comparison below
    // needs the band from before.
    Text<5> band = StationLog.Band;
    OpenLogEntry();
    // An unchanged band ends here, so TMARK.DEV is rewritten only when there is something new to
    // keep. Going from 20m to 40m passes on and writes BAND=40m; a band that was cleared passes
    // too, and KeepBand then takes the line out.
    if (StationLog.Band.view() == band.view()) return;
    int error = 0;
    if (KeepBand(StationLog.Band, error)) return;
    char line[120];
    // NotARegularFile is the program's own value, not a system error number, so it gets its own
    // words here instead of going through FileErrorReason. A reason too long for the buffer is cut
    // by snprintf.
    std::snprintf(line, sizeof line, "\r\n%s not written: %s\r\n", DeviceFileName,
                  error == NotARegularFile ? "not a regular file" : FileErrorReason(error));
    WriteInWindow(line);
}

// Reads the active port when the key is pressed, so after a port switch the dialog opens for the
// new one.
void OpenPortDialog() {
    PortDialog(Serial.ActivePort);
}

// Only raises a flag: the key's action returns through DispatchKey as usual, and nothing is closed
// or written from here.
void Quit() {
    Loop.QuitRequested = true;
}

// Each entry needs either action or numbered, as the dispatcher calls one of them unchecked. Keep
// the array size equal to the number of entries: a larger one compiles but leaves entries without
// an action. A legend with an option ends in a blank, because the help screen appends the state:
// "Local Echo " becomes "Local Echo OFF" while echo is on. The option is a pointer, so the state
// is read at drawing time. Places are column, then row.
constexpr std::array<KeyBinding, 50> Bindings = {{
    {.key = Scan::F1, .legend = "<F1> - Help", .place = {3, 2}, .action = HelpScreen},
    {.key = Scan::F2, .legend = "<F2> - Select Mode", .place = {3, 3}, .action = ModeMenu},
    {.key = Scan::F3, .legend = "<F3> - Send Brag Msg", .place = {3, 4}, .action = SendBrag},
    {.key = Scan::F4, .legend = "<F4> - Send Calls", .place = {3, 5}, .action = SendCalls},
    {.key = Scan::F5, .legend = "<F5> - Enter Call", .place = {28, 2}, .action = EnterCall},
    {.key = Scan::F6, .legend = "<F6> - Call CQ", .place = {28, 3}, .action = CallCq},
    {.key = Scan::F7,
     .legend = "<F7> - Invert (Mark/Space)",
     .place = {28, 4},
     .appliesIn = HasTones,
     .action = InvertMarkAndSpace},
    {.key = Scan::F8,
     .legend = "<F8> - Receive Mode",
     .place = {28, 5},
     .action = Act<ModeActionCode::Receive>},
    {.key = Scan::F9,
     .legend = "<F9> - Delay Receive",
     .place = {56, 2},
     .action = Act<ModeActionCode::DelayReceive>},
    {.key = Scan::F10,
     .legend = "<F10> - Transmit Mode",
     .place = {56, 3},
     .action = Act<ModeActionCode::Transmit>},
    {.key = Scan::CtrlF1,
     .legend = "<Ctl><F1> Make Txt File",
     .place = {3, 7},
     .action = Edit<EditExisting::No>},
    {.key = Scan::CtrlF2,
     .legend = "<Ctl><F2> Edit Txt File",
     .place = {3, 8},
     .action = Edit<EditExisting::Yes>},
    {.key = Scan::CtrlF3,
     .legend = "<Ctl><F3> Send Text File",
     .place = {3, 9},
     .action = SendTextFile},
    {.key = Scan::CtrlF4,
     .legend = "<Ctl><F4> Mail Capt ",
     .place = {30, 7},
     .option = &Files.MailCapture,
     .action = ToggleMailCapture},
    {.key = Scan::CtrlF5,
     .legend = "<Ctl><F5> D/L ASCII File",
     .place = {30, 8},
     .appliesIn = IsPacket,
     .action = Transfer<AsciiTransfer::Download>},
    {.key = Scan::CtrlF6,
     .legend = "<Ctl><F6> U/L ASCII File",
     .place = {30, 9},
     .appliesIn = IsPacket,
     .action = Transfer<AsciiTransfer::Upload>},
    {.key = Scan::CtrlF7, .legend = "<Ctl><F7> Send Script", .place = {56, 7}, .action = RunScript},
    {.key = Scan::CtrlF8,
     .legend = "<Ctl><F8> Clr Rcv Scrn",
     .place = {56, 8},
     .action = ClearReceiveScreen},
    {.key = Scan::CtrlF10,
     .legend = "<Ctl><F10> Drop to DOS",
     .place = {56, 9},
     .action = RunShell},
    {.key = Scan::AltA,
     .legend = "<Alt><A> Auto Capture ",
     .place = {3, 11},
     .option = &Files.AutoCapture,
     .appliesIn = IsPacket,
     .action = ToggleAutoCapture},
    {.key = Scan::AltB,
     .legend = "<Alt><B> Beacon ",
     .place = {3, 12},
     .option = &Tnc.BeaconOn,
     .appliesIn = IsPacket,
     .action = ToggleBeacon},
    {.key = Scan::AltC, .legend = "<Alt><C> COM Port", .place = {3, 13}, .action = SwitchPort},
    {.key = Scan::AltD,
     .legend = "<Alt><D> DX Flag ",
     .place = {3, 14},
     .option = &Tnc.DxFlag,
     .action = ToggleDxFlag},
    {.key = Scan::AltE,
     .legend = "<Alt><E> Local Echo ",
     .place = {3, 15},
     .option = &Loop.LocalEcho,
     .action = ToggleLocalEcho},
    {.key = Scan::AltF,
     .legend = "<Alt><F> Force Command",
     .place = {3, 16},
     .action = ForceCommandMode},
    {.key = Scan::AltG,
     .legend = "<Alt><G> Load Msg File",
     .place = {3, 17},
     .action = LoadMessageFile},
    {.key = Scan::AltH,
     .legend = "<Alt><H> Heard List",
     .place = {3, 18},
     .appliesIn = IsPacket,
     .action = ShowHeardList},
    {.key = Scan::AltI,
     .legend = "<Alt><I> Initialize KAM",
     .place = {3, 19},
     .action = Act<ModeActionCode::VhfPacket>},
    {.key = Scan::AltJ,
     .legend = "<Alt><J> Low Tone ",
     .place = {30, 11},
     .option = &Tnc.LowTone,
     .appliesIn = HasTones,
     .action = ToggleLowTone},
    {.key = Scan::AltK,
     .legend = "<Alt><K> Edit Msg File",
     .place = {30, 12},
     .action = EditMessageFile},
    {.key = Scan::AltL,
     .legend = "<Alt><L> Lock on CW",
     .place = {30, 13},
     .appliesIn = IsCw,
     .action = LockCwSpeed},
    {.key = Scan::AltM,
     .legend = "<Alt><M> Make Msg File",
     .place = {30, 14},
     .action = MakeMessageFile},
    {.key = Scan::AltN,
     .legend = "<Alt><N> Reset S/N",
     .place = {30, 15},
     .action = ResetSerialNumber},
    {.key = Scan::AltO,
     .legend = "<Alt><O> RTTY USOS ",
     .place = {30, 16},
     .option = &Tnc.Usos,
     .appliesIn = IsRtty,
     .action = ToggleUnshiftOnSpace},
    {.key = Scan::AltP,
     .legend = "<Alt><P> Printer ",
     .place = {30, 17},
     .option = &Files.PrinterEcho,
     .action = TogglePrinterEcho},
    {.key = Scan::AltR,
     .legend = "<Alt><R> Receive Mode",
     .place = {30, 18},
     .appliesIn = IsPacket,
     .action = MonitorMenu},
    {.key = Scan::AltS,
     .legend = "<Alt><S> Port Parameters",
     .place = {30, 19},
     .action = OpenPortDialog},
    {.key = Scan::AltT,
     .legend = "<Alt><T> Time Stamp ",
     .place = {54, 11},
     .option = &Tnc.TimeStamp,
     .appliesIn = IsPacket,
     .action = ToggleTimeStamp},
    {.key = Scan::AltU,
     .legend = "<Alt><U> Unlock CW Speed",
     .place = {54, 12},
     .appliesIn = IsCw,
     .action = UnlockCwSpeed},
    {.key = Scan::AltF1,
     .legend = "<Alt><F1> Disk Capture ",
     .place = {54, 13},
     .option = &Files.CaptureOpen,
     .action = ToggleCapture},
    {.key = Scan::AltF4,
     .legend = "<Alt><F4> Make First Call",
     .place = {54, 14},
     .action = MakeFirstCall},
    {.key = Scan::Alt1,
     .lastKey = Scan::Alt9,
     .legend = "<Alt><n> Send Message n",
     .place = {54, 15},
     .numbered = SendMessage},
    {.key = Scan::AltX, .legend = "<Alt><X> Exit Program", .place = {54, 16}, .action = Quit},
    {.key = Scan::AltW,
     .legend = "<Alt><W> Log QSO",
     .place = {54, 17},
     .appliesIn = Logs,
     .action = LogQso},
    {.key = Scan::AltQ,
     .legend = "<Alt><Q> Worked Before",
     .place = {54, 18},
     .action = ShowWorkedList},
    {.key = Scan::PgUp,
     .legend = "<PgUp> Screen Review",
     .place = {30, 22},
     .action = ScreenReview},
    {.key = Scan::Right,
     .legend = "<->> Increment Baud/Speed",
     .place = {28, 21},
     .action = Step<SpeedStep::Faster>},
    {.key = Scan::Left,
     .legend = "<<-> Decrement Baud/Speed",
     .place = {54, 21},
     .action = Step<SpeedStep::Slower>},
    {.key = Scan::Up,
     .legend = "<Up Arrow> Change Shift",
     .place = {2, 21},
     .action = Step<SpeedStep::Shift>},
    // End hands the link over; the help screen does not list it.
    {.key = Scan::End, .action = SendOver},
}};

// An entry without a lastKey stands for a single key. With one, it covers both ends and all
// between, as Alt1 to Alt9 do; the dispatcher then passes the key's position counted from 1, so
// the third key of the range gives 2 + 1 = 3.
bool Covers(const KeyBinding& binding, uint8_t scanCode) {
    if (binding.lastKey == Scan::Code{}) return scanCode == binding.key;
    return scanCode >= binding.key && scanCode <= binding.lastKey;
}

}  // namespace

// A view of the static table, not a copy; it stays valid for the whole run.
std::span<const KeyBinding> KeyTable() {
    return Bindings;
}

// The first match wins, so an entry whose key also lies in an earlier entry's range would never be
// reached. The mode plays no part here: a key bound for another mode is still found, and the
// caller tests appliesIn.
const KeyBinding* BindingOf(uint8_t scanCode) {
    for (const KeyBinding& binding : Bindings)
        if (Covers(binding, scanCode)) return &binding;
    // Null tells DispatchExtendedKey that the key is unbound, and it then sends the scan code to
    // the TNC.
    return nullptr;
}
