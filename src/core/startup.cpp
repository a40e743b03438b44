// src/core/startup.cpp — the program from its first step to its last
#include "core/startup.h"

#include <cstdio>

#include "aids/aid_state.h"
#include "aids/message_files.h"
#include "base/file_check.h"
#include "base/history.h"
#include "base/screen_layout.h"
#include "base/startup_notices.h"
#include "base/station.h"
#include "base/status_view.h"
#include "base/text_windows.h"
#include "base/window_state.h"
#include "core/configuration.h"
#include "core/device_file.h"
#include "core/exit_files.h"
#include "core/main_loop.h"
#include "core/screen_frame.h"
#include "core/terminal_state.h"
#include "editor/editor.h"
#include "editor/key_reader.h"
#include "editor/line_field.h"
#include "files/capture.h"
#include "files/file_state.h"
#include "files/mail.h"
#include "host/files/file_error.h"
#include "host/files/text_file.h"
#include "host/host.h"
#include "host/idle.h"
#include "host/keyboard.h"
#include "host/port.h"
#include "log/station_log.h"
#include "radio/radio.h"
#include "screen/console.h"
#include "screen/saved_cursor.h"
#include "screen/window_kit.h"
#include "serial/com_driver.h"
#include "serial/com_port.h"
#include "serial/command_channel.h"
#include "serial/serial_state.h"
#include "text/kam_texts.h"
#include "text/text_pieces.h"
#include "tnc/mode.h"
#include "tnc/modes.h"

namespace {

// The lines of the title screen, and of the window that says the configuration file is missing.
constexpr Window TitleName = RowField(4, 33, Inside(TitleBox).right);
constexpr Window TitleVersion = RowField(5, 35, Inside(TitleBox).right);
constexpr Window TitleContinue = RowField(21, 11, Inside(TitleBox).right);
constexpr Window MissingFileLine = RowField(14, 25, Inside(MissingFileBox).right);
constexpr Window MissingFileContinue = RowField(16, 20, Inside(MissingFileBox).right);
constexpr Window MissingFileHint = RowField(18, 25, Inside(MissingFileBox).right);

// A line longer than the window's row goes on over the next rows, scrolling the window and
// never onto the rule below it.
void ShowInReceiveWindow(std::string_view line) {
    SavedCursor saved;
    SetCursor(Windows.RxCursorX, Windows.RxCursorY);
    KeepInWindow(TextWindow::Receive);
    ShowNotice(line);
    WriteInWindow("\r\n");
}

void ShowNotices() {
    for (int i = 0; i < StartupNoticeCount(); ++i) ShowInReceiveWindow(StartupNotice(i));
    ForgetStartupNotices();  // each is shown once
}

// The file is missing: say so, and how to make one, wait for a key (left unread) and end
// without touching a port.
void ReportMissingConfiguration() {
    OpenWindow(MissingFileBox, Windows.WindowFore, Windows.WindowBack, FrameDouble);
    SetCursor(MissingFileLine);
    ConsoleWrite("The TMARK.SYS File Can NOT Be FOUND");
    SetCursor(MissingFileContinue);
    ConsoleWrite("Press Any Key to Continue");
    SetCursor(MissingFileHint);
    ConsoleWrite("Run tidemark --setup to make one");
    WaitForKey();
    CloseWindow();
    ClearScreen();
}

void BringUpTnc(TextFile& file, const TncDateTime& start) {
    FlushReceive();
    SendToActivePort("MONITOR OFF\r");
    Delay(500);
    SendToActivePort(TncDirective(Directive::Leave).Prefix());
    SendToActivePort(TncDirective(Directive::Leave).Letter());
    Delay(200);
    SendToActivePort("\r");
    WaitForPrompt();

    Text<80> line;
    line = "MYCALL ";
    line.append(Station.MyCall);
    line.push('\r');
    SendToActivePort(line);
    line = "MYS ";
    line.append(Station.MySelcal);
    line.push('\r');
    SendToActivePort(line);
    line = "DA ";
    line.append(start.TncDate);
    line.append(start.TncTime);
    line.push('\r');
    SendToActivePort(line);
    SendToActivePort("HE ON\r");

    // Every further line of the file is an initialisation command, however many there are;
    // a long file keeps the screen going and a signal answered between its lines.
    while (ReadTextLine(file, line)) {
        WriteLineInWindow(line);
        SendToActivePort(line);
        SendToActivePort("\r");
        WhileWaiting();
    }
}

void StartUp() {
    ChooseColours();
    if (!Windows.SkipTitle) TitleScreen();
    ClearScreen();
    DrawScreenFrame();
    ShowStatusLine();
    ClearMessageSlots();
    SetCursor(TransmitWindow);
    DrawClock();
}

// While the program waits (for the transmitter, the prompt, a pause) the clock runs on, unless
// a window covers the screen's frame, and the radio is asked and listened to: its frequency
// and its coming and going show as they do in the main loop.
void ClockWhileWaiting() {
    if (OpenWindowCount() == 0) DrawClock();
    ServiceRadio();
}

// The files first, while the screen can still say what failed; a TMARK.SYS left without ends
// the program by the file error rule once the TNC has had its exit lines.
void ShutDownSequence() {
    ConfigFault fault = CloseExitFiles();
    for (int line = 1; line <= ReviewLines; ++line) RxHistory.ReviewBuffer[line].clear();
    BeginExitSends();
    ModeAction(ModeActionCode::VhfPacket, /*shuttingDown=*/true);
    EndExitSends();
    SetWaitRoutine(nullptr);
    CloseRadio();
    ClearScreen();
    if (fault) FileError(fault.DosError, ConfigFileName, fault.SystemError);
}

}  // namespace

