// The log file's format: records written field by field with their byte lengths, read back
// whatever their data holds, and each record that cannot be taken named by its line.
#include "log/adif.h"

#include <gtest/gtest.h>

#include "log/contest_qso.h"

namespace {

// Freq and Submode stay unset here, so a test that wants those fields in the record sets them
// itself.
Qso StationQso() {  // with the station's own call
    Qso qso = ContestQso();
    qso.StationCallsign = "N0CALL";
    qso.Operator = "N0CALL";
    return qso;
}

}  // namespace

// A tag's length counts the bytes of its data alone, not the blank that parts it from the next
// tag. The received 042 keeps its leading zero and so has length 3, where the 27 sent has 2.
TEST(AdifRecord, WritesEachFieldWithItsLengthAndEndsTheRecord) {
    EXPECT_EQ(AdifRecord(StationQso()),
              "<CALL:5>N0ABC <QSO_DATE:8>20270104 <TIME_ON:6>031502 <BAND:3>20m <MODE:4>RTTY "
              "<RST_SENT:3>599 <RST_RCVD:3>599 <STX:2>27 <SRX:3>042 <STATION_CALLSIGN:6>N0CALL "
              "<OPERATOR:6>N0CALL <EOR>\r\n");
}

TEST(AdifRecord, TakesTheStringFieldsForAnExchangeThatIsNoNumberAndLeavesOutEmptyOnes) {
    Qso qso = StationQso();
    // The blank and the letters make this no number, so it goes to STX_STRING instead of STX; its
    // six bytes include the blank.
    qso.Sent = "599 NY";
    qso.Received = "";
    qso.Mode = "TOR";
    qso.Submode = "AMTORFEC";
    // Hertz are written as megahertz with six decimals: 14'085'250 becomes 14.085250, nine bytes
    // long.
    qso.Freq = 14'085'250;
    std::string record = AdifRecord(qso);
    EXPECT_NE(record.find("<STX_STRING:6>599 NY "), std::string::npos) << record;
    // Searching for the bare "SRX" rules out SRX_STRING as well as SRX.
    EXPECT_EQ(record.find("SRX"), std::string::npos) << record;
    EXPECT_NE(record.find("<FREQ:9>14.085250 <MODE:3>TOR <SUBMODE:8>AMTORFEC "), std::string::npos)
        << record;
}

TEST(AdifHeader, NamesTheVersionTheProgramAndTheMoment) {
    // The header takes two lines, the title and the tags, which the line numbers expected for bad
    // records further down count on. The timestamp's 15 bytes are eight for the date, a blank and
    // six for the time.
    EXPECT_EQ(AdifHeader("1.1", "20270104 031500"),
              "TIDEMARK station log\r\n<ADIF_VER:5>3.1.6 <PROGRAMID:8>TIDEMARK "
              "<PROGRAMVERSION:3>1.1 <CREATED_TIMESTAMP:15>20270104 031500 <EOH>\r\n");
}

TEST(ReadAdif, ReadsBackWhatWasWrittenFieldForField) {
    Qso qso = StationQso();
    qso.Freq = 7'040'000;
    qso.Submode = "ASCI";
    // With the header in front, the reader has to get past its fields to <EOH> before the first
    // record begins.
    AdifContents read = ReadAdif(AdifHeader("1.1", "20270104 031500") + AdifRecord(qso));
    ASSERT_EQ(read.Qsos.size(), 1u);
    EXPECT_TRUE(read.Bad.empty());
    const Qso& back = read.Qsos[0];
    EXPECT_EQ(back.Call, qso.Call);
    EXPECT_EQ(back.QsoDate, qso.QsoDate);
    EXPECT_EQ(back.TimeOn, qso.TimeOn);
    EXPECT_EQ(back.Band, qso.Band);
    EXPECT_EQ(back.Freq, qso.Freq);
    EXPECT_EQ(back.Mode, qso.Mode);
    EXPECT_EQ(back.Submode, qso.Submode);
    EXPECT_EQ(back.RstSent, qso.RstSent);
    EXPECT_EQ(back.RstRcvd, qso.RstRcvd);
    EXPECT_EQ(back.Sent, qso.Sent);
    EXPECT_EQ(back.Received, qso.Received);
    EXPECT_EQ(back.StationCallsign, qso.StationCallsign);
    EXPECT_EQ(back.Operator, qso.Operator);
}

// Text received over the air is data: a "<EOR>" or a field's tag inside it stays in its field.
TEST(ReadAdif, DataThatLooksLikeTagsStaysData) {
    Qso qso = StationQso();
    // These 24 bytes are no number and go out as a string field. The reader must step over them by
    // the length in the tag; a search for the next '<' would end the record here and take EVIL as
    // a call.
    qso.Received = "<EOR><CALL:4>EVIL\r\n<EOH>";
    AdifContents read = ReadAdif(AdifRecord(qso));
    ASSERT_EQ(read.Qsos.size(), 1u);
    EXPECT_TRUE(read.Bad.empty());
    EXPECT_EQ(read.Qsos[0].Call, "N0ABC");
    EXPECT_EQ(read.Qsos[0].Received, qso.Received);
}

