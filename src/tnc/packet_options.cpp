// src/tnc/packet_options.cpp — packet station options: the monitor filter, beacon, time stamp
#include "tnc/packet_options.h"

#include <array>
#include <string_view>

#include "base/screen_layout.h"
#include "base/station.h"
#include "base/status_view.h"
#include "host/idle.h"
#include "serial/command_channel.h"
#include "tnc/command_lines.h"
#include "tnc/modes.h"
#include "tnc/tnc_notices.h"
#include "tnc/tnc_state.h"

namespace {

constexpr int FilterPauseMillis = 100;
// Time between the beacon text and the command that starts the beacon.
constexpr int BeaconTextMillis = 50;

// One choice of the monitor menu, with what it shows and what it sends.
struct MonitorFilter {
    char Choice;
    // MonitorChoice in modes.cpp turns this label back into the digit by comparing texts, so a
    // label changed here must be changed there too, or it falls back to '1'.
    const char* Label;
    std::array<std::string_view, 5> Commands;
    bool BeaconFilter;  // mail capture may run: the mailbox beacons are all that is shown
};

constexpr std::array<MonitorFilter, 4> Filters = {{
    {'1', "[Every]", {"MALL ON", "MBEACON ON", "MRESP ON", "MCON OFF", "MCOM ON"}, false},
    {'2', "[CQ/BE]", {"MALL OFF", "MBEACON ON", "MRESP OFF", "MCON OFF", "MCOM OFF"}, true},
    {'3', "[TRAFC]", {"MALL ON", "MBEACON ON", "MRESP OFF", "MCON OFF", "MCOM OFF"}, false},
    {'4', "[MYSLF]", {"MALL OFF", "MBEACON OFF", "MRESP OFF", "MCON ON", "MCOM OFF"}, false},
}};

}  // namespace

// Also called by ModeAction at the end of a packet set-up, to put the chosen filter back.
void SetMonitorFilter(char choice) {
    if (!IsPacketMode()) return;
    const MonitorFilter* filter = nullptr;
    for (const MonitorFilter& f : Filters)
        if (f.Choice == choice) filter = &f;
    // An unknown choice leaves the state, the screen and the TNC as they were.
    if (!filter) return;
    Tnc.BeaconFilter = false;
    Tnc.StatusTag = filter->Label;
    WriteStatusAt(StatusTagField, Tnc.StatusTag);
    Tnc.BeaconFilter = filter->BeaconFilter;
    // Kept apart from StatusTag, which is blanked in the other modes: after '3' the label
    // "[TRAFC]" survives a spell in RTTY and the next packet set-up sends filter '3' again.
    Tnc.MonitorLabel = Tnc.StatusTag;
    // The TNC is at its prompt after a set-up or a menu: no pause, no flush before the first.
    SendCommandLines(filter->Commands.data(), static_cast<int>(filter->Commands.size()),
                     FilterPauseMillis);
    // Comes after BeaconFilter has its new value, so followers that read it see the new filter.
    NoticeTnc(TncChange::MonitorFilter);
    ShowMsgField();
}

// The flag flips first and then picks the branch; outside packet it stays unchanged.
void ToggleBeacon() {
    if (!IsPacketMode()) return;
    Tnc.BeaconOn = !Tnc.BeaconOn;
    if (Tnc.BeaconOn) {
        // The text goes out before the beacon is started, so the first one carries the station's
        // current text.
        Text<90> line = "BTEXT ";
        line.append(Station.BeaconText);
        line.push('\r');
        SendToActivePort(line);
        Delay(BeaconTextMillis);
        SendToActivePort("BEACON Every 0/Every 10\r");
        WriteStatusAt(BeaconField, "[Beacon ON]");
    } else {
        SendToActivePort("BEACON Every 0/Every 0\r");
        // Blanks as wide as the label, to wipe it from the field.
        WriteStatusAt(BeaconField, "           ");
    }
}

// The flag flips first, so that the command matches it.
void ToggleTimeStamp() {
    if (!IsPacketMode()) return;
    Tnc.TimeStamp = !Tnc.TimeStamp;
    SendToActivePort(Tnc.TimeStamp ? "MS ON\r" : "MS OFF\r");
}
