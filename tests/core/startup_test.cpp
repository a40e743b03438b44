// The program from start to end: the exchange with the TNC, the screen, TMARK.SYS written back.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "base/startup_notices.h"
#include "base/station.h"
#include "base/window_state.h"
#include "core/startup.h"
#include "host/exit_chain.h"
#include "host/host.h"
#include "rig/rig.h"
#include "rig/temp_dir.h"
#include "serial/com_port.h"
#include "serial/serial_state.h"

namespace {

// The VHF Packet set-up after the station lines, from a TNC not yet in a packet mode, with the
// monitor filter "[Every]"; at the end the same set-up leaves the monitor off.
const std::string PacketSetUp =
    "MONITOR OFF\rFLOW OFF\rECHO OFF\rMB ON\rPACLEN 40/128\r|A\rXMITECHO OFF\rMALL ON\r"
    "MBEACON ON\rMRESP ON\rMCON OFF\r";
const std::string EveryFilter = "MALL ON\rMBEACON ON\rMRESP ON\rMCON OFF\rMCOM ON\r";

constexpr const char* Config =
    "N0CALL\r\nNOCL\r\nC\r\n30\r\nunused\r\nbeacon\r\n1\r\n4\r\n1\r\n8\r\n0\r\n2\r\nR\r\n13\r\n"
    "27\r\n";

struct StartUp : ::testing::Test {
    Rig rig{1, false};
    TempDir dir;
    int exitCode = -1;

    void SetUp() override {
        // The TNC answers the carriage return after Ctrl-C X with its prompt.
        rig.Peer().AnswerWith("X\r", "\r\ncmd:", Ms(100), false);
    }
    void Run(std::vector<const char*> parameters = {"N"}) {
        exitCode = ProgramMain(static_cast<int>(parameters.size()), parameters.data());
    }
    // When the byte at the start of the first occurrence of text was sent.
    int64_t SentAt(std::string_view text) const {
        std::string sent = rig.Sent();
        std::size_t at = sent.find(text);
        EXPECT_NE(at, std::string::npos) << text;
        return at == std::string::npos ? -1 : rig.Host.Peers[Port::Com1].Received[at].Micros;
    }
};

}  // namespace

TEST_F(StartUp, BringsTheTncToCommandModeAndSendsTheStation) {
    dir.Write("TMARK.SYS", Config);
    rig.Extended(Scan::AltX, 5000);
    Run();
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(Visible(rig.Sent()),
              Visible("MONITOR OFF\r\x03X\rMYCALL N0CALL\rMYS NOCL\rDA 950315090507\rHE ON\r"
                      "\x03X\r" +
                      PacketSetUp + "MONITOR ON\r" + EveryFilter + "MONITOR ON\r" + "\x03" +
                      PacketSetUp + "MONITOR OFF\r" + EveryFilter));
    // The pauses are silence on the wire: they begin once the last byte has arrived, and the
    // next byte takes its own character time (8.33 ms at 1200 baud) to arrive.
    const int64_t character = rig.Peer().CharMicros();
    EXPECT_EQ(SentAt("\x03") - SentAt("\r\x03"), Ms(500) + character);
    EXPECT_EQ(SentAt("\rMYCALL") - SentAt("X\r"), Ms(200) + character);
    // MYCALL waits for the prompt: the answer came 100 ms later, paced at 1200 baud.
    EXPECT_GT(SentAt("MYCALL") - SentAt("\rMYCALL"), Ms(100));
    std::string written = dir.Read("TMARK.SYS");
    EXPECT_EQ(written.substr(written.size() - 10), "\r\n13\r\n27\r\n");  // no serial number used
}

