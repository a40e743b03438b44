// The log book: QSOs appended to the file and synced, the file cut back when a write fails,
// read again at the start, and the dupe index.
#include "log/log_book.h"

#include <gtest/gtest.h>

#include "host/files/text_file.h"
#include "rig/temp_dir.h"

namespace {

constexpr const char* Name = "TMARK.ADI";

// The date and time are fixed, so QSOs differ only in what the dupe check compares. Reports and
// exchanges stay empty and leave no field in the record.
Qso QsoWith(std::string call, std::string band, std::string mode, std::string submode = "") {
    Qso qso;
    qso.Call = std::move(call);
    qso.QsoDate = "20270104";
    qso.TimeOn = "031500";
    qso.Band = std::move(band);
    qso.Mode = std::move(mode);
    qso.Submode = std::move(submode);
    return qso;
}

// A disk with room for a given number of bytes.
struct SmallDisk : DiskSpace {
    int64_t Left;
    explicit SmallDisk(int64_t bytes) : Left(bytes) {}
    int64_t Room() override { return Left; }
    // Taking more than is left ends at zero, so Room never goes negative through a write: with 10
    // left, taking 25 leaves 0.
    void Take(int64_t bytes) override { Left = Left > bytes ? Left - bytes : 0; }
};

}  // namespace

TEST(LogBook, AppendsAfterTheHeaderAndReadsTheFileBack) {
    TempDir dir;
    LogBook book;
    ASSERT_TRUE(
        book.Append(Name, QsoWith("N0ABC", "20m", "RTTY"), "1.1", "20270104 031500").Written());
    ASSERT_TRUE(
        book.Append(Name, QsoWith("N0DX", "40m", "CW"), "1.1", "20270104 031600").Written());
    // The header is written once, with the first QSO; the second call's 031600 appears nowhere in
    // the file.
    EXPECT_EQ(dir.Read(Name), AdifHeader("1.1", "20270104 031500") +
                                  AdifRecord(QsoWith("N0ABC", "20m", "RTTY")) +
                                  AdifRecord(QsoWith("N0DX", "40m", "CW")));
    // A second book starts empty, so what it knows comes from the file alone. The Check below
    // shows that loading fills the dupe index too, not just the list.
    LogBook again;
    LoadResult loaded = again.Load(Name);
    EXPECT_EQ(loaded.Error, 0);
    EXPECT_TRUE(loaded.Bad.empty());
    ASSERT_EQ(again.Qsos().size(), 2u);
    EXPECT_EQ(again.Qsos()[1].Call, "N0DX");
    EXPECT_EQ(again.Check("n0dx", "40M", "CW", "").Kind, WorkedKind::Dupe);
}

TEST(LogBook, AFullDiskLeavesTheFileAsItWasAndTheQsoUnkept) {
    TempDir dir;
    LogBook book;
    ASSERT_TRUE(
        book.Append(Name, QsoWith("N0ABC", "20m", "RTTY"), "1.1", "20270104 031500").Written());
    std::string before = dir.Read(Name);
    SmallDisk disk(10);  // a part of the record fits, the rest does not
    // The small disk comes in only after the first QSO is written. It is a local object, so it has
    // to be taken out again before the test ends, and before the write that is meant to succeed.
    UseDiskSpace(&disk);
    AppendResult result = book.Append(Name, QsoWith("N0DX", "20m", "RTTY"), "1.1", "");
    UseDiskSpace(nullptr);
    EXPECT_FALSE(result.Written());
    EXPECT_STREQ(FileErrorReason(result.Error), "No space left on device");
    // The file, the list and the index must agree after a failure. Had the index kept this QSO,
    // the operator would be told of a dupe for a contact that is not in the log.
    EXPECT_EQ(dir.Read(Name), before);
    EXPECT_EQ(book.Qsos().size(), 1u);
    EXPECT_EQ(book.Check("N0DX", "20m", "RTTY", "").Kind, WorkedKind::New);
    // With room again the next write goes on from the QSO before.
    ASSERT_TRUE(book.Append(Name, QsoWith("N0DX", "20m", "RTTY"), "1.1", "").Written());
    // The record follows directly on the old contents, with no remains of the failed one between
    // them and no second header.
    EXPECT_EQ(dir.Read(Name), before + AdifRecord(QsoWith("N0DX", "20m", "RTTY")));
}

