// The station log in a real terminal against the simulated KAM, in RTTY: a call taken with F5,
// the contest message sent with its serial number, the QSO logged with Alt-W; the file read by
// an ADIF reader of another maker and written out as Cabrillo; the dupe marked, also after a
// restart and after the program was killed.
#include <gtest/gtest.h>

#include <csignal>

#include "station.h"

namespace {

constexpr const char* World =
    "set mycall N0CALL\n"
    "set reply-delay 0.1\n"
    "set speed 38400\n";

// Line 15, the next serial number, is 27: the first "#" sends 27.
constexpr const char* Config =
    "N0CALL\r\nNOCL\r\nC\r\n20\r\n\r\nbeacon\r\n1\r\n9\r\n1\r\n8\r\n0\r\n2\r\nR\r\n13\r\n"
    "27\r\n";

constexpr const char* ContestMessages =
    "&&TNX FER CALL - UR 599 NR # - QSL? \r\n&&CFM UR NR - TU 73 \r\n \r\n \r\n \r\n \r\n \r\n"
    " \r\n \r\n";

// The mark on the status box's lower edge, under the call field: columns 58 to 69 of the row
// as the terminal shows it, each cell one character of UTF-8.
std::string Mark(Tmux& term) {
    std::string row = term.Row(24), cells;
    int column = 1;
    for (size_t at = 0; at < row.size(); ++column) {
        size_t length = 1;
        while (at + length < row.size() && (row[at + length] & 0xC0) == 0x80) ++length;
        if (column >= 58 && column <= 69) cells += row.substr(at, length);
        at += length;
    }
    return cells;
}

struct StationLogE2e : SimulatedStation {
    StationLogE2e() : SimulatedStation({.name = "log"}) {}
    void SetUp() override {
        Write("TMARK.SYS", Config);
        Write("test.world", World);
        Write("CONTEST.MSG", ContestMessages);
        StartSimulator();
    }
    // The program under the process id it writes down, so that a test can kill it.
    std::unique_ptr<Tmux> Run() {
        std::remove((dir + "/exit.code").c_str());
        std::string program =
            std::string(TIDEMARK_BINARY) + " --com1 " + dir + "/kam --com2 /nonexistent N";
        return std::make_unique<Tmux>(
            "sh -c 'echo $$ > tidemark.pid; exec " + program + "'; echo $? > exit.code", dir);
    }
    void ToRtty(Tmux& term) {
        ASSERT_TRUE(term.WaitFor("cmd:")) << term.Screen();
        size_t mark = FromTerminal().size();
        term.Keys("F2");
        ASSERT_TRUE(term.WaitFor("8> NAVTEX/AMTEX")) << term.Screen();
        term.Literal("1");
        ASSERT_TRUE(SimulatorGot("RTTY 45  \r", mark)) << FromTerminal().substr(mark);
        ASSERT_TRUE(
            WaitUntil([&] { return term.Row(23).find("RTTY") != std::string::npos; }, 5000));
    }
    void EnterCall(Tmux& term, const std::string& call) {
        term.Keys("F5");
        ASSERT_TRUE(term.WaitFor("Call:")) << term.Screen();
        Line(term, call);
        ASSERT_TRUE(term.WaitForGone("Call:")) << term.Screen();
    }
    // Alt-W, the exchange received typed, Enter: the entry closes once the QSO is on disk.
    void LogQso(Tmux& term, const std::string& exchange) {
        term.Keys("M-w");
        ASSERT_TRUE(term.WaitFor("Log QSO")) << term.Screen();
        term.Literal(exchange);
        ASSERT_TRUE(term.WaitFor(exchange)) << term.Screen();
        term.Keys("Enter");
        ASSERT_TRUE(term.WaitForGone("Log QSO")) << term.Screen();
    }
    std::string Logged() { return ReadFile(dir + "/TMARK.ADI"); }
    // The program again, on a simulator of its own: the one before ended with it.
    std::unique_ptr<Tmux> Restart() {
        if (!WaitUntil([&] { return !Running(simulatorPid); }, 5000)) kill(simulatorPid, SIGTERM);
        WaitUntil([&] { return !Running(simulatorPid); }, 5000);
        StartSimulator();
        return Run();
    }
};

int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// The data of a field in the file, by its tag's name.
std::string FieldOf(const std::string& adif, const std::string& name) {
    size_t at = adif.find("<" + name + ":");
    if (at == std::string::npos) return "";
    size_t colon = at + name.size() + 2, close = adif.find('>', colon);
    return adif.substr(close + 1, std::stoul(adif.substr(colon, close - colon)));
}

}  // namespace

