// src/host/terminal/terminal_input.h — the keys and the mouse of the user's terminal, decoded
// from its input bytes
#pragma once

#include <atomic>
#include <climits>
#include <cstdint>

#include "host/keyboard.h"
#include "host/mouse.h"
#include "host/polled_input.h"
#include "host/terminal/key_decoder.h"
#include "host/terminal/terminal_output.h"

// The keyboard and the mouse of the terminal, and its key bytes for the idle wait (none to poll
// while the key queue is full). The mouse is reported only while the key reader waits for a
// key, so that the rest of the time the user's terminal keeps its own text selection; reports
// still on the way when they were switched off are dropped.
class TerminalInput : public Keyboard, public Mouse, public PolledInput {
public:
    explicit TerminalInput(TerminalOutput& output) : output_(output) {}

    // Reads the keys from fd, the terminal taken; term: the terminal's type, for what it is
    // asked to send.
    void Start(int fd, const char* term);

    bool KeyPressed() override;
    Key ReadKey() override;

    bool Present() override;
    void Report(bool on) override;
    void ReportClicks() override;
    bool Take(MouseReport& r) override;

    int Fd() override;
    void Polled(bool readable, int64_t nowMicros) override;
    int64_t Deadline() override;

    // The modes the terminal was asked for (the mouse reports, the Meta key's Escape, the paste
    // marks) switched off while the terminal is given back for a shell or a stop (GiveBack), and
    // asked for again when it is taken back (TakeBack).
    void GiveBack();
    void TakeBack();
    void StopMouseReports();
    // The Meta key's setting and the paste marks given back, at the end.
    void GiveBackModes();
    // For a fatal signal, which may strike anywhere: each says whether its mode was on, and
    // counts it off from now. Async-signal-safe.
    bool MouseReportsWereOn() { return mouseReporting_.exchange(false); }
    bool MetaEscapeWasOn() { return metaEscapeOn_.exchange(false); }
    bool BracketedPasteWasOn() { return bracketedPasteOn_.exchange(false); }

    // Every movement where the terminal has it, else buttons and drags; SGR coordinates.
    static constexpr char MouseOn[] = "\033[?1000h\033[?1002h\033[?1003h\033[?1006h";
    static constexpr char ClicksOn[] = "\033[?1000h\033[?1006h";
    static constexpr char MouseOff[] = "\033[?1006l\033[?1003l\033[?1002l\033[?1000l";
    static constexpr char MetaEscapeBack[] = "\033[?1036r";
    static constexpr char BracketedPasteOn[] = "\033[?2004h";
    static constexpr char BracketedPasteOff[] = "\033[?2004l";

private:
    void ReadTerminal(int64_t now);
    void StartReports(bool clicksOnly);
    void AskForMetaEscape();
    void AskForBracketedPaste();

    TerminalOutput& output_;
    int fd_ = -1;
    bool gone_ = false;  // the terminal hung up: nothing more will come
    KeyDecoder decoder_;
    int quietKeyChecks_ = 0;
    int64_t lastInputCheck_ = INT64_MIN / 2;
    std::atomic<bool> mouseReporting_{false};
    bool mouseClicksOnly_ = false;    // while reporting: the buttons only
    bool mouseWasReporting_ = false;  // switched off for the time the terminal is given back
    bool metaEscapeAsked_ = false;    // the terminal is one to ask (TERM names an xterm)
    std::atomic<bool> metaEscapeOn_{false};
    bool bracketedPasteAsked_ = false;  // the terminal is one that marks a paste when asked
    std::atomic<bool> bracketedPasteOn_{false};
};
