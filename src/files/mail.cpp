// src/files/mail.cpp — mail capture
#include "files/mail.h"

#include <cstdio>
#include <string_view>

#include "base/clock_text.h"
#include "base/history.h"
#include "base/screen_layout.h"
#include "base/station.h"
#include "base/status_view.h"
#include "base/text_windows.h"
#include "base/window_state.h"
#include "files/file_dialog.h"
#include "files/file_state.h"
#include "files/reply_wait.h"
#include "host/files/dos_names.h"
#include "host/files/text_file.h"
#include "host/idle.h"
#include "screen/console.h"
#include "screen/saved_cursor.h"
#include "screen/window_kit.h"
#include "serial/command_channel.h"
#include "text/control_chars.h"
#include "text/kam_texts.h"
#include "tnc/modes.h"
#include "tnc/packet_options.h"
#include "tnc/tnc_state.h"

namespace {

constexpr const char* CounterFileName = "MESSAGE.SYS";
// The word that stands out, in reverse, in the message field's "[MAIL CAPTURE ON]".
constexpr Window MailWord = RowField(MsgField.top, MsgField.left + 1, MsgField.left + 4);

TextFile mailFile;
// A file of this pick-up failed: it ends the mail capture instead of arming it again, so that
// a full disk does not bring a connect to the mailbox at every notice.
bool mailFailed = false;
// Who takes the mailbox station as the other station.
void (*mailStationFollower)(std::string_view call) = nullptr;

bool MailFault(const TextFile& file) {
    mailFailed = true;
    ReportFileFault("Mail capture stopped", file);
    return false;
}

// A mail file that takes no more is closed at once with what it holds; the pick-up goes on
// to its goodbye, so that the link ends as it should.
void WriteMail(std::string_view text) {
    if (!Files.MailFileOpen || WriteText(mailFile, text)) return;
    Files.MailFileOpen = false;
    CloseText(mailFile);
    MailFault(mailFile);
}

void WriteDateAndTime() {
    WriteMail(DateText());
    WriteMail(" ");
    WriteMail(TimeText());
}

bool IsCallCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

// The station of a monitored header: the text before its first ">", without what stands in
// front of the call (blanks, a time stamp, control characters), and ending where the
// call-sign characters end. Received text never becomes more than a call on the connect line.
Text<40> HeaderCall(std::string_view line) {
    std::string_view call = line.substr(0, line.find('>'));
    while (!call.empty() && call.front() <= '@') call.remove_prefix(1);
    std::size_t end = 0;
    while (end < call.size() && IsCallCharacter(call[end])) ++end;
    return call.substr(0, end);
}

void ShowCallField() {
    Text<CallField.width()> field = Files.MailStation;
    field.append("         ");
    SavedCursor saved;
    SetCursor(CallField);
    ConsoleWrite(field);
}

void TakeMailStation(Text<80>& line) {
    if (line.contains(CommandPrompt)) line = line.view().substr(line.view().find(':') + 1);
    Files.MailStation = HeaderCall(line);
    if (mailStationFollower) mailStationFollower(Files.MailStation);
    ShowCallField();
    // A header that leaves no call names no station to pick mail up from.
    Files.MailStationSeen = !Files.MailStation.empty();
}

// The echo of the connect line in the transmit window; the cursor comes back where it was.
void EchoConnect() {
    SavedCursor saved;
    SetCursor(Windows.TxCursorX, Windows.TxCursorY);
    WriteInWindow("C");
    WriteLineInWindow(Files.MailStation);
}

void WriteFailedPickUp() {
    WriteMail("\r\r\n");
    WriteMail("UNABLE TO CAPTURE MAIL FROM: ");
    WriteMail(Files.MailStation);
    WriteMail("\r\n");
    WriteMail("\r\r\n");
}

void WriteMailHeader() {
    WriteMail("\r");
    WriteMail("MESSAGE CAPTURE OPEN: ");
    WriteDateAndTime();
    WriteMail("\r\n");
    WriteMail("\r");
    WriteMail(Files.MailStation);
    WriteMail(":");
    WriteDateAndTime();
    WriteMail("\r");
}

// The prompt is the line's text up to and including its first ">".
void TakeMailPrompt() {
    std::string_view line = RxHistory.ReviewBuffer[RxHistory.ReviewLine];
    std::size_t end = line.find('>');
    Files.MailPrompt = end == std::string_view::npos ? line : line.substr(0, end + 1);
}

void Rearm() {
    Files.MailCapture = true;
    Files.MailStationSeen = false;
    Files.MailStation.clear();
    if (mailStationFollower) mailStationFollower(Files.MailStation);
    SetMonitorFilter('2');
    if (mailFailed) {
        Files.MailCapture = false;
        ShowMsgField();
        return;
    }
    SavedCursor saved;
    WriteAt(MsgField.left, MsgField.top, Windows.WindowFore, Windows.WindowBack, "[");
    WriteAt(MailWord.left, MailWord.top, Windows.WindowBack, Windows.WindowFore, "MAIL");
    WriteAt(MailWord.right + 1, MsgField.top, Windows.WindowFore, Windows.WindowBack,
            " CAPTURE ON]");
}

// The counter file's first line as a decimal number, blanks in front skipped; anything else
// counts as 0. False when the file cannot be read.
bool ReadCounter(int& n) {
    TextFile counter;
    Text<80> line;
    if (TryOpenText(counter, CounterFileName, FileMode::Read)) ReadTextLine(counter, line);
    if (!CloseText(counter)) return MailFault(counter);
    std::string_view digits = line;
    while (!digits.empty() && digits.front() == ' ') digits.remove_prefix(1);
    n = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') break;
        n = n * 10 + (c - '0');
        if (n > 32766) {
            n = 0;  // past what the counter holds
            break;
        }
    }
    return true;
}