// Each character takes its time on the wire, so the pauses of the start-up begin when the
// last character of the line before has gone out, at any speed.
TEST_F(StartUp, PausesBeginWhenTheLastCharacterHasGoneOut) {
    struct Case {
        const char* baudCode;
        int64_t divisor;
    };
    for (Case c : {Case{"4", 96}, {"9", 3}}) {
        SCOPED_TRACE(c.baudCode);
        Rig rig{1, false};
        TempDir dir;
        rig.Peer().AnswerWith("X\r", "\r\ncmd:", Ms(100), false);
        std::string config = Config;
        config.replace(config.find("\r\n1\r\n4\r\n") + 5, 1, c.baudCode);
        dir.Write("TMARK.SYS", config);
        rig.Extended(Scan::AltX, 5000);
        const char* parameters[] = {"N"};
        ProgramMain(1, parameters);
        const auto& got = rig.Peer().Received;
        ASSERT_GE(got.size(), 13u);
        ASSERT_EQ(Visible(rig.Sent().substr(0, 13)), Visible("MONITOR OFF\r\x03"));
        double charMicros = 10.0 * static_cast<double>(c.divisor) * 1e6 / 115200;
        // "MONITOR OFF" and its carriage return are twelve characters back to back: at 1,200
        // baud the line is on the wire for 100 ms.
        EXPECT_NEAR(static_cast<double>(got[11].Micros - got[0].Micros), 11 * charMicros, 2.0);
        // From the carriage return's arrival to the Ctrl-C's: the 500 ms pause, and less than
        // one more character.
        int64_t pause = got[12].Micros - got[11].Micros;
        EXPECT_GE(pause, Ms(500));
        EXPECT_LT(static_cast<double>(pause), Ms(500) + charMicros);
    }
}

TEST_F(StartUp, InitialisationLinesAreSentAndShownInTheTransmitWindow) {
    std::string file = Config;
    for (int n = 1; n <= 6; ++n) file += "BTEXT line " + std::to_string(n) + "\r\n";
    dir.Write("TMARK.SYS", file);
    rig.Extended(Scan::AltX, 5000);
    Run();
    EXPECT_NE(rig.Sent().find("HE ON\rBTEXT line 1\rBTEXT line 2\r"), std::string::npos);
    EXPECT_NE(rig.Sent().find("BTEXT line 6\r\x03X\rMONITOR OFF\r"), std::string::npos);
}

TEST_F(StartUp, InitialisationAndSetUpLinesScrollTheTransmitWindowPastRow21) {
    std::string file = Config;
    for (int n = 1; n <= 6; ++n) file += "BTEXT line " + std::to_string(n) + "\r\n";
    dir.Write("TMARK.SYS", file);
    const char* parameters[] = {"N"};
    ASSERT_TRUE(StartProgram(1, parameters));
    // The packet set-up and its monitor filter follow the initialisation lines.
    EXPECT_EQ(rig.Row(18).substr(0, 13), "MRESP ON     ");
    EXPECT_EQ(rig.Row(19).substr(0, 13), "MCON OFF     ");
    EXPECT_EQ(rig.Row(20).substr(0, 13), "MCOM ON      ");
    EXPECT_EQ(rig.Row(21), std::string(80, ' '));
    EXPECT_EQ(Windows.TxCursorY, 21);
    EXPECT_TRUE(rig.ScreenShows("TIDEMARK by OWLS"));
    EXPECT_EQ(rig.CursorX(), Windows.RxCursorX);
    EXPECT_EQ(rig.CursorY(), Windows.RxCursorY);
}

TEST_F(StartUp, MissingConfigurationSaysSoAndSendsNothing) {
    rig.Type("x", 1000);
    std::string message;
    rig.Host.Screen.Watch = [&] {
        if (rig.ScreenShows("Press Any Key to Continue"))
            message = rig.Text(25, 14, 35) + "|" + rig.Text(25, 18, 32);
    };
    Run();
    EXPECT_EQ(message, "The TMARK.SYS File Can NOT Be FOUND|Run tidemark --setup to make one");
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(rig.Sent(), "");
    EXPECT_FALSE(dir.Exists("TMARK.SYS"));
    EXPECT_TRUE(rig.Keys().KeyPressed());  // the key is left unread
}

