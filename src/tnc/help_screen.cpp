// src/tnc/help_screen.cpp — F1: the whole key list, with the state of every on/off option
#include <array>

#include "core/screen_layout.h"
#include "core/state.h"
#include "screen/console.h"
#include "screen/window_kit.h"
#include "tnc/menus.h"

namespace {

// An option line ends with what its key would switch to: "OFF" while the option is set,
// "ON " while it is clear.
struct HelpLine {
    // Where SetCursor goes before Text is written; lines that share a column value form one column
    // of the list.
    int Column, Row;
    // The text of a line with an Option ends in a blank, so that the state word written straight
    // after it stands apart.
    const char* Text;
    // Null for a line without a state word. A pointer to member lets the constant table name the
    // flag without holding its value, so the flag is read afresh each time the screen is drawn.
    bool TerminalState::*Option;
};

// In the order they are written.
constexpr std::array<HelpLine, 47> HelpLines = {{
    {3, 2, "<F1> - Help", nullptr},
    {3, 3, "<F2> - Select Mode", nullptr},
    {3, 4, "<F3> - Send Brag Msg", nullptr},
    {3, 5, "<F4> - Send Calls", nullptr},
    {28, 2, "<F5> - Enter Call", nullptr},
    {28, 3, "<F6> - Call CQ", nullptr},
    {28, 4, "<F7> - Invert (Mark/Space)", nullptr},
    {28, 5, "<F8> - Receive Mode", nullptr},
    {56, 2, "<F9> - Delay Receive", nullptr},
    {56, 3, "<F10> - Transmit Mode", nullptr},
    {3, 7, "<Ctl><F1> Make Txt File", nullptr},
    {3, 8, "<Ctl><F2> Edit Txt File", nullptr},
    {3, 9, "<Ctl><F3> Send Text File", nullptr},
    {30, 7, "<Ctl><F4> Mail Capt ", &TerminalState::MailCapture},
    {30, 8, "<Ctl><F5> D/L ASCII File", nullptr},
    {30, 9, "<Ctl><F6> U/L ASCII File", nullptr},
    {56, 7, "<Ctl><F7> Send Script", nullptr},
    {56, 8, "<Ctl><F8> Clr Rcv Scrn", nullptr},
    {56, 9, "<Ctl><F10> Drop to DOS", nullptr},
    {3, 11, "<Alt><A> Auto Capture ", &TerminalState::AutoCapture},
    {3, 12, "<Alt><B> Beacon ", &TerminalState::BeaconOn},
    {3, 13, "<Alt><C> COM Port", nullptr},
    {3, 14, "<Alt><D> DX Flag ", &TerminalState::DxFlag},
    {3, 15, "<Alt><E> Local Echo ", &TerminalState::LocalEcho},
    {3, 16, "<Alt><F> Force Command", nullptr},
    {3, 17, "<Alt><G> Load Msg File", nullptr},
    {3, 18, "<Alt><H> Heard List", nullptr},
    {3, 19, "<Alt><I> Initialize KAM", nullptr},
    {30, 11, "<Alt><J> Low Tone ", &TerminalState::LowTone},
    {30, 12, "<Alt><K> Edit Msg File", nullptr},
    {30, 13, "<Alt><L> Lock on CW", nullptr},
    {30, 14, "<Alt><M> Make Msg File", nullptr},
    {30, 15, "<Alt><N> Reset S/N", nullptr},
    {30, 16, "<Alt><O> RTTY USOS ", &TerminalState::Usos},
    {30, 17, "<Alt><P> Printer ", &TerminalState::PrinterEcho},
    {30, 18, "<Alt><R> Receive Mode", nullptr},
    {30, 19, "<Alt><S> Port Parameters", nullptr},
    {54, 11, "<Alt><T> Time Stamp ", &TerminalState::TimeStamp},
    {54, 12, "<Alt><U> Unlock CW Speed", nullptr},
    {54, 13, "<Alt><F1> Disk Capture ", &TerminalState::CaptureOpen},
    {54, 14, "<Alt><F4> Make First Call", nullptr},
    {54, 15, "<Alt><n> Send Message n", nullptr},
    {54, 16, "<Alt><X> Exit Program", nullptr},
    {30, 22, "<PgUp> Screen Review", nullptr},
    {28, 21, "<->> Increment Baud/Speed", nullptr},
    {54, 21, "<<-> Decrement Baud/Speed", nullptr},
    {2, 21, "<Up Arrow> Change Shift", nullptr},
}};

// A named object and not a literal, because ReadMenuKey takes a string view and the view needs an
// address to point at.
constexpr char Enter = 0x0D;

}  // namespace

// Draws the list over the whole screen and holds the program here until Enter is pressed. The
// cursor position goes through two fields of State, so nothing called in between may store another
// position there.
void HelpScreen() {
    // Must come before the window and the writing below, which move the cursor.
    GetCursor(State.SavedCursorX, State.SavedCursorY);
    OpenWindow(WholeScreen, State.HelpFore, State.HelpBack, FrameDouble);
    TextColor(State.HelpFore);
    TextBackground(State.HelpBack);
    for (const HelpLine& line : HelpLines) {
        SetCursor(line.Column, line.Row);
        ConsoleWrite(line.Text);
        // With AutoCapture set the line reads "<Alt><A> Auto Capture OFF". The blank in "ON "
        // makes both words three columns wide.
        if (line.Option) ConsoleWrite(State.*line.Option ? "OFF" : "ON ");
    }
    SetCursor(25, 24);
    ConsoleWrite("Press <ENTER> to Continue");
    // The length of 1 is given because Enter is a single char with no terminating zero. The
    // returned key is dropped, since only one can come back.
    ReadMenuKey(std::string_view(&Enter, 1));
    CloseWindow();
    // The colours in use before the call are not saved: the text colours become the window colours
    // from State, whatever the caller had set.
    TextColor(State.WindowFore);
    TextBackground(State.WindowBack);
    // Last, so that neither closing the window nor setting the colours can leave the cursor
    // elsewhere.
    SetCursor(State.SavedCursorX, State.SavedCursorY);
}
