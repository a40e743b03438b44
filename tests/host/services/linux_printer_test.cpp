// The printer on Linux: a file, a command, the default, and one that cannot be opened.
#include "host/services/linux_printer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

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

namespace {

struct Opening {
    bool waited = false;  // open(2) stopped and had to be set free
    bool opened = false;
    std::string reason;
};

// Opens the printer on another thread. One that is still in open(2) after five seconds waits
// for a reader of its FIFO: the test gives it one, so that it fails instead of hanging.
Opening OpenWithoutWaiting(Printer& printer, const std::string& fifo) {
    Opening result;
    std::atomic<bool> done = false;
    char reason[200] = "";
    std::thread opener([&] {
        result.opened = printer.Open(reason, sizeof reason);
        done = true;
    });
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    int reader = -1;
    if (!done) {
        result.waited = true;
        reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    }
    opener.join();
    if (reader >= 0) close(reader);
    result.reason = reason;
    return result;
}

}  // namespace

TEST(LinuxPrinter, OpeningNeverWaitsAndTakesOnlyWhatAPrinterMayBe) {
    struct Case {
        const char* what;
        const char* destination;  // nullptr: the default, PRINTER.TXT here
        const char* made;         // "fifo", "dir" or "" under the name FIFO.PRN or PRINTER.TXT
        bool reader;              // a program holds the FIFO open for reading
        bool opens;
        const char* reason;
    };
    for (Case c : {Case{"a FIFO that no program reads", "FIFO.PRN", "fifo", false, false,
                        "No program reads the FIFO"},
                   {"a FIFO that a program reads", "FIFO.PRN", "fifo", true, true, ""},
                   {"a directory", "FIFO.PRN", "dir", false, false, "Is a directory"},
                   {"a character device", "/dev/null", "", false, true, ""},
                   {"PRINTER.TXT as a FIFO", nullptr, "fifo", false, false, "Not a regular file"},
                   {"PRINTER.TXT as a FIFO with a reader", nullptr, "fifo", true, false,
                    "Not a regular file"}}) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        Printer& printer = LinuxPrinter(c.destination);
        if (!c.destination && std::string(printer.Name()) != "PRINTER.TXT")
            GTEST_SKIP() << "this machine has a printer device: " << printer.Name();
        std::string path = dir.Path + "/" + (c.destination ? "FIFO.PRN" : "PRINTER.TXT");
        std::string made = c.made;
        int madeIt = made == "fifo"  ? mkfifo(path.c_str(), 0644)
                     : made == "dir" ? mkdir(path.c_str(), 0755)
                                     : 0;
        ASSERT_EQ(madeIt, 0);
        int reader = c.reader ? open(path.c_str(), O_RDONLY | O_NONBLOCK) : -1;
        Opening opening = OpenWithoutWaiting(printer, path);
        EXPECT_FALSE(opening.waited);
        EXPECT_EQ(opening.opened, c.opens) << opening.reason;
        EXPECT_EQ(opening.reason, c.reason);
        if (c.opens && reader >= 0) {
            ASSERT_TRUE(Print(printer, "raw\x1A"));
            char got[8] = {};
            EXPECT_EQ(read(reader, got, sizeof got), 4);
            EXPECT_EQ(std::string(got), "raw\x1A");
        }
        LinuxPrinter("/dev/null");  // the channel of this case ends
        if (reader >= 0) close(reader);
    }
}
