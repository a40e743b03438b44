// src/tnc/tnc_notices.h — the changes of the TNC that the features above it follow
#pragma once

// What the TNC's part tells the features that keep state of their own about it.
enum class TncChange {
    Receive,         // switched to receive (F8): the auto-CQ ends, and in packet the link
    DelayedReceive,  // back to receive at the end of a transmission (F9)
    ModeChosen,      // a mode chosen from the mode menu, before it is set up
    MonitorFilter,   // a monitor filter set: Tnc.BeaconFilter says whether beacons show
};

// A feature registers its follower once, as it starts; every follower hears every change, in
// the order they registered. The TNC's start forgets them all.
void FollowTnc(void (*follower)(TncChange));
void ForgetTncFollowers();
void NoticeTnc(TncChange change);
