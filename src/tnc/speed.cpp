// src/tnc/speed.cpp — stepping speed and shift
#include "tnc/speed.h"

#include <array>
#include <cstdio>

#include "base/screen_layout.h"
#include "serial/command_channel.h"
#include "text/kam_texts.h"
#include "tnc/tnc_state.h"

namespace {

// The KAM steps through the same tables with its Ctrl-C directives: the program's index stays
// in step with the TNC as long as every change goes through these keys or a mode set-up.
constexpr std::array<const char*, 10> Speeds = {"",     "45  ", "50  ", "57  ", "75  ",
                                                "100 ", "110 ", "150 ", "200 ", "300 "};
constexpr std::array<const char*, 5> Shifts = {"", "170  ", "425  ", "850  ", "MODEM"};
constexpr int SpeedSteps = 9, ShiftSteps = 4;
constexpr int SlowestCw = 5, FastestCw = 50;

// Steps by one; a step up past the last comes round to the first, a step down below the first
// to the last.
int16_t Stepped(int16_t index, int by, int first, int last) {
    int next = index + by;
    if (by > 0 && next > last) next = first;
    if (by < 0 && next < first) next = last;
    return static_cast<int16_t>(next);
}

// The AMTOR modes step one index for FEC and ARQ.
void StepShift() {
    const ModeTraits& mode = Traits(Tnc.ModeName);
    if (!mode.shiftStep) return;
    int16_t& step = Tnc.*mode.shiftStep;
    step = Stepped(step, 1, 1, ShiftSteps);
    FlushReceive();
    SendToActivePort(TncDirective(Directive::Shift));
    Text<5>& shift = Tnc.*mode.shift;
    shift = Shifts[step];
    Text<11> field = "Shift:";
    field.append(shift);
    WriteStatusAt(ShiftField, field);
}

void StepBaud(const ModeTraits& mode, int by) {
    int16_t& step = Tnc.*mode.speedStep;
    step = Stepped(step, by, 1, SpeedSteps);
    FlushReceive();
    SendToActivePort(SpeedDirective(step));
    Text<4>& speed = Tnc.*mode.speed;
    speed = Speeds[step];
    WriteStatusAt(SpeedField, speed);
    // The "[L]" of the low tones stands over the speed's fourth column, which is a blank.
    if (Tnc.LowTone) WriteStatusAt(LowToneField, "[L]");
}

// The KAM takes a CW speed only as a command: out of the mode, "CW n" at the prompt.
void StepCw(int by) {
    Tnc.CwWpm = Stepped(Tnc.CwWpm, by, SlowestCw, FastestCw);
    char digits[8];
    std::snprintf(digits, sizeof digits, "%d", Tnc.CwWpm);
    Tnc.CwSpeed = digits;
    SendToActivePort(TncDirective(Directive::Leave));
    WaitForPrompt();
    Text<8> line = "CW ";
    line.append(Tnc.CwSpeed);
    line.push('\r');
    SendToActivePort(line);
    Text<8> shown = Tnc.CwSpeed.size() == 1 ? " " : "";
    shown.append(Tnc.CwSpeed);
    shown.append("  ");
    Tnc.CwSpeed = shown;
    WriteStatusAt(SpeedField, Tnc.CwSpeed);
}

}  // namespace

void StepSpeed(SpeedStep step) {
    if (Tnc.TxRxState == TxRx::Transmit) return;
    if (step == SpeedStep::Shift) return StepShift();
    int by = step == SpeedStep::Faster ? 1 : -1;
    const ModeTraits& mode = Traits(Tnc.ModeName);
    if (mode.speedStep)
        StepBaud(mode, by);
    else if (Tnc.ModeName == Mode::Cw)
        StepCw(by);
}

void SetCwSpeed(int16_t wpm) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", wpm);
    Tnc.CwWpm = wpm;
    Tnc.CwSpeed = digits;
}
