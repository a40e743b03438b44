// A device behind a port that goes away and comes back, on the simulated host.
#include <gtest/gtest.h>

#include <string>

#include "aids/link_events.h"
#include "base/screen_layout.h"
#include "base/station.h"
#include "core/screen_frame.h"
#include "files/file_state.h"
#include "files/reply_wait.h"
#include "host/host.h"
#include "host/scan_codes.h"
#include "rig/rig.h"
#include "screen/console.h"
#include "screen/window_kit.h"
#include "serial/com_driver.h"
#include "serial/com_port.h"
#include "serial/command_channel.h"
#include "serial/serial_state.h"

namespace {

struct LineReports : ::testing::Test {
    Rig rig{2};
    void SetUp() override {
        HostServices services = Host();
        services.lineNames[Port::Com1] = "/dev/ttyUSB0";
        services.lineNames[Port::Com2] = "/dev/ttyUSB1";
        UseHost(services);
        InstallComExitHandler();
        ClearScreen();
        DrawScreenFrame();
        rig.StartLoop();
        rig.RunFor(50);
    }
    // How many rows of a window show the text.
    int RowsShowing(const std::string& text, int top, int bottom) const {
        int rows = 0;
        for (int y = top; y <= bottom; ++y) rows += rig.Row(y).find(text) != std::string::npos;
        return rows;
    }
    int InReceiveWindow(const std::string& text) const { return RowsShowing(text, 3, 16); }
    // The first row of the receive window that shows the text; 0 for none.
    int RowOf(const std::string& text) const {
        for (int y = 3; y <= 16; ++y)
            if (rig.Row(y).find(text) != std::string::npos) return y;
        return 0;
    }

    // The virtual time at which the screen first showed a text, as it is looked at whenever
    // the program waits; -1 while it has not.
    std::string watched;
    int64_t shownAt = -1;
    void WatchFor(std::string text) {
        watched = std::move(text);
        rig.Host.Clock.Sources.push_back(&Look);
        rig.Host.Clock.SourceArgs.push_back(this);
    }
    static int64_t Look(void* self) {
        auto* test = static_cast<LineReports*>(self);
        if (test->shownAt < 0 && test->InReceiveWindow(test->watched) > 0)
            test->shownAt = test->rig.Now();
        return INT64_MAX;
    }
};

}  // namespace

TEST_F(LineReports, AGoneDeviceIsReportedOnceSendingTimesOutAndTheDeviceBackGetsTheSettings) {
    SimPeer& tnc = rig.Peer(Port::Com1);
    tnc.HangUpAt(rig.Now() + Ms(100));
    tnc.SendAt(rig.Now() + Ms(200), "lost\r\n");  // nobody is there to hear it
    rig.RunFor(3000);
    EXPECT_EQ(InReceiveWindow("COM1: /dev/ttyUSB0 has gone away"), 1);
    EXPECT_EQ(InReceiveWindow("lost"), 0);

    // Sending takes the path of a TNC that does not answer.
    rig.Type("x");
    rig.RunFor(1500);
    EXPECT_EQ(tnc.ReceivedText(), "");
    EXPECT_EQ(RowsShowing("Timeout on COM1", 18, 21), 1);

    tnc.ComeBackAt(rig.Now() + Ms(500));
    rig.RunFor(1000);
    EXPECT_EQ(InReceiveWindow("COM1: /dev/ttyUSB0 is back"), 1);
    EXPECT_EQ(InReceiveWindow("has gone away"), 1);
    // The new device has the port's line settings and modem lines.
    EXPECT_EQ(tnc.Baud, 1200);
    EXPECT_EQ(tnc.DataBits, 8);
    EXPECT_EQ(tnc.StopBits, 1);
    EXPECT_EQ(tnc.LineParity, Parity::None);
    EXPECT_TRUE(tnc.Dtr);
    EXPECT_TRUE(tnc.Rts);

    rig.Type("y");
    tnc.SendAt(rig.Now() + Ms(50), "cmd:");
    rig.RunFor(200);
    EXPECT_EQ(tnc.ReceivedText(), "y");
    EXPECT_EQ(InReceiveWindow("cmd:"), 1);
}

TEST_F(LineReports, TheCarrierReportFollowsTheLine) {
    struct Case {
        const char* name;
        bool carrierBack;
        int carrierReports;  // CARRIER DETECTED lines: before the hang-up, and after it
    };
    for (Case c : {Case{"back with carrier", true, 2}, {"back without", false, 1}}) {
        SCOPED_TRACE(c.name);
        SimPeer& tnc = rig.Peer(Port::Com1);
        tnc.CarrierAt(rig.Now() + Ms(10), false);
        rig.RunFor(100);
        ClearScreen();
        DrawScreenFrame();
        tnc.CarrierAt(rig.Now() + Ms(10), true);
        rig.RunFor(200);
        ASSERT_TRUE(Com(Port::Com1).Carrier());
        tnc.HangUpAt(rig.Now() + Ms(10));
        rig.RunFor(200);
        EXPECT_FALSE(Com(Port::Com1).Carrier());
        EXPECT_EQ(InReceiveWindow("NO CARRIER (COM1)"), 1);
        tnc.ComeBackAt(rig.Now() + Ms(10), c.carrierBack);
        rig.RunFor(200);
        EXPECT_EQ(Com(Port::Com1).Carrier(), c.carrierBack);
        EXPECT_EQ(InReceiveWindow("is back"), 1);
        EXPECT_EQ(InReceiveWindow("CARRIER DETECTED (COM1)"), c.carrierReports);
        EXPECT_EQ(InReceiveWindow("NO CARRIER (COM1)"), 1);
    }
}

