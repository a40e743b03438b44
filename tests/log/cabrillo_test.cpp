// The log as Cabrillo 3.0: each QSO line in the template's columns, the header and the end.
#include "log/cabrillo.h"

#include <gtest/gtest.h>

#include <vector>

#include "log/contest_qso.h"

namespace {

Qso RttyQso() {  // with the rig's frequency
    Qso qso = ContestQso();
    qso.Freq = 14'085'250;
    return qso;
}

}  // namespace

// Written by hand from the format's template:
//                               --------info sent------- -------info rcvd--------
// QSO: freq  mo date       time call          rst exch   call          rst exch
// QSO: ***** ** yyyy-mm-dd nnnn ************* nnn ****** ************* nnn ******
TEST(CabrilloQsoLine, StandsInTheTemplatesColumns) {
    EXPECT_EQ(CabrilloQsoLine(RttyQso(), "N0CALL"),
              "QSO: 14085 RY 2027-01-04 0315 N0CALL        599 27     N0ABC         599 042");
}

TEST(CabrilloQsoLine, TakesTheBandsLowerEdgeWithoutAFrequencyAndTheModesCabrilloName) {
    struct Case {
        const char* band;
        const char* mode;
        const char* start;
    };
    for (Case c : {Case{"80m", "RTTY", "QSO:  3500 RY "},
                   {"160m", "CW", "QSO:  1800 CW "},
                   {"40m", "TOR", "QSO:  7000 RY "},
                   {"2m", "PKT", "QSO:   144 DG "},
                   {"6m", "PKT", "QSO: 50000 DG "}}) {
        SCOPED_TRACE(c.band);
        Qso qso = RttyQso();
        qso.Freq.reset();
        qso.Band = c.band;
        qso.Mode = c.mode;
        EXPECT_EQ(CabrilloQsoLine(qso, "N0CALL").substr(0, 14), c.start);
    }
}

TEST(CabrilloLog, HasTheHeaderAQsoLineEachAndTheEnd) {
    std::vector<Qso> qsos = {RttyQso(), RttyQso()};
    qsos[1].Call = "N0DX";
    std::string log = CabrilloLog({"N0CALL", "ARRL-RTTY", "", "TIDEMARK 1.1"}, qsos);
    EXPECT_EQ(log,
              "START-OF-LOG: 3.0\r\nCALLSIGN: N0CALL\r\nCONTEST: ARRL-RTTY\r\n"
              "CATEGORY-MODE: RTTY\r\nCREATED-BY: TIDEMARK 1.1\r\n"
              "QSO: 14085 RY 2027-01-04 0315 N0CALL        599 27     N0ABC         599 042\r\n"
              "QSO: 14085 RY 2027-01-04 0315 N0CALL        599 27     N0DX          599 042\r\n"
              "END-OF-LOG:\r\n");
}

// A line end or other control character in a field (an exchange another program logged, a
// contest name) would start a line of its own in the file: it is written as a blank.
TEST(CabrilloLog, KeepsEveryQsoAndHeaderValueOnItsOwnLine) {
    std::vector<Qso> qsos = {RttyQso()};
    qsos[0].Received = "042\r\nQSO:";
    qsos[0].Sent = "2\x1b";
    std::string log = CabrilloLog({"N0CALL", "X\nQSO: EVIL", "", "TIDEMARK 1.1"}, qsos);
    EXPECT_EQ(
        log,
        "START-OF-LOG: 3.0\r\nCALLSIGN: N0CALL\r\nCONTEST: X QSO: EVIL\r\n"
        "CATEGORY-MODE: RTTY\r\nCREATED-BY: TIDEMARK 1.1\r\n"
        "QSO: 14085 RY 2027-01-04 0315 N0CALL        599 2      N0ABC         599 042  QSO:\r\n"
        "END-OF-LOG:\r\n");
}

TEST(CategoryModeOf, IsTheOneModeOfAllQsosOrMixed) {
    std::vector<Qso> qsos = {RttyQso()};
    EXPECT_EQ(CategoryModeOf(qsos), "RTTY");
    qsos[0].Mode = "CW";
    EXPECT_EQ(CategoryModeOf(qsos), "CW");
    qsos[0].Mode = "PKT";
    EXPECT_EQ(CategoryModeOf(qsos), "DIGI");
    qsos.push_back(RttyQso());
    EXPECT_EQ(CategoryModeOf(qsos), "MIXED");
}
