// A device behind a port that goes away and comes back, on the simulated host.
#include <gtest/gtest.h>

#include <string>

#include "core/screen_layout.h"
#include "host/host.h"
#include "rig/rig.h"
#include "screen/console.h"
#include "serial/com_driver.h"

namespace {

struct LineWatch : ::testing::Test {
    Rig rig{2};
    void SetUp() override {
        HostServices services = Host();
        services.lineNames[1] = "/dev/ttyUSB0";
        services.lineNames[2] = "/dev/ttyUSB1";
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
};

}  // namespace

TEST_F(LineWatch, AGoneDeviceIsReportedOnceSendingTimesOutAndTheDeviceBackGetsTheSettings) {
    SimPeer& tnc = rig.Peer(1);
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

TEST_F(LineWatch, TheCarrierReportFollowsTheLine) {
    struct Case {
        const char* name;
        bool carrierBack;
        int carrierReports;  // CARRIER DETECTED lines: before the hang-up, and after it
    };
    for (Case c : {Case{"back with carrier", true, 2}, {"back without", false, 1}}) {
        SCOPED_TRACE(c.name);
        SimPeer& tnc = rig.Peer(1);
        tnc.CarrierAt(rig.Now() + Ms(10), false);
        rig.RunFor(100);
        ClearScreen();
        DrawScreenFrame();
        tnc.CarrierAt(rig.Now() + Ms(10), true);
        rig.RunFor(200);
        ASSERT_TRUE(State.Ports[1].CarrierDetect);
        tnc.HangUpAt(rig.Now() + Ms(10));
        rig.RunFor(200);
        EXPECT_FALSE(State.Ports[1].CarrierDetect);
        EXPECT_EQ(InReceiveWindow("NO CARRIER (COM1)"), 1);
        tnc.ComeBackAt(rig.Now() + Ms(10), c.carrierBack);
        rig.RunFor(200);
        EXPECT_EQ(State.Ports[1].CarrierDetect, c.carrierBack);
        EXPECT_EQ(InReceiveWindow("is back"), 1);
        EXPECT_EQ(InReceiveWindow("CARRIER DETECTED (COM1)"), c.carrierReports);
        EXPECT_EQ(InReceiveWindow("NO CARRIER (COM1)"), 1);
    }
}

// Both ports are watched: the port that is not active is reported as well, by its name.
TEST_F(LineWatch, ThePortThatIsNotActiveIsReportedToo) {
    rig.Peer(2).HangUpAt(rig.Now() + Ms(10));
    rig.RunFor(200);
    EXPECT_EQ(InReceiveWindow("COM2: /dev/ttyUSB1 has gone away"), 1);
    EXPECT_EQ(InReceiveWindow("COM1:"), 0);
    rig.Peer(2).ComeBackAt(rig.Now() + Ms(10));
    rig.RunFor(200);
    EXPECT_EQ(InReceiveWindow("COM2: /dev/ttyUSB1 is back"), 1);
    EXPECT_EQ(rig.Peer(2).Baud, 1200);
}