bool WriteCounter(int n) {
    TextFile counter;
    char text[8];
    std::snprintf(text, sizeof text, "%d", n);
    if (TryOpenText(counter, CounterFileName, FileMode::Rewrite)) WriteText(counter, text);
    return CloseText(counter) || MailFault(counter);
}

// "MESSAGE." and the number with at least three digits: MESSAGE.001, MESSAGE.042, MESSAGE.1000.
Text<16> MailFileName(int n) {
    char name[16];
    std::snprintf(name, sizeof name, "MESSAGE.%03d", n);
    return name;
}

}  // namespace

void FollowMailStation(void (*follower)(std::string_view call)) {
    mailStationFollower = follower;
}

void ToggleMailCapture() {
    if (!IsPacketMode()) return;
    if (Tnc.BeaconFilter) Files.MailCapture = !Files.MailCapture;
    ShowMsgField();
}

void StartMailWatch() {
    Files.MailForMe = false;
}

void CheckMailNotice() {
    if (!Files.MailCapture || !Tnc.BeaconFilter) return;
    Text<80>& line = RxHistory.ReviewBuffer[RxHistory.ReviewLine];
    if (line.contains(">") && line.contains("/V")) TakeMailStation(line);
    if (!Files.MailStationSeen) return;
    if (!line.contains("Mail") && !line.contains("MAIL")) return;
    if (!Station.MyCall.empty() && line.contains(Station.MyCall)) {
        Files.MailForMe = true;
        RunMailCapture();
    } else {
        Files.MailForMe = false;
    }
}

void RunMailCapture() {
    mailFailed = false;
    ForceCommandMode();
    SendToActivePort("\r");
    Text<80> connect = "C ";
    connect.append(Files.MailStation);
    connect.push(CarriageReturn);
    SendToActivePort(connect);
    EchoConnect();

    if (WaitForText(ConnectedText) != WaitEnd::Found) {
        if (OpenMailFile()) {
            WriteFailedPickUp();
            CloseMailFile();
        }
        Rearm();
        Files.MailPrompt.clear();
        return;
    }
    WaitForText(">");
    TakeMailPrompt();
    Files.MailCapture = false;  // no new notice is acted on while this pick-up runs
    // Mail that has nowhere to go is not read: the pick-up says goodbye at once.
    if (!OpenMailFile()) return EndMailCapture();
    WriteMailHeader();
    Delay(1500);
    Text<80> read = Station.MailReadCommand;
    read.push(CarriageReturn);
    SendToActivePort(read);
    WaitForText(Files.MailPrompt);
    EndMailCapture();
}

void EndMailCapture() {
    Files.MailStationSeen = false;
    SendToActivePort("B\r");
    WaitForText(DisconnectedText);
    Delay(3000);
    ModeAction(ModeActionCode::Receive);
    CloseMailFile();
    Rearm();
}

bool OpenMailFile() {
    if (Files.MailFileOpen) return true;
    int n = 0;
    if (FileExists(CounterFileName) && !ReadCounter(n)) return false;
    ++n;
    // An existing mail file is never overwritten: the next free number is taken instead.
    while (FileExists(MailFileName(n)) && n < 32767) ++n;
    Files.MailNumber = static_cast<int16_t>(n);
    if (!WriteCounter(n)) return false;
    if (!TryOpenText(mailFile, MailFileName(n), FileMode::Rewrite)) return MailFault(mailFile);
    WriteThrough(mailFile);
    Files.MailFileOpen = true;
    return true;
}

FileFault CloseMailFile() {
    if (!Files.MailFileOpen) return {};
    WriteMail("\r");
    WriteMail("MESSAGE CAPTURE CLOSED ");
    WriteDateAndTime();
    WriteMail("\r");
    // A closing line that did not fit has closed the file and reported it.
    if (Files.MailFileOpen) {
        Files.MailFileOpen = false;
        if (CloseText(mailFile)) return {};
        MailFault(mailFile);
    }
    return {mailFile.Name, mailFile.Error};
}

void WriteMailFile(char c) {
    if (Files.MailFileOpen) WriteMail(std::string_view(&c, 1));
}
