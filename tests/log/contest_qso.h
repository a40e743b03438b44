// tests/log/contest_qso.h — the QSO the log's tests write and read: a contest exchange in RTTY
// on 20 m, the serial number 27 sent and 042 received
#pragma once

#include "log/qso.h"

inline Qso ContestQso() {
    Qso qso;
    qso.Call = "N0ABC";
    qso.QsoDate = "20270104";
    qso.TimeOn = "031502";
    qso.Band = "20m";
    qso.Mode = "RTTY";
    qso.RstSent = "599";
    qso.RstRcvd = "599";
    qso.Sent = "27";
    qso.Received = "042";
    return qso;
}
