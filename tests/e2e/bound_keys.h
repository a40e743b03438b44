// tests/e2e/bound_keys.h — every key the program binds, as tmux names it, and the modes it acts in
#pragma once

#include <array>
#include <string_view>

#include "host/scan_codes.h"

// The program's key table seen from outside: the keys in the order of the help screen, each with
// the name tmux's send-keys takes for it and the digits of the mode menu (F2) that choose the
// modes it acts in ("" for a key that acts in every mode), and whether it switches an on/off
// option. The unit suite holds it against the key table itself, so that a key bound, dropped
// or moved to other modes shows here too, and the hostile walk presses every key it lists.
struct BoundKey {
    Scan::Code scan;
    std::string_view tmuxName;
    std::string_view modeDigits;
    bool toggles = false;  // switches an option on or off: pressed twice, it is as it was
};

namespace BoundKeyModes {
constexpr std::string_view Every = "";
constexpr std::string_view Tones = "1234";  // RTTY, the two AMTOR modes, ASCII
constexpr std::string_view Rtty = "1";
constexpr std::string_view Cw = "5";
constexpr std::string_view Packet = "67";             // VHF and HF Packet
constexpr std::string_view Transmitting = "1234567";  // all but NAVTEX, which only receives
}  // namespace BoundKeyModes

constexpr auto BoundKeys = std::to_array<BoundKey>({
    {Scan::F1, "F1", BoundKeyModes::Every},
    {Scan::F2, "F2", BoundKeyModes::Every},
    {Scan::F3, "F3", BoundKeyModes::Every},
    {Scan::F4, "F4", BoundKeyModes::Every},
    {Scan::F5, "F5", BoundKeyModes::Every},
    {Scan::F6, "F6", BoundKeyModes::Every},
    {Scan::F7, "F7", BoundKeyModes::Tones},
    {Scan::F8, "F8", BoundKeyModes::Every},
    {Scan::F9, "F9", BoundKeyModes::Every},
    {Scan::F10, "F10", BoundKeyModes::Every},
    {Scan::CtrlF1, "C-F1", BoundKeyModes::Every},
    {Scan::CtrlF2, "C-F2", BoundKeyModes::Every},
    {Scan::CtrlF3, "C-F3", BoundKeyModes::Every},
    {Scan::CtrlF4, "C-F4", BoundKeyModes::Every, true},
    {Scan::CtrlF5, "C-F5", BoundKeyModes::Packet},
    {Scan::CtrlF6, "C-F6", BoundKeyModes::Packet},
    {Scan::CtrlF7, "C-F7", BoundKeyModes::Every},
    {Scan::CtrlF8, "C-F8", BoundKeyModes::Every},
    {Scan::CtrlF10, "C-F10", BoundKeyModes::Every},
    {Scan::AltA, "M-a", BoundKeyModes::Packet, true},
    {Scan::AltB, "M-b", BoundKeyModes::Packet, true},
    {Scan::AltC, "M-c", BoundKeyModes::Every},
    {Scan::AltD, "M-d", BoundKeyModes::Every, true},
    {Scan::AltE, "M-e", BoundKeyModes::Every, true},
    {Scan::AltF, "M-f", BoundKeyModes::Every},
    {Scan::AltG, "M-g", BoundKeyModes::Every},
    {Scan::AltH, "M-h", BoundKeyModes::Packet},
    {Scan::AltI, "M-i", BoundKeyModes::Every},
    {Scan::AltJ, "M-j", BoundKeyModes::Tones, true},
    {Scan::AltK, "M-k", BoundKeyModes::Every},
    {Scan::AltL, "M-l", BoundKeyModes::Cw},
    {Scan::AltM, "M-m", BoundKeyModes::Every},
    {Scan::AltN, "M-n", BoundKeyModes::Every},
    {Scan::AltO, "M-o", BoundKeyModes::Rtty, true},
    {Scan::AltP, "M-p", BoundKeyModes::Every, true},
    {Scan::AltR, "M-r", BoundKeyModes::Packet},
    {Scan::AltS, "M-s", BoundKeyModes::Every},
    {Scan::AltT, "M-t", BoundKeyModes::Packet, true},
    {Scan::AltU, "M-u", BoundKeyModes::Cw},
    {Scan::AltF1, "M-F1", BoundKeyModes::Every, true},
    {Scan::AltF4, "M-F4", BoundKeyModes::Every},
    {Scan::Alt1, "M-1", BoundKeyModes::Every},
    {Scan::Alt2, "M-2", BoundKeyModes::Every},
    {Scan::Alt3, "M-3", BoundKeyModes::Every},
    {Scan::Alt4, "M-4", BoundKeyModes::Every},
    {Scan::Alt5, "M-5", BoundKeyModes::Every},
    {Scan::Alt6, "M-6", BoundKeyModes::Every},
    {Scan::Alt7, "M-7", BoundKeyModes::Every},
    {Scan::Alt8, "M-8", BoundKeyModes::Every},
    {Scan::Alt9, "M-9", BoundKeyModes::Every},
    {Scan::AltX, "M-x", BoundKeyModes::Every},
    {Scan::AltW, "M-w", BoundKeyModes::Transmitting},
    {Scan::AltQ, "M-q", BoundKeyModes::Every},
    {Scan::PgUp, "PPage", BoundKeyModes::Every},
    {Scan::Right, "Right", BoundKeyModes::Every},
    {Scan::Left, "Left", BoundKeyModes::Every},
    {Scan::Up, "Up", BoundKeyModes::Every},
    {Scan::End, "End", BoundKeyModes::Every},
});