void ReadParameters(int count, const char* const* parameters) {
    for (int i = 0; i < count; ++i) {
        Text<255> p = UpperCase(parameters[i]);
        if (p == "M" || p == "MN" || p == "NM") Windows.Monochrome = true;
        if (p == "N" || p == "MN" || p == "NM") Windows.SkipTitle = true;
    }
}

void ChooseColours() {
    if (Windows.Monochrome) {
        Windows.WindowFore = 15;
        Windows.WindowBack = 0;
        Windows.HelpFore = 0;
        Windows.HelpBack = 7;
    }
    TextBackground(Windows.WindowBack);
}

TncDateTime DateTimeTexts() {
    LocalTime t = TheClock().Now();
    TncDateTime start;
    char chars[16];
    std::snprintf(chars, sizeof chars, "%02d%02d%02d", t.Year % 100, t.Month, t.Day);
    start.TncDate = chars;
    std::snprintf(chars, sizeof chars, "%02d%02d%02d", t.Hour, t.Minute, t.Second);
    start.TncTime = chars;
    return start;
}

void TitleScreen() {
    OpenWindow(TitleBox, Windows.WindowFore, Windows.WindowBack, FrameDouble);
    SetCursor(TitleName);
    ConsoleWrite("T I D E M A R K");
    SetCursor(TitleVersion);
    ConsoleWrite("Version 1.1");
    SetCursor(TitleContinue);
    ConsoleWrite("Press Any Key to Continue or <E> to Access TIDEMARK Editor");
    WaitForKey();
    CloseWindow();
    ClearScreen();
    uint8_t key = ReadWholeKey().Char;
    Station.DataDrive.clear();
    if (key == 'E' || key == 'e') EditTextFile(EditExisting::Yes, EditorFromTitle::Yes);
}

void StartParts() {
    ResetTerminalState();
    InitWindowKit();
    InitKeyReader();
    InitLineField();
}

void TakeSerialLines() {
    OpenHostLines();
    ResetComPorts();  // on the lines just opened
    CountPorts();
}

void OpenPorts() {
    InstallComExitHandler();
    if (Serial.PortCount == 0)
        ConsoleWriteLine("Error!  No serial ports installed in this computer");
    for (Port port : AllPorts) {
        if (Number(port) > Serial.PortCount) break;
        const PortSetting& s = Serial.PortSettings[port];
        ComOpen(port, s.BaudCode, s.ParityCode, s.StopBits, s.DataBits);
        InstallComIsr(port);
    }
}

bool StartProgram(int parameterCount, const char* const* parameters) {
    StartParts();
    OpenPrinterChannel();
    ClearScreen();
    TncDateTime start = DateTimeTexts();
    ReadParameters(parameterCount, parameters);
    StartUp();
    SetWaitRoutine(ClockWhileWaiting);

    // The devices are opened only once TMARK.SYS is found and can be read: a missing file, a
    // directory or a FIFO under its name ends the program without touching a port.
    if (CheckFile(ConfigFileName) == FileCheck::Missing) {
        ReportMissingConfiguration();
        return false;
    }
    TextFile file;
    OpenText(file, ConfigFileName, FileMode::Read);
    Configuration config = ReadConfiguration(file);
    UseConfiguration(config);
    LoadStationLog(ReadKeptBand());
    TakeSerialLines();
    // The file's notices after those of the devices it led to.
    for (int i = 0; i < config.Noticed; ++i) AddStartupNotice(config.Notices[i]);
    ShowNotices();
    OpenPorts();

    BringUpTnc(file, start);
    CloseText(file);
    ModeAction(ModeActionCode::VhfPacket);
    SendToActivePort("MONITOR ON\r");
    SetCursor(Windows.RxCursorX, Windows.RxCursorY);
    return true;
}

void ShutDownProgram() {
    ShutDownSequence();
}

int ProgramMain(int parameterCount, const char* const* parameters) {
    if (!StartProgram(parameterCount, parameters)) return 0;
    MainLoop(Loop.LocalEcho);
    ShutDownProgram();
    return 0;
}
