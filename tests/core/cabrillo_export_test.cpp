// tidemark --cabrillo: the log of the current directory with the call of its TMARK.SYS, and
// what stops it.
#include "core/cabrillo_export.h"

#include <gtest/gtest.h>

#include "log/adif.h"
#include "log/contest_qso.h"
#include "rig/temp_dir.h"

namespace {

constexpr const char* Config =
    "n0call\r\nNOCL\r\nC\r\n20\r\n\r\nbeacon\r\n1\r\n9\r\n1\r\n8\r\n0\r\n2\r\nR\r\n13\r\n27\r\n";

}  // namespace

TEST(ExportCabrillo, WritesTheLogWithTheStationsCall) {
    TempDir dir;
    dir.Write("TMARK.SYS", Config);
    dir.Write("TMARK.ADI", AdifHeader("1.1", "20270104 031500") + AdifRecord(ContestQso()));
    CabrilloExport log = ExportCabrillo("ARRL-RTTY", "");
    EXPECT_EQ(log.ExitCode, 0);
    EXPECT_EQ(log.Error, "");
    // The call stands in small letters in the settings and must come out in capitals.
    EXPECT_EQ(log.Out,
              "START-OF-LOG: 3.0\r\nCALLSIGN: N0CALL\r\nCONTEST: ARRL-RTTY\r\n"
              "CATEGORY-MODE: RTTY\r\nCREATED-BY: TIDEMARK 1.1\r\n"
              "QSO: 14000 RY 2027-01-04 0315 N0CALL        599 27     N0ABC         599 042\r\n"
              "END-OF-LOG:\r\n");
}

TEST(ExportCabrillo, NamesABadRecordAMissingFileAndAWrongCategory) {
    TempDir dir;
    dir.Write("TMARK.SYS", Config);
    CabrilloExport none = ExportCabrillo("", "");
    EXPECT_EQ(none.ExitCode, 1);
    EXPECT_EQ(none.Error, "no TMARK.ADI in this directory\n");
    dir.Write("TMARK.ADI", AdifRecord(ContestQso()) + "<CALL:5>N0BAD <QSO_DATE:2>xx <EOR>\r\n");
    CabrilloExport bad = ExportCabrillo("", "MIXED");
    EXPECT_EQ(bad.ExitCode, 1);
    EXPECT_EQ(bad.Out, "");
    EXPECT_EQ(bad.Error, "TMARK.ADI line 2: QSO_DATE is no date\n");
    // The bad record is still in the log, yet the answer is about the category: the argument is
    // judged first.
    CabrilloExport category = ExportCabrillo("", "SSB");
    EXPECT_EQ(category.ExitCode, 2);
    EXPECT_EQ(category.Error, "--category-mode takes RTTY, CW, DIGI or MIXED, not SSB\n");
}
