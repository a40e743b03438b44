// TMARK.SYS: reading every line into the state, and writing it back with the next serial number.
#include <gtest/gtest.h>

#include "core/configuration.h"
#include "rig/rig.h"
#include "rig/temp_dir.h"

namespace {

// A file of 15 lines with the given lines replaced.
std::string ConfigFile(std::initializer_list<std::pair<int, std::string>> changes,
                       int lineCount = 15) {
    // Index 0 is a filler, so that an index is also the number of the line in the file.
    std::string lines[16] = {"",  "N0CALL", "NOCL", "C", "30", "unused", "beacon text", "1",
                             "4", "1",      "8",    "0", "2",  "R",      "20",          "27"};
    for (const auto& [n, text] : changes) lines[n] = text;
    std::string file;
    // A count below 15 gives a file that ends early; a change to a line past the count is then
    // lost.
    for (int n = 1; n <= lineCount; ++n) file += lines[n] + "\r\n";
    return file;
}

// Takes the contents through a real file into the global State, which the checks can still look at
// after the file and its directory are gone.
void Read(const std::string& contents) {
    TempDir dir;
    dir.Write("TMARK.SYS", contents);
    TextFile file;
    OpenText(file, "TMARK.SYS", FileMode::Read);
    ReadConfiguration(file);
    CloseText(file);
}

}  // namespace

TEST(ConfigNumber, OnlyExactNumbersCount) {
    struct Case {
        const char* line;
        int value;
    };
    // Leading blanks and a sign are accepted, but a trailing blank or a letter spoils the whole
    // line. Failure gives 0, so a caller can't tell a bad line from a real 0; 40000 fails because
    // it is past 32767.
    for (Case c : {Case{"27", 27},
                   {"  27", 27},
                   {"27 ", 0},
                   {"-3", -3},
                   {"", 0},
                   {"2a", 0},
                   {"32767", 32767},
                   {"40000", 0},
                   {"+5", 5},
                   {"-", 0}}) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(ConfigNumber(c.line), c.value);
    }
}

TEST(Configuration, LinesGoIntoTheirVariables) {
    Rig rig(0, false);
    // Both texts are too long for their fields: the call is cut to 12 characters and the mail
    // command to 8, which drops its last digit.
    Read(ConfigFile({{1, "N0CALL-15-TOO-LONG"}, {13, "READMAIL1"}}));
    EXPECT_EQ(State.MyCall.str(), "N0CALL-15-TO");
    EXPECT_EQ(State.MySelcal.str(), "NOCL");
    EXPECT_EQ(State.DataDrive.str(), "C:");
    EXPECT_EQ(State.ListenTime, 30);
    EXPECT_EQ(State.BeaconText.str(), "beacon text");
    EXPECT_EQ(State.ActivePort, 1);
    EXPECT_EQ(State.ConfigPort, 1);
    EXPECT_EQ(State.PortSettings[1].BaudCode, 4);
    EXPECT_EQ(State.PortSettings[1].StopBits, 1);
    EXPECT_EQ(State.PortSettings[1].DataBits, 8);
    EXPECT_EQ(State.PortSettings[1].ParityCode, 0);
    EXPECT_EQ(State.CqRepeat, 2);
    EXPECT_EQ(State.MailReadCommand.str(), "READMAIL");
    EXPECT_EQ(State.CwWpm, 20);
    EXPECT_EQ(State.CwSpeed.str(), "20");
    EXPECT_EQ(State.SerialNumber, 26);
}