TEST_F(StartUp, TitleScreenUnlessN) {
    struct Case {
        std::vector<const char*> parameters;
        bool title, monochrome;
    };
    for (Case c : {Case{{"N"}, false, false},
                   {{"m"}, true, true},
                   {{"nm"}, false, true},
                   {{"MN"}, false, true},
                   {{"x", "-n"}, true, false}}) {
        SCOPED_TRACE(c.parameters[0]);
        Rig rig{1, false};
        TempDir dir;
        rig.Type("q", 1000);  // leaves the title screen when there is one
        rig.Type("w", 2000);
        // No TMARK.SYS: the missing-file window waits for a key and leaves it unread.
        ProgramMain(static_cast<int>(c.parameters.size()), c.parameters.data());
        EXPECT_EQ(Windows.Monochrome, c.monochrome);
        EXPECT_EQ(Windows.WindowBack, c.monochrome ? 0 : 1);
        EXPECT_EQ(Windows.SkipTitle, !c.title);
        ASSERT_TRUE(rig.Keys().KeyPressed());
        EXPECT_EQ(rig.Keys().ReadKey(), Key::Typed(c.title ? 'w' : 'q'));
    }
}

namespace {

// Whether the start-up asked the host for its devices, and what it had read by then.
bool linesOpened = false;
std::string callWhenLinesOpened;
void RecordOpenLines() {
    linesOpened = true;
    callWhenLinesOpened = Station.MyCall.str();
}
void WatchOpenLines() {
    HostServices services = Host();
    services.openLines = RecordOpenLines;
    UseHost(services);
    linesOpened = false;
    callWhenLinesOpened.clear();
}

}  // namespace

TEST_F(StartUp, DevicesAreOpenedOnlyOnceTheFileHasBeenRead) {
    dir.Write("TMARK.SYS", Config);
    WatchOpenLines();
    rig.Extended(Scan::AltX, 5000);
    Run();
    EXPECT_TRUE(linesOpened);
    EXPECT_EQ(callWhenLinesOpened, "N0CALL");
}

TEST(StartUpFile, AConfigurationThatIsNoRegularFileEndsTheProgramBeforeAnyPort) {
    struct Case {
        const char* what;
        void (*make)(const std::string& path);
        const char* message;
    };
    for (Case c : {Case{"directory", [](const std::string& p) { mkdir(p.c_str(), 0755); },
                        "TIDEMARK: error 5: TMARK.SYS: Is a directory"},
                   {"FIFO", [](const std::string& p) { mkfifo(p.c_str(), 0644); },
                    "TIDEMARK: error 5: TMARK.SYS: Not a regular file"}}) {
        SCOPED_TRACE(c.what);
        Rig rig{1, false};
        TempDir dir;
        c.make(dir.Path + "/TMARK.SYS");
        WatchOpenLines();
        const char* parameters[] = {"N"};
        int code = -1;
        try {
            ProgramMain(1, parameters);
        } catch (const ProgramExit& exit) {
            code = exit.Code;
        }
        EXPECT_EQ(code, 5);
        EXPECT_EQ(rig.Host.Process.ExitMessage, c.message);
        EXPECT_FALSE(linesOpened);
        EXPECT_EQ(rig.Sent(), "");
    }
}

TEST_F(StartUp, MissingConfigurationOpensNoDevice) {
    WatchOpenLines();
    rig.Type("x", 1000);
    Run();
    EXPECT_FALSE(linesOpened);
}