TEST(LogBook, AFileThatCannotBeWrittenSaysWhy) {
    TempDir dir;
    // A directory under the log's name makes the write fail whatever rights the user running the
    // test has.
    ASSERT_EQ(std::system(("mkdir " + dir.Path + "/" + Name).c_str()), 0);
    LogBook book;
    AppendResult result = book.Append(Name, QsoWith("N0ABC", "20m", "RTTY"), "1.1", "");
    EXPECT_FALSE(result.Written());
    EXPECT_NE(result.Error, 0);
    EXPECT_TRUE(book.Qsos().empty());
}

TEST(LogBook, ReadsTheGoodRecordsAroundABadOne) {
    TempDir dir;
    dir.Write(Name, AdifHeader("1.1", "20270104 031500") +
                        AdifRecord(QsoWith("N0ABC", "20m", "RTTY")) +
                        "<CALL:5>N0BAD <QSO_DATE:3>bad <TIME_ON:4>0300 <EOR>\r\n" +
                        AdifRecord(QsoWith("N0DX", "20m", "RTTY")));
    LogBook book;
    LoadResult loaded = book.Load(Name);
    EXPECT_EQ(book.Qsos().size(), 2u);
    ASSERT_EQ(loaded.Bad.size(), 1u);
    // Two lines of header and one good record come before it.
    EXPECT_EQ(loaded.Bad[0].Line, 4);
}

TEST(LogBookCheck, IsADupeOnTheSameBandAndModeAndCountsTheOthers) {
    // Take puts QSOs into the book without a file, so this test needs no directory.
    LogBook book;
    book.Take(QsoWith("N0ABC", "20m", "RTTY"));
    book.Take(QsoWith("N0ABC", "40m", "RTTY"));
    book.Take(QsoWith("N0ABC", "20m", "RTTY", "ASCI"));
    book.Take(QsoWith("N0ABC", "20m", "CW"));
    struct Case {
        const char *call, *band, *mode, *submode;
        WorkedKind kind;
        int times;
    };
    // On a dupe, Times counts the call's other QSOs: four are held, one matches, 3 remain. Without
    // a match on band, mode and submode all four count. Plain RTTY and RTTY with ASCI are
    // different modes here, so each matches just one QSO on 20m. A path after the call, as in "VIA
    // N0NOD-7", is ignored, and an empty call is new.
    for (Case c : {Case{"N0ABC", "20m", "RTTY", "", WorkedKind::Dupe, 3},
                   {"n0abc", "20M", "rtty", "", WorkedKind::Dupe, 3},
                   {"N0ABC", "80m", "RTTY", "", WorkedKind::WorkedBefore, 4},
                   {"N0ABC", "20m", "TOR", "AMTORFEC", WorkedKind::WorkedBefore, 4},
                   {"N0ABC", "20m", "RTTY", "ASCI", WorkedKind::Dupe, 3},
                   {"N0ABC VIA N0NOD-7", "40m", "RTTY", "", WorkedKind::Dupe, 3},
                   {"N0XYZ", "20m", "RTTY", "", WorkedKind::New, 0},
                   {"", "20m", "RTTY", "", WorkedKind::New, 0}}) {
        SCOPED_TRACE(std::string(c.call) + " " + c.band + " " + c.mode + " " + c.submode);
        Worked worked = book.Check(c.call, c.band, c.mode, c.submode);
        EXPECT_EQ(worked.Kind, c.kind);
        EXPECT_EQ(worked.Times, c.times);
    }
    // With goes by the call alone, in either case, and returns its QSOs on every band and mode.
    EXPECT_EQ(book.With("n0abc").size(), 4u);
    EXPECT_TRUE(book.With("N0XYZ").empty());
}
