// The printer on Linux: a file, a command, the default, and one that cannot be opened.
#include "host/linux_printer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "rig/temp_dir.h"

namespace {

bool Print(Printer& printer, std::string_view bytes) {
    for (char c : bytes)
        if (!printer.Write(static_cast<uint8_t>(c))) return false;
    return true;
}

// A command's output arrives once the command has read it; wait a little, by polling the
// file, for at most two seconds.
std::string ReadWhenComplete(const TempDir& dir, std::string_view name, size_t size) {
    std::string text;
    for (int i = 0; i < 200 && text.size() < size; ++i) {
        text = dir.Read(name);
        if (text.size() < size) usleep(10000);
    }
    return text;
}

}  // namespace

// One test, because the Linux printer is one channel for the whole run, as on the PC.
TEST(LinuxPrinter, FileCommandAndRefusal) {
    TempDir dir;
    char reason[200] = "";
    std::string raw(
        "a\x1A\r\n\x00\xFF\x0C"
        "b",
        8);

    {
        SCOPED_TRACE("a file path: appended, raw, no file until something is printed");
        Printer& file = LinuxPrinter((dir.Path + "/out.prn").c_str());
        ASSERT_TRUE(file.Open(reason, sizeof reason)) << reason;
        EXPECT_TRUE(file.IsOpen());
        EXPECT_FALSE(dir.Exists("out.prn"));
        ASSERT_TRUE(Print(file, raw));
        EXPECT_EQ(dir.Read("out.prn"), raw);  // at once: nothing waits in a buffer
        LinuxPrinter((dir.Path + "/out.prn").c_str()).Open(reason, sizeof reason);
        ASSERT_TRUE(Print(file, "c"));
        EXPECT_EQ(dir.Read("out.prn"), raw + "c");
    }
    {
        SCOPED_TRACE("a command takes the bytes on its standard input");
        Printer& command = LinuxPrinter("|cat > piped.prn");
        ASSERT_TRUE(command.Open(reason, sizeof reason)) << reason;
        ASSERT_TRUE(Print(command, raw));
        EXPECT_EQ(ReadWhenComplete(dir, "piped.prn", raw.size()), raw);
    }
    {
        SCOPED_TRACE("a path that cannot be opened gives the reason");
        Printer& missing = LinuxPrinter("/nonexistent-folder/lp0");
        EXPECT_FALSE(missing.Open(reason, sizeof reason));
        EXPECT_FALSE(missing.IsOpen());
        EXPECT_EQ(std::string(reason), "No such file or directory");
        EXPECT_EQ(std::string(missing.Name()), "/nonexistent-folder/lp0");
    }
    LinuxPrinter("/dev/null");  // the command's channel ends with the test
}

TEST(LinuxPrinter, DefaultIsADeviceOrPrinterTxt) {
    Printer& printer = LinuxPrinter(nullptr);
    std::string name = printer.Name();
    bool device = access("/dev/usb/lp0", W_OK) == 0 || access("/dev/lp0", W_OK) == 0;
    EXPECT_EQ(name == "PRINTER.TXT", !device) << name;
}
