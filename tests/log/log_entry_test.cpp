// Alt-W on the simulated host: the entry filled in from what the program knows, the QSO written
// with its fields, a full disk that keeps the entry open, Esc, and the marks of a worked call.
#include "log/log_entry.h"

#include "aids/aid_state.h"
#include "aids/aids_rig.h"
#include "log/adif.h"
#include "log/station_log.h"
#include "radio/fake_rigctld.h"
#include "radio/radio.h"
#include "tnc/tnc_state.h"

namespace {

constexpr int EntryRow = 19;

struct LogEntry : AidsTest {
    void SetUp() override {
        AidsTest::SetUp();
        LoadStationLog("");
        Station.MyCall = "N0CALL";
        Tnc.ModeName = Mode::Rtty;
        Aids.TheirCall = "N0ABC";
        Aids.SerialSentTo = "N0ABC";
        Aids.SerialSent = 27;
        rig.RunFor(100);
        RecordScreens();
    }
    void TearDown() override { LoadStationLog(""); }
    // Alt-W, then the keys typed into the entry, each a tenth of a second after the one before.
    void LogWith(std::initializer_list<std::string_view> keys, int64_t runMs = 2000) {
        rig.Extended(Scan::AltW);
        int64_t at = 100;
        for (std::string_view key : keys) {
            if (key.size() == 1 && static_cast<uint8_t>(key[0]) >= 0x80)
                rig.Extended(static_cast<uint8_t>(key[0] - 0x80), at);
            else
                rig.Type(key, at);
            at += 100;
        }
        rig.RunFor(runMs);
    }
    // The entry's row as some screen showed it while it was open.
    bool EntryShowed(int x, std::string_view text) const { return Showed(x, EntryRow, text); }
    AdifContents Logged() const {
        return ReadAdif(dir.Exists(LogFileName) ? dir.Read(LogFileName) : "");
    }
};

}  // namespace

TEST_F(LogEntry, IsFilledInFromTheCallTheModeAndTheSerialNumberSentToTheCall) {
    LogWith({"0", "4", "2", "\r"});
    EXPECT_TRUE(EntryShowed(2, "N0ABC"));
    EXPECT_TRUE(EntryShowed(15, "20m"));
    EXPECT_TRUE(EntryShowed(21, "RTTY"));
    EXPECT_TRUE(EntryShowed(31, "599"));
    EXPECT_TRUE(EntryShowed(35, "27"));
    EXPECT_TRUE(EntryShowed(44, "599"));
    EXPECT_TRUE(EntryShowed(48, "0"));  // the cursor waited in the exchange received
    AdifContents logged = Logged();
    ASSERT_EQ(logged.Qsos.size(), 1u);
    const Qso& qso = logged.Qsos[0];
    EXPECT_EQ(qso.Call, "N0ABC");
    EXPECT_EQ(qso.Band, "20m");
    EXPECT_FALSE(qso.Freq);
    EXPECT_EQ(qso.Mode, "RTTY");
    EXPECT_EQ(qso.Submode, "");
    EXPECT_EQ(qso.RstSent, "599");
    EXPECT_EQ(qso.RstRcvd, "599");
    EXPECT_EQ(qso.Sent, "27");
    EXPECT_EQ(qso.Received, "042");
    EXPECT_EQ(qso.StationCallsign, "N0CALL");
    EXPECT_EQ(qso.Operator, "N0CALL");
    EXPECT_EQ(qso.QsoDate.size(), 8u);
    EXPECT_EQ(qso.TimeOn.size(), 6u);
    EXPECT_EQ(rig.Sent(), "") << "nothing of the entry goes to the TNC";
    EXPECT_EQ(rig.Text(58, 24, 6), " DUPE ") << rig.Row(24);
}

TEST_F(LogEntry, ProposesNoSerialForAnotherCallAndNoReportInPacket) {
    Aids.SerialSentTo = "N0DX";
    Tnc.ModeName = Mode::VhfPacket;
    LogWith({"\r"});
    const std::string dots(3, static_cast<char>(250));  // the empty fields
    EXPECT_TRUE(EntryShowed(21, "PACKET"));
    EXPECT_TRUE(EntryShowed(31, dots));
    EXPECT_TRUE(EntryShowed(35, dots));
    ASSERT_EQ(Logged().Qsos.size(), 1u);
    EXPECT_EQ(Logged().Qsos[0].Mode, "PKT");
    EXPECT_EQ(Logged().Qsos[0].RstSent, "");
}

TEST_F(LogEntry, EscLeavesWithoutWritingAndTheScreenComesBack) {
    std::string before = rig.Row(EntryRow);
    LogWith({"042", "\x1b"});
    EXPECT_TRUE(EntryShowed(48, "042"));
    EXPECT_FALSE(dir.Exists(LogFileName));
    EXPECT_EQ(rig.Row(EntryRow), before);
}