TEST(ReadAdif, TakesAnotherProgramsSpellingAndPassesOverFieldsItHasNoUseFor) {
    // The names are in lower case, the date's tag has a type after its length, and fields follow
    // each other with a blank, a line end or nothing between them. The time of four digits is kept
    // as it stands, not filled up to six.
    AdifContents read = ReadAdif(
        "<call:4>K1AB<qso_date:8:D>19990101\n<time_on:4>2359 <COMMENT:5>hello "
        "<APP_X_Y:3>abc <mode:2>CW <eor>\n");
    ASSERT_EQ(read.Qsos.size(), 1u);
    EXPECT_EQ(read.Qsos[0].Call, "K1AB");
    EXPECT_EQ(read.Qsos[0].QsoDate, "19990101");
    EXPECT_EQ(read.Qsos[0].TimeOn, "2359");
    EXPECT_EQ(read.Qsos[0].Mode, "CW");
}

TEST(ReadAdif, NamesEachRecordThatCannotBeTakenByItsLineAndKeepsTheOthers) {
    struct Case {
        const char* record;
        const char* reason;
    };
    // A record gives one reason even where more is amiss: the last one has neither a named call
    // nor a date, and only its nameless tag is reported.
    for (Case c : {
             Case{"<CALL:5>N0BAD <QSO_DATE:7>2027010 <TIME_ON:4>0300 <EOR>", "QSO_DATE is no date"},
             {"<CALL:5>N0BAD <QSO_DATE:8>20270101 <TIME_ON:4>03x0 <EOR>", "TIME_ON is no time"},
             {"<CALL:5>N0BAD <QSO_DATE:8>20270101 <TIME_ON:4>0300 <FREQ:3>abc <EOR>",
              "FREQ is no frequency"},
             {"<CALL:5>N0BAD <QSO_DATE:8>20270101 <TIME_ON:4>0300 <STX:2>4a <EOR>",
              "STX is no number"},
             {"<CALL:5>N0BAD <QSO_DATE:8>20270101 <TIME_ON:4>0300 <SRX:1>- <EOR>",
              "SRX is no number"},
             {"<CALL:x>N0BAD <QSO_DATE:8>20270101 <TIME_ON:4>0300 <EOR>",
              "the length of CALL is no number"},
             {"<QSO_DATE:8>20270101 <TIME_ON:4>0300 <EOR>", "a record without CALL"},
             {"<CALL:5>N0BAD <TIME_ON:4>0300 <EOR>", "a record without QSO_DATE or TIME_ON"},
             {"<:5>N0BAD <EOR>", "a tag without a name"},
         }) {
        SCOPED_TRACE(c.record);
        Qso good = StationQso();
        std::string text = AdifHeader("1.1", "20270104 031500") + AdifRecord(good) + "\r\n" +
                           c.record + "\r\n" + AdifRecord(good);
        AdifContents read = ReadAdif(text);
        EXPECT_EQ(read.Qsos.size(), 2u);
        ASSERT_EQ(read.Bad.size(), 1u);
        EXPECT_EQ(read.Bad[0].Line, 5);
        EXPECT_EQ(read.Bad[0].Reason, c.reason);
    }
}

TEST(ReadAdif, NamesARecordTheFileEndsInAndADataLengthPastTheEnd) {
    std::string text = AdifRecord(StationQso());
    AdifContents cut = ReadAdif(text + "<CALL:5>N0CUT <QSO_DATE:8>2027");
    EXPECT_EQ(cut.Qsos.size(), 1u);
    ASSERT_EQ(cut.Bad.size(), 1u);
    EXPECT_EQ(cut.Bad[0].Line, 2);
    EXPECT_EQ(cut.Bad[0].Reason, "the data of QSO_DATE runs past the end");
    // All the fields a record needs are here, yet without <EOR> it counts as cut off and is
    // reported instead of taken.
    AdifContents open = ReadAdif(text + "<CALL:5>N0CUT <QSO_DATE:8>20270101 <TIME_ON:4>0300");
    ASSERT_EQ(open.Bad.size(), 1u);
    EXPECT_EQ(open.Bad[0].Reason, "a record without its <EOR> at the end");
    AdifContents tag = ReadAdif(text + "<CALL:5");
    ASSERT_EQ(tag.Bad.size(), 1u);
    EXPECT_EQ(tag.Bad[0].Reason, "a tag without its '>'");
}

TEST(ReadAdif, AHeaderWithoutItsEndHoldsNoRecords) {
    // Text that does not start with '<' opens a header, and with no <EOH> the header runs to the
    // end. The call and the <EOR> are then part of it, neither a QSO nor a bad record.
    AdifContents read = ReadAdif("made by hand <ADIF_VER:5>3.1.6 <CALL:5>N0ABC <EOR>");
    EXPECT_TRUE(read.Qsos.empty());
    EXPECT_TRUE(read.Bad.empty());
}

TEST(Frequency, MegahertzToTheHertzBothWays) {
    struct Case {
        const char* text;
        Hertz hertz;
    };
    // Missing decimals count as zeros, so "3.5" is 3'500'000, and the whole part may be left out.
    // The seventh decimal of "7.0401234" is 0.4 Hz and is dropped.
    for (Case c : {Case{"14.080000", 14'080'000},
                   {"3.5", 3'500'000},
                   {"144", 144'000'000},
                   {".5", 500'000},
                   {"7.0401234", 7'040'123}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseFrequency(c.text), c.hertz);
    }
    // "12345678" is all digits but is refused too: the text is in megahertz, not hertz.
    for (const char* bad : {"", ".", "14,08", "-7", "1.2.3", "12345678"})
        EXPECT_FALSE(ParseFrequency(bad)) << bad;
    // The six decimals are written out even when they are zeros.
    EXPECT_EQ(FrequencyText(14'080'000), "14.080000");
    EXPECT_EQ(FrequencyText(1'838'150), "1.838150");
}