TEST_F(StationLogE2e, AContestQsoIsLoggedReadByAnotherReaderWrittenAsCabrilloAndKnownAsADupe) {
    auto term = Run();
    ToRtty(*term);
    EnterCall(*term, "n0abc");
    EXPECT_TRUE(WaitUntil([&] { return Mark(*term).find("DUPE") == std::string::npos; }, 2000));
    term->Keys("M-g");
    ASSERT_TRUE(term->WaitFor("File Name:")) << term->Screen();
    Line(*term, "contest");
    ASSERT_TRUE(term->WaitFor("Msg: CONTEST")) << term->Row(1);
    size_t mark = FromTerminal().size();
    term->Keys("M-1");
    ASSERT_TRUE(SimulatorGot("N0ABC TNX FER CALL - UR 599 NR 27 - QSL?", mark))
        << FromTerminal().substr(mark);
    std::string today = Shell("date -u +%Y%m%d");
    today.resize(8);

    size_t wire = FromTerminal().size();
    LogQso(*term, "042");
    std::string adif = Logged();
    EXPECT_EQ(Count(adif, "<EOR>"), 1) << adif;
    EXPECT_EQ(Count(adif, "<EOH>"), 1) << adif;
    EXPECT_EQ(FieldOf(adif, "ADIF_VER"), "3.1.6");
    EXPECT_EQ(FieldOf(adif, "PROGRAMID"), "TIDEMARK");
    EXPECT_EQ(FieldOf(adif, "PROGRAMVERSION"), "1.1");
    EXPECT_EQ(FieldOf(adif, "CREATED_TIMESTAMP").substr(0, 8), today);
    struct Field {
        const char *name, *data;
    };
    for (Field f : {Field{"CALL", "N0ABC"},
                    {"QSO_DATE", today.c_str()},
                    {"BAND", "20m"},
                    {"MODE", "RTTY"},
                    {"RST_SENT", "599"},
                    {"RST_RCVD", "599"},
                    {"STX", "27"},
                    {"SRX", "042"},
                    {"STATION_CALLSIGN", "N0CALL"},
                    {"OPERATOR", "N0CALL"}}) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(FieldOf(adif, f.name), f.data) << adif;
    }
    std::string timeOn = FieldOf(adif, "TIME_ON");
    ASSERT_EQ(timeOn.size(), 6u) << adif;
    EXPECT_EQ(adif.find("<FREQ:"), std::string::npos) << "no frequency without a rig";
    EXPECT_EQ(adif.find("SUBMODE"), std::string::npos);
    EXPECT_EQ(FromTerminal().substr(wire).find("042"), std::string::npos)
        << "nothing of the entry goes to the TNC";
    EXPECT_TRUE(WaitUntil([&] { return Mark(*term) == " DUPE ══════"; }, 3000)) << term->Row(24);

    // An ADIF reader of another maker reads every field as it was written.
    std::string reader = std::string(SOURCE_DIR) + "/tests/log/adif_reader";
    std::string json = Shell("node " + reader + "/read_adif.js " + dir + "/TMARK.ADI 2>&1");
    EXPECT_NE(json.find("\"adif_ver\":\"3.1.6\",\"programid\":\"TIDEMARK\",\"programversion\":"
                        "\"1.1\",\"created_timestamp\":\"" +
                        FieldOf(adif, "CREATED_TIMESTAMP") + "\""),
              std::string::npos)
        << json;
    EXPECT_NE(json.find("\"records\":[{\"call\":\"N0ABC\",\"qso_date\":\"" + today +
                        "\",\"time_on\":\"" + timeOn +
                        "\",\"band\":\"20m\",\"mode\":\"RTTY\",\"rst_sent\":\"599\",\"rst_rcvd\":"
                        "\"599\",\"stx\":\"27\",\"srx\":\"042\",\"station_callsign\":\"N0CALL\","
                        "\"operator\":\"N0CALL\"}]"),
              std::string::npos)
        << json;

    // The QSO line as the format's template has it, written by hand:
    // QSO: ***** ** yyyy-mm-dd nnnn ************* nnn ****** ************* nnn ******
    std::string date = today.substr(0, 4) + "-" + today.substr(4, 2) + "-" + today.substr(6, 2);
    std::string cabrillo = Shell("cd " + dir + " && " + TIDEMARK_BINARY +
                                 " --cabrillo --contest TEST-RTTY; echo exit $?");
    EXPECT_NE(cabrillo.find("START-OF-LOG: 3.0\r\nCALLSIGN: N0CALL\r\nCONTEST: TEST-RTTY\r\n"
                            "CATEGORY-MODE: RTTY\r\nCREATED-BY: TIDEMARK 1.1\r\n"),
              std::string::npos)
        << cabrillo;
    EXPECT_NE(cabrillo.find("\r\nQSO: 14000 RY " + date + " " + timeOn.substr(0, 4) +
                            " N0CALL        599 27     N0ABC         599 042\r\nEND-OF-LOG:\r\n"
                            "exit 0"),
              std::string::npos)
        << cabrillo;

    // The same call again is a dupe; a new one is nothing; Alt-Q lists the QSO.
    EnterCall(*term, "n0new");
    EXPECT_TRUE(WaitUntil([&] { return Mark(*term) == "════════════"; }, 3000)) << term->Row(24);
    EnterCall(*term, "n0abc");
    EXPECT_TRUE(WaitUntil([&] { return Mark(*term) == " DUPE ══════"; }, 3000)) << term->Row(24);
    term->Keys("M-q");
    ASSERT_TRUE(term->WaitFor("N0ABC: 1 QSO in the log")) << term->Screen();
    EXPECT_TRUE(term->WaitFor(date + " " + timeOn.substr(0, 4) +
                              " 20m   RTTY         599 27       599 042"))
        << term->Screen();
    term->Keys("Enter");
    ASSERT_TRUE(term->WaitForGone("QSO in the log")) << term->Screen();

    // After a restart the dupe is still known.
    term->Keys("M-x");
    ASSERT_EQ(WaitForExitCode(dir), "0");
    term.reset();
    term = Restart();
    ToRtty(*term);
    EnterCall(*term, "n0abc");
    EXPECT_TRUE(WaitUntil([&] { return Mark(*term) == " DUPE ══════"; }, 3000)) << term->Row(24);
    term->Keys("M-x");
    EXPECT_EQ(WaitForExitCode(dir), "0");
}

