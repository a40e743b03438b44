// The devices the set-up offers: stable names first, each device once, only those that exist.
#include "host/device_candidates.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "rig/temp_dir.h"

namespace {

// The array holds eight paths, so max must not be more than 8. Only the first count entries are
// read, in the order in which they were found.
std::vector<std::string> Found(const std::string& root, int max = 8) {
    Text<255> paths[8];
    int count = FindDeviceCandidates(paths, max, root.c_str());
    std::vector<std::string> found;
    for (int i = 0; i < count; ++i) found.emplace_back(paths[i].view());
    return found;
}

}  // namespace

TEST(DeviceCandidates, NameEachDeviceOnceByItsStableNameFirst) {
    TempDir dir;
    const std::string& d = dir.Path;
    for (const char* device : {"ttyUSB0", "ttyUSB1", "ttyACM0", "ttyS0", "ttyS5"})
        dir.Write(device, "");
    std::filesystem::create_directories(d + "/serial/by-id");
    // A link's target is taken from the link's own folder, so "../../" leads back to the root
    // given to the search.
    ASSERT_EQ(symlink("../../ttyUSB1", (d + "/serial/by-id/usb-FTDI_KAM-if00-port0").c_str()), 0);
    ASSERT_EQ(symlink("../../ttyACM0", (d + "/serial/by-id/usb-Acme_Modem-if00").c_str()), 0);
    ASSERT_EQ(symlink("../../ttyUSB9", (d + "/serial/by-id/usb-gone").c_str()), 0);  // unplugged
    // Two devices appear under their links and not again by their plain names. The links come in
    // order of name, not in the order they were made. The dangling link is left out, and so is
    // ttyS5, though it exists.
    EXPECT_EQ(Found(d), (std::vector<std::string>{
                            d + "/serial/by-id/usb-Acme_Modem-if00",
                            d + "/serial/by-id/usb-FTDI_KAM-if00-port0",
                            d + "/ttyUSB0",
                            d + "/ttyS0",
                        }));
    EXPECT_EQ(Found(d, 2).size(), 2u);  // no more than there is room for
}

TEST(DeviceCandidates, NoneOnAMachineWithoutSerialDevices) {
    TempDir dir;
    EXPECT_TRUE(Found(dir.Path).empty());
}