// Both ports are watched: the port that is not active is reported as well, by its name.
TEST_F(LineReports, ThePortThatIsNotActiveIsReportedToo) {
    rig.Peer(Port::Com2).HangUpAt(rig.Now() + Ms(10));
    rig.RunFor(200);
    EXPECT_EQ(InReceiveWindow("COM2: /dev/ttyUSB1 has gone away"), 1);
    EXPECT_EQ(InReceiveWindow("COM1:"), 0);
    rig.Peer(Port::Com2).ComeBackAt(rig.Now() + Ms(10));
    rig.RunFor(200);
    EXPECT_EQ(InReceiveWindow("COM2: /dev/ttyUSB1 is back"), 1);
    EXPECT_EQ(rig.Peer(Port::Com2).Baud, 1200);
}

// The port that is not active keeps its text until Alt-C, but not the news of its device: it is
// reported when it goes, and once; the text follows when the port is active.
TEST_F(LineReports, ThePortThatIsNotActiveReportsItsDeviceAheadOfTheTextItHolds) {
    rig.Peer(Port::Com2).SendAt(rig.Now() + Ms(10), "held on two\r\n");
    rig.Peer(Port::Com2).HangUpAt(rig.Now() + Ms(300));
    rig.RunFor(500);
    EXPECT_EQ(InReceiveWindow("COM2: /dev/ttyUSB1 has gone away"), 1);
    EXPECT_EQ(InReceiveWindow("held on two"), 0);
    rig.Extended(Scan::AltC);
    rig.RunFor(300);
    EXPECT_EQ(Serial.ActivePort, Port::Com2);
    // (The carrier of the port switched to is reported after its first character, as ever.)
    EXPECT_GT(RowOf("on two"), RowOf("COM2: /dev/ttyUSB1 has gone away"));
    EXPECT_EQ(InReceiveWindow("has gone away"), 1);
}

// The device back says something at once: the report of its return comes first, and its text
// follows whole on the lines below.
TEST_F(LineReports, ADeviceBackIsReportedBeforeTheTextItSends) {
    SimPeer& tnc = rig.Peer(Port::Com1);
    tnc.HangUpAt(rig.Now() + Ms(100));
    rig.RunFor(500);
    tnc.ComeBackAt(rig.Now() + Ms(100));
    tnc.SendAt(rig.Now() + Ms(100), "Device open failure\r\n");
    rig.RunFor(1000);
    int back = RowOf("COM1: /dev/ttyUSB0 is back");
    ASSERT_GT(back, 0);
    EXPECT_GT(RowOf("Device open failure"), back);
}

// A device that goes away right after its last words: they are shown before the report.
TEST_F(LineReports, ADeviceGoneIsReportedAfterTheTextThatCameBeforeIt) {
    SimPeer& tnc = rig.Peer(Port::Com1);
    tnc.SendAt(rig.Now() + Ms(100), "last words from the TNC\r\n");
    tnc.HangUpAt(rig.Now() + Ms(101));
    rig.RunFor(1000);
    int text = RowOf("last words from the TNC");
    ASSERT_GT(text, 0);
    EXPECT_GT(RowOf("COM1: /dev/ttyUSB0 has gone away"), text);
}

// The waits that read the receive stream report a device gone when it goes, as the main loop
// does, not once a key has ended the wait; and only once.
TEST_F(LineReports, ADeviceGoneDuringAWaitIsReportedWhenItGoes) {
    struct Case {
        const char* name;
        void (*wait)();
    };
    const Case cases[] = {
        {"a script's wait for the connect",
         [] {
             Files.ScriptActive = true;
             WaitForText("*** CONNECTED");
         }},
        {"the wait for a mailbox's reply", [] { WaitForText(">"); }},
        {"the prompt wait", [] { WaitForPrompt(); }},
        {"the listen after a CQ",
         [] {
             Station.ListenTime = 30;
             Listen();
         }},
    };
    const std::string report = "COM1: /dev/ttyUSB0 has gone away";
    WatchFor(report);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearScreen();
        DrawScreenFrame();
        SetCursor(1, 3);
        shownAt = -1;
        int64_t start = rig.Now();
        rig.Peer(Port::Com1).HangUpAt(start + Ms(500));
        rig.Type("q", 8000);
        c.wait();
        EXPECT_GE(shownAt, start + Ms(500));
        EXPECT_LT(shownAt, start + Ms(2000)) << "reported only at " << (shownAt - start) / 1000;
        rig.RunFor(100);
        EXPECT_EQ(InReceiveWindow(report), 1);
        rig.Peer(Port::Com1).ComeBackAt(rig.Now() + Ms(10));
        rig.RunFor(200);
        ASSERT_EQ(InReceiveWindow("COM1: /dev/ttyUSB0 is back"), 1);
        rig.Host.Keys.Next = rig.Host.Keys.Queue.size();  // the key the wait left
    }
}