TEST_F(LogEntry, AFullDiskKeepsTheEntryOpenWithTheTextAndTheFileAsItWas) {
    LogWith({"\r"});
    std::string before = dir.Read(LogFileName);
    // Enter meets the full disk; two seconds later there is room again, and Enter writes the
    // QSO as it was typed.
    rig.Host.Disk.FullAtMicros = rig.Now();
    rig.Host.Disk.FullUntilMicros = rig.Now() + Ms(2000);
    rig.Extended(Scan::AltW);
    rig.Type("NY 042\r", 100);
    rig.Type("\r", 3000);
    rig.RunFor(4000);
    EXPECT_TRUE(Showed(3, 20, " TMARK.ADI not written: No space left on device"));
    EXPECT_TRUE(EntryShowed(48, "NY 042"));
    EXPECT_GE(Beeps(), 1);
    // Nothing of the failed write stayed: the file is as it was, then the one record.
    std::string after = dir.Read(LogFileName);
    ASSERT_GT(after.size(), before.size());
    EXPECT_EQ(after.substr(0, before.size()), before);
    EXPECT_EQ(after.substr(before.size(), 14), "<CALL:5>N0ABC ");
    AdifContents logged = Logged();
    ASSERT_EQ(logged.Qsos.size(), 2u);
    EXPECT_EQ(logged.Qsos[1].Received, "NY 042");
    EXPECT_TRUE(logged.Bad.empty());
}

TEST_F(LogEntry, RefusesABandOutsideTheListAndKeepsTheBandForTheNextQso) {
    // Back over the RST, the exchange sent, the RST and the mode to the band; Alt-D empties it.
    const std::string back(1, static_cast<char>(0x80 + Scan::ShiftTab));
    const std::string empty(1, static_cast<char>(0x80 + Scan::AltD));
    LogWith({back, back, back, back, back, empty, "11m", "\r", empty, "40M", "\r"}, 4000);
    EXPECT_TRUE(Showed(3, 20, " Band: one of 160m 80m"));
    ASSERT_EQ(Logged().Qsos.size(), 1u);
    EXPECT_EQ(Logged().Qsos[0].Band, "40m");
    EXPECT_EQ(StationLog.Band.view(), "40m");
}

TEST_F(LogEntry, TheStatusBoxMarksADupeAndACallWorkedElsewhere) {
    Qso qso;
    qso.Call = "N0ABC";
    qso.QsoDate = "20270104";
    qso.TimeOn = "0300";
    qso.Band = "20m";
    qso.Mode = "RTTY";
    StationLog.Book.Take(qso);
    qso.Call = "N0DX";
    qso.Band = "40m";
    StationLog.Book.Take(qso);
    qso.Mode = "CW";
    StationLog.Book.Take(qso);
    struct Case {
        const char* call;
        const char* mark;
    };
    Aids.TheirCall.clear();
    rig.RunFor(100);
    for (Case c : {Case{"N0ABC", " DUPE ═"}, {"N0DX", " WKD 2 "}, {"N0NEW", "═══════"}}) {
        SCOPED_TRACE(c.call);
        Aids.TheirCall = c.call;
        rig.RunFor(100);
        std::string mark = rig.Text(58, 24, 7);
        for (char& ch : mark)
            if (ch == static_cast<char>(205)) ch = '=';
        std::string wanted = c.mark;
        for (std::size_t at; (at = wanted.find("═")) != std::string::npos;)
            wanted.replace(at, 3, "=");
        EXPECT_EQ(mark, wanted);
    }
}

// With a rig named, the entry takes its frequency and band, and the QSO the frequency the rig is
// on as it is logged; a band typed over the rig's is the operator's, without the frequency.
TEST_F(LogEntry, TakesTheRigsFrequencyAndBandUnlessTheBandIsTypedOver) {
    FakeRigctld rigctld;
    rigctld.Hz = 7040000;
    UseRadioLink(&rigctld, "127.0.0.1:4532", {});
    SetWaitRoutine(ServiceRadio);
    rig.RunFor(2000);
    RigReading reading;
    ASSERT_TRUE(ReadRig(reading));
    rigctld.Hz = 7041500;  // tuned while the entry is open
    LogWith({"\r"});
    EXPECT_TRUE(EntryShowed(15, "40m"));
    const std::string back(1, static_cast<char>(0x80 + Scan::ShiftTab));
    const std::string empty(1, static_cast<char>(0x80 + Scan::AltD));
    LogWith({back, back, back, back, back, empty, "20m", "\r"}, 4000);
    CloseRadio();
    SetWaitRoutine(nullptr);
    ASSERT_EQ(Logged().Qsos.size(), 2u);
    EXPECT_EQ(Logged().Qsos[0].Band, "40m");
    EXPECT_EQ(Logged().Qsos[0].Freq, 7041500);
    EXPECT_EQ(Logged().Qsos[1].Band, "20m");
    EXPECT_FALSE(Logged().Qsos[1].Freq.has_value());
}
