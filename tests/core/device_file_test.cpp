// TMARK.DEV: the lines beside the ports' devices, the station log's band and the radio's rigctld
// and modes, read and kept as the ports' are.
#include "core/device_file.h"

#include <gtest/gtest.h>

#include <string>

#include "base/startup_notices.h"
#include "rig/rig.h"
#include "rig/temp_dir.h"

TEST(KeepBand, WritesItsLineAndLeavesTheDevicesAsTheyWere) {
    Rig rig{1, false};
    TempDir dir;
    int error = 0;
    ASSERT_TRUE(KeepBand("40m", error));
    EXPECT_EQ(dir.Read("TMARK.DEV"), "BAND=40m\n");
    dir.Write("TMARK.DEV",
              "# the shack\r\nCOM1=/dev/ttyUSB0\r\n band = 20m \r\nCOM2=tcp:pi:2000\r\n");
    EXPECT_EQ(ReadKeptBand().view(), "20m");
    ASSERT_TRUE(KeepBand("15m", error));
    EXPECT_EQ(dir.Read("TMARK.DEV"),
              "# the shack\r\nCOM1=/dev/ttyUSB0\r\nBAND=15m\r\nCOM2=tcp:pi:2000\r\n");
    KeptDevices kept = ReadKeptDevices();
    EXPECT_EQ(kept.Devices[Port::Com1].view(), "/dev/ttyUSB0");
    EXPECT_EQ(kept.Devices[Port::Com2].view(), "tcp:pi:2000");
    EXPECT_EQ(kept.Band.view(), "15m");
    ASSERT_TRUE(KeepDevice(Port::Com1, "/dev/ttyS0", error));
    EXPECT_EQ(ReadKeptBand().view(), "15m");
}

namespace {

struct DeviceFile : ::testing::Test {
    Rig rig{1, false};
    TempDir dir;
    void SetUp() override { ForgetStartupNotices(); }
};

TEST_F(DeviceFile, TheRigAndItsModesAreReadBesideThePorts) {
    struct Case {
        std::string file;
        std::string rig, modes;
    };
    const Case cases[] = {
        {"COM1=/dev/ttyUSB0\nRIG=127.0.0.1:4532\n", "127.0.0.1:4532", ""},
        {"  rig =  shack:4532  \r\nRigModes= RTTY:RTTY, Packet:PKTLSB\r\n", "shack:4532",
         "RTTY:RTTY, Packet:PKTLSB"},
        {"RIG=first:1\nRIG=second:2\n", "first:1", ""},  // the first line counts
        {"# RIG=commented:1\nRIGS=other:2\n", "", ""},
        {"COM1=/dev/ttyS0\n", "", ""},
    };
    for (const Case& c : cases) {
        dir.Write("TMARK.DEV", c.file);
        KeptDevices kept = ReadKeptDevices();
        EXPECT_EQ(kept.Rig, c.rig) << c.file;
        EXPECT_EQ(kept.RigModes, c.modes) << c.file;
    }
    dir.Write("TMARK.DEV", "COM1=/dev/ttyUSB0\nRIG=127.0.0.1:4532\n");
    EXPECT_EQ(ReadKeptDevices().Devices[Port::Com1], "/dev/ttyUSB0");  // the ports' lines as before
}

TEST_F(DeviceFile, ARigAddressTooLongIsNamedAndNotUsed) {
    dir.Write("TMARK.DEV", "RIG=" + std::string(300, 'h') + ":4532\n");
    EXPECT_TRUE(ReadKeptDevices().Rig.empty());
    ASSERT_EQ(StartupNoticeCount(), 1);
    EXPECT_NE(StartupNotice(0).find("rig's address is too long"), std::string_view::npos);
}

// The rig's line is kept as a port's is: where it stood, the other lines and their line ends as
// they were; an empty address takes it out.
TEST_F(DeviceFile, TheRigsLineIsKeptWhereItStands) {
    int error = 0;
    dir.Write("TMARK.DEV", "COM1=/dev/ttyUSB0\r\nRIG=old:1\r\n# the shack\r\n");
    ASSERT_TRUE(KeepRig("127.0.0.1:4532", error));
    EXPECT_EQ(dir.Read("TMARK.DEV"), "COM1=/dev/ttyUSB0\r\nRIG=127.0.0.1:4532\r\n# the shack\r\n");
    ASSERT_TRUE(KeepRig("", error));
    EXPECT_EQ(dir.Read("TMARK.DEV"), "COM1=/dev/ttyUSB0\r\n# the shack\r\n");
    ASSERT_TRUE(KeepRig("127.0.0.1:4532", error));
    EXPECT_EQ(dir.Read("TMARK.DEV"), "COM1=/dev/ttyUSB0\r\n# the shack\r\nRIG=127.0.0.1:4532\n");
    ASSERT_TRUE(KeepDevice(Port::Com1, "/dev/ttyACM0", error));
    EXPECT_EQ(dir.Read("TMARK.DEV"), "COM1=/dev/ttyACM0\r\n# the shack\r\nRIG=127.0.0.1:4532\n");
}

}  // namespace