TEST_F(StartUp, EveryConfigurationNoticeIsShownInTheReceiveWindow) {
    std::string file = Config;
    file.replace(file.find("\r\n4\r\n1\r\n8\r\n0\r\n"), 15, "\r\n12\r\n1\r\n8\r\n7\r\n");
    dir.Write("TMARK.SYS", file);
    const char* parameters[] = {"N"};
    ASSERT_TRUE(StartProgram(1, parameters));
    EXPECT_EQ(rig.Row(3).substr(0, 45), "TMARK.SYS line 8: baud code 12 is not 0 to 9;");
    EXPECT_EQ(rig.Row(4).substr(0, 46), "TMARK.SYS line 11: parity code 7 is not 0 to 3");
    EXPECT_EQ(Serial.PortSettings[Port::Com1].BaudCode, 4);
    EXPECT_EQ(Serial.PortSettings[Port::Com1].ParityCode, 0);
}

TEST_F(StartUp, ANoticeKeepsItsWholeTextOverTheRowsItNeeds) {
    const std::string device =
        "COM1: /dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0 could not be "
        "opened: No such file or directory";
    const std::string network =
        "COM2: tcp:a-very-long-host-name.example.org:4001 could not be opened: Name or service "
        "not known";
    AddStartupNotice(device);
    AddStartupNotice(network);
    dir.Write("TMARK.SYS", Config);
    const char* parameters[] = {"N"};
    ASSERT_TRUE(StartProgram(1, parameters));
    EXPECT_EQ(rig.Row(3) + rig.Row(4).substr(0, device.size() - 80), device);
    EXPECT_EQ(rig.Row(5) + rig.Row(6).substr(0, network.size() - 80), network);
    EXPECT_EQ(rig.CursorY(), 7);  // the next line of the window follows them
}

TEST_F(StartUp, LongNoticesScrollTheReceiveWindowAndNotTheScreen) {
    // Four notices of four rows each: more than the window's 14 rows.
    for (char c : std::string("ABCD")) AddStartupNotice(std::string(300, c) + "!");
    dir.Write("TMARK.SYS", Config);
    const char* parameters[] = {"N"};
    ASSERT_TRUE(StartProgram(1, parameters));
    EXPECT_NE(rig.Row(17).find(" TRANSMIT "), std::string::npos) << rig.Row(17);
    EXPECT_NE(rig.Row(2).find(" RECEIVE "), std::string::npos) << rig.Row(2);
    // The last notice is whole, ending on the window's last rows.
    std::string shown;
    for (int y = 3; y <= 16; ++y) shown += rig.Row(y);
    EXPECT_NE(shown.find(std::string(300, 'D') + "!"), std::string::npos);
}

TEST(StartUpBreak, ASignalEndsTheProgramWithin100msInEveryWait) {
    struct Case {
        const char* what;
        bool configuration, title, tncAnswers, tncTakesText;
        int64_t breakMs;
    };
    for (Case c : {Case{"title screen", false, true, true, true, 500},
                   {"missing file window", false, false, true, true, 500},
                   {"transmitter that never gets ready", true, false, true, false, 300},
                   {"pause after MONITOR OFF", true, false, true, true, 300},
                   {"wait for the prompt", true, false, false, true, 5000},
                   {"main loop", true, false, true, true, 20000}}) {
        SCOPED_TRACE(c.what);
        Rig rig{1, false};
        TempDir dir;
        if (c.configuration) dir.Write("TMARK.SYS", Config);
        if (c.tncAnswers) rig.Peer().AnswerWith("X\r", "\r\ncmd:", Ms(100), false);
        rig.Peer().Draining = c.tncTakesText;
        rig.Host.Process.BreakAtMicros = Ms(c.breakMs);
        rig.Host.Clock.LimitMicros = Ms(c.breakMs + 3000);  // a wait that never looks fails
        std::vector<const char*> parameters;
        if (!c.title) parameters.push_back("N");
        int code = -1;
        try {
            ProgramMain(static_cast<int>(parameters.size()), parameters.data());
        } catch (const ProgramExit& exit) {
            code = exit.Code;
        }
        EXPECT_EQ(code, 255);
        int64_t late = rig.Host.Process.BrokenAtMicros - Ms(c.breakMs);
        EXPECT_GE(late, 0);
        EXPECT_LT(late, Ms(100));
        EXPECT_FALSE(Serial.Ports[Port::Com1].IsrInstalled);  // the exit handlers released the port
        if (c.configuration) {
            EXPECT_EQ(dir.Read("TMARK.SYS"), Config);  // not written back
        }
    }
}