TEST(Configuration, EdgeCasesOfTheLines) {
    struct Case {
        const char* what;
        std::string file;
        std::function<void()> check;
    };
    // A serial line of 0 or -4 gives 0 and not a number below it. The drive gets a colon unless it
    // brings one, and an empty drive line leaves the colon alone.
    std::vector<Case> cases = {
        {"line 15 zero", ConfigFile({{15, "0"}}), [] { EXPECT_EQ(State.SerialNumber, 0); }},
        {"line 15 negative", ConfigFile({{15, "-4"}}), [] { EXPECT_EQ(State.SerialNumber, 0); }},
        {"drive A", ConfigFile({{3, "A"}}), [] { EXPECT_EQ(State.DataDrive.str(), "A:"); }},
        {"drive C:", ConfigFile({{3, "C:"}}), [] { EXPECT_EQ(State.DataDrive.str(), "C:"); }},
        {"drive empty", ConfigFile({{3, ""}}), [] { EXPECT_EQ(State.DataDrive.str(), ":"); }},
        {"cw 13", ConfigFile({{14, "13"}}), [] { EXPECT_EQ(State.CwSpeed.str(), "13"); }},
        {"trailing blank", ConfigFile({{4, "30 "}}), [] { EXPECT_EQ(State.ListenTime, 0); }},
        {"port 2", ConfigFile({{7, "2"}, {8, "7"}}),
         [] {
             EXPECT_EQ(State.ActivePort, 2);
             EXPECT_EQ(State.PortSettings[2].BaudCode, 7);
             EXPECT_EQ(State.PortSettings[1].BaudCode, 4);  // the other keeps the defaults
         }},
        {"port 5", ConfigFile({{7, "5"}}),
         [] {
             EXPECT_EQ(State.ActivePort, 1);
             EXPECT_NE(ConfigNotice(0).find("COM port 5"), std::string_view::npos);
         }},
        {"baud 12", ConfigFile({{8, "12"}}),
         [] {
             EXPECT_EQ(State.PortSettings[1].BaudCode, 4);
             // The baud notice is looked for at index 1 even though the port line is good and
             // index 0 has nothing to say.
             EXPECT_NE(ConfigNotice(1).find("baud code 12"), std::string_view::npos);
         }},
        {"short file", ConfigFile({}, 3),
         [] {
             EXPECT_EQ(State.MyCall.str(), "N0CALL");
             EXPECT_EQ(State.ActivePort, 1);  // line 7 reads as 0: said, and COM1 taken
             EXPECT_NE(ConfigNotice(0).find("COM port 0"), std::string_view::npos);
             EXPECT_EQ(State.ListenTime, 0);
             EXPECT_EQ(State.MailReadCommand.str(), "");
             EXPECT_EQ(State.SerialNumber, 0);
         }},
        {"long line", ConfigFile({{6, std::string(100, 'b')}}),
         [] { EXPECT_EQ(State.BeaconText.str(), std::string(80, 'b')); }},
        {"LF line ends", "N0LF\nSEL\nD\n", [] { EXPECT_EQ(State.DataDrive.str(), "D:"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig(0, false);
        Read(c.file);
        c.check();
        std::string what = c.what;
        // The file with LF line ends has just three lines, so its port reads as 0 and is noticed
        // like that of the short file.
        if (what != "port 5" && what != "baud 12" && what != "short file" &&
            what != "LF line ends") {
            EXPECT_TRUE(ConfigNotice(0).empty() && ConfigNotice(1).empty());
        }
    }
}

TEST(ConfigurationWriteBack, ReplacesLineFifteenAndKeepsTheRest) {
    struct Case {
        const char* what;
        std::string file;
        int16_t serial;
        std::string written;
    };
    std::string init = "MONITOR ON\r\nBTEXT hello\r\n";
    std::string shortWritten = "N0CALL\r\nSEL\r\n";
    for (int n = 3; n <= 14; ++n) shortWritten += "\r\n";
    shortWritten += "1\r\n";
    std::vector<Case> cases = {
        {"unused serial", ConfigFile({}) + init, 26, ConfigFile({{15, "27"}}) + init},
        {"one used", ConfigFile({}) + init, 27, ConfigFile({{15, "28"}}) + init},
        {"zero", ConfigFile({{15, "0"}}), 0, ConfigFile({{15, "1"}})},
        {"short file", "N0CALL\nSEL\n", 0, shortWritten},
        {"five digits", ConfigFile({}), 12344, ConfigFile({{15, "12345"}})},
        {"long lines cut", ConfigFile({{5, std::string(90, 'x')}}), 26,
         ConfigFile({{5, std::string(80, 'x')}, {15, "27"}})},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig(0, false);
        TempDir dir;
        dir.Write("TMARK.SYS", c.file);
        // The write-back takes the serial number from the state and the other lines from the file,
        // so no reading has to come before it.
        State.SerialNumber = c.serial;
        WriteBackConfiguration();
        EXPECT_EQ(Visible(dir.Read("TMARK.SYS")), Visible(c.written));
    }
}

TEST(ConfigurationWriteBack, AFileOfMoreThanNinetyLinesKeepsThemAll) {
    Rig rig(0, false);
    TempDir dir;
    std::string file = ConfigFile({});
    // Together with the 15 settings this makes 120 lines.
    for (int n = 16; n <= 120; ++n) file += "CMD " + std::to_string(n) + "\r\n";
    dir.Write("TMARK.SYS", file);
    State.SerialNumber = 30;
    WriteBackConfiguration();
    EXPECT_EQ(dir.Read("TMARK.SYS"), file.replace(file.find("\r\n27\r\n"), 6, "\r\n31\r\n"));
}
