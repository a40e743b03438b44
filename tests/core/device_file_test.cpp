// The station log's band kept in TMARK.DEV beside the ports' devices.
#include "core/device_file.h"

#include <gtest/gtest.h>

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