TEST_F(StartUp, WhileTheTncTakesNoTextTheScreenIsShownAndTheClockRuns) {
    dir.Write("TMARK.SYS", Config);
    rig.Peer().Draining = false;
    // Each send gives up after about a second: MONITOR OFF, the pause, Ctrl-C, and the break
    // comes while the X waits, after the second "Timeout on COM1" was written.
    rig.Host.Process.BreakAtMicros = Ms(3200);
    rig.Host.Clock.LimitMicros = Ms(6000);
    uint32_t shown = 0;  // the video memory as the user last saw it
    std::string clock;
    rig.Host.Screen.Watch = [&] {
        shown = Video().Generation;
        clock = rig.Text(10, 1, 7);
    };
    try {
        Run();
    } catch (const ProgramExit&) {
    }
    EXPECT_EQ(shown, Video().Generation) << "everything written was shown while the program waited";
    EXPECT_TRUE(rig.ScreenShows("Timeout on COM1"));
    EXPECT_EQ(clock, "9:05:10");  // started at 9:05:07
}

// A device that has gone away takes nothing, and the program knows it: Alt-X sends the end's
// set-up without waiting a second for each of its lines, only its own pauses between them.
TEST_F(StartUp, AltXOnALineThatHasGoneEndsTheProgramAtOnce) {
    dir.Write("TMARK.SYS", Config);
    rig.Peer().HangUpAt(Ms(4000));
    rig.Extended(Scan::AltX, 5000);
    Run();
    EXPECT_EQ(exitCode, 0);
    EXPECT_LT(rig.Now(), Ms(5000 + 4000));
}

// The start's last step before the TNC, which the rig takes too: every port the machine has
// receives, each with its own settings.
TEST(StartUpPorts, EachPortTheMachineHasReceivesWithItsOwnSettings) {
    Rig rig(2, false);
    TakeConfiguredPort(Port::Com2, PortSetting{9, 3, 2, 7});
    OpenPorts();
    const SimPeer& com1 = rig.Peer(Port::Com1);
    EXPECT_EQ(com1.Baud, 1200);
    EXPECT_EQ(com1.LineParity, Parity::None);
    EXPECT_EQ(com1.StopBits, 1);
    EXPECT_EQ(com1.DataBits, 8);
    const SimPeer& com2 = rig.Peer(Port::Com2);
    EXPECT_EQ(com2.Baud, 38400);
    EXPECT_EQ(com2.LineParity, Parity::Even);
    EXPECT_EQ(com2.StopBits, 2);
    EXPECT_EQ(com2.DataBits, 7);
    for (Port port : AllPorts) {
        EXPECT_TRUE(Serial.Ports[port].IsrInstalled);
        EXPECT_TRUE(Com(port).Receiving());
    }
    EXPECT_FALSE(rig.ScreenShows("Error!"));
}

TEST(StartUpPorts, AMachineWithoutAPortSaysSo) {
    Rig rig(0, false);
    OpenPorts();
    EXPECT_TRUE(rig.ScreenShows("Error!  No serial ports installed in this computer"));
    for (Port port : AllPorts) EXPECT_FALSE(Serial.Ports[port].IsrInstalled);
}

// Every way out runs the exit handlers: the ports opened stop receiving, their modem lines down.
TEST(StartUpPorts, TheWayOutStopsThePortsOpened) {
    Rig rig(2, false);
    OpenPorts();
    RunExitHandlers();
    for (Port port : AllPorts) {
        SCOPED_TRACE(Number(port));
        EXPECT_FALSE(Serial.Ports[port].IsrInstalled);
        EXPECT_FALSE(Com(port).Receiving());
        EXPECT_FALSE(rig.Peer(port).Dtr);
    }
}