TEST_F(StationLogE2e, AKillBetweenQsosLosesNoneThatWasLogged) {
    auto term = Run();
    ToRtty(*term);
    EnterCall(*term, "n0abc");
    LogQso(*term, "001");
    EnterCall(*term, "n0dx");
    LogQso(*term, "NY");
    int pid = ReadPid(dir + "/tidemark.pid");
    ASSERT_GT(pid, 0);
    ASSERT_EQ(kill(pid, SIGKILL), 0);
    ASSERT_FALSE(WaitForExitCode(dir).empty());
    std::string adif = Logged();
    EXPECT_EQ(Count(adif, "<EOR>"), 2) << adif;
    EXPECT_NE(adif.find("<CALL:4>N0DX "), std::string::npos) << adif;
    EXPECT_NE(adif.find("<SRX_STRING:2>NY "), std::string::npos) << adif;
    term.reset();
    term = Restart();
    ToRtty(*term);
    EnterCall(*term, "n0dx");
    EXPECT_TRUE(WaitUntil([&] { return Mark(*term) == " DUPE ══════"; }, 3000)) << term->Row(24);
    term->Keys("M-x");
    EXPECT_EQ(WaitForExitCode(dir), "0");
}

// The terminal reports the buttons while the main screen waits: a double click on a call in the
// received text takes it; with --no-mouse the terminal keeps the mouse.
TEST_F(StationLogE2e, ADoubleClickOnAReceivedCallTakesItAsTheirCall) {
    auto term = Run();
    ASSERT_TRUE(term->WaitFor("cmd:")) << term->Screen();
    term->Literal("MYCALL");
    term->Keys("Enter");
    int row = 0, column = 0;
    ASSERT_TRUE(WaitUntil(
        [&] {
            std::vector<std::string> rows = term->Rows();
            for (int y = 3; y <= 16 && y <= static_cast<int>(rows.size()); ++y) {
                size_t at = rows[y - 1].find("N0CALL");
                if (at == std::string::npos) continue;
                row = y;
                column = static_cast<int>(at) + 3;
                return true;
            }
            return false;
        },
        5000))
        << term->Screen();
    auto flag = [&](const char* name) {
        return Shell("tmux -L " + term->Socket + " display -p '#{" + name + "}'");
    };
    EXPECT_TRUE(WaitUntil([&] { return flag("mouse_standard_flag") == "1\n"; }, 3000));
    EXPECT_EQ(flag("mouse_all_flag"), "0\n") << "no movement reported";
    size_t wire = FromTerminal().size();
    std::string click = "\x1b[<0;" + std::to_string(column) + ";" + std::to_string(row) + "M" +
                        "\x1b[<0;" + std::to_string(column) + ";" + std::to_string(row) + "m";
    term->Hex(click + click);
    EXPECT_TRUE(WaitUntil([&] { return term->Row(23).find("N0CALL") != std::string::npos; }, 3000))
        << term->Row(23);
    SleepMs(300);  // the check below is that nothing comes
    EXPECT_EQ(FromTerminal().substr(wire), "") << "nothing goes to the TNC";
    term->Keys("M-x");
    ASSERT_EQ(WaitForExitCode(dir), "0");

    term.reset();
    if (!WaitUntil([&] { return !Running(simulatorPid); }, 5000)) kill(simulatorPid, SIGTERM);
    StartSimulator();
    std::remove((dir + "/exit.code").c_str());
    term = StartProgram("--no-mouse N");
    ASSERT_TRUE(term->WaitFor("cmd:")) << term->Screen();
    SleepMs(300);  // the check below is that nothing comes
    EXPECT_EQ(flag("mouse_standard_flag"), "0\n") << "the mouse stays the terminal's";
    term->Keys("M-x");
    EXPECT_EQ(WaitForExitCode(dir), "0");
}
