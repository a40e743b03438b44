// TMARK.SYS: reading every line into the state, and writing it back with the next serial number.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "base/station.h"
#include "core/configuration.h"
#include "host/files/replacement.h"
#include "host/port.h"
#include "rig/rig.h"
#include "rig/temp_dir.h"
#include "serial/serial_state.h"
#include "tnc/tnc_state.h"

namespace {

// A file of 15 lines with the given lines replaced.
std::string ConfigFile(std::initializer_list<std::pair<int, std::string>> changes,
                       int lineCount = 15) {
    std::string lines[16] = {"",  "N0CALL", "NOCL", "C", "30", "unused", "beacon text", "1",
                             "4", "1",      "8",    "0", "2",  "R",      "20",          "27"};
    for (const auto& [n, text] : changes) lines[n] = text;
    std::string file;
    // A smaller count cuts the file off after that line; the array allows no count above 15.
    for (int n = 1; n <= lineCount; ++n) file += lines[n] + "\r\n";
    return file;
}

// Kept after the reading so that Notice can look at what the last file gave rise to.
Configuration lastRead;

// Reads the file and puts what it holds into the program's state, as the start does.
void Read(const std::string& contents) {
    TempDir dir;
    dir.Write("TMARK.SYS", contents);
    TextFile file;
    OpenText(file, "TMARK.SYS", FileMode::Read);
    lastRead = ReadConfiguration(file);
    // Reading alone leaves the program's state as it was; this step copies the result into
    // Station, Serial and Tnc, where the checks look.
    UseConfiguration(lastRead);
    CloseText(file);
}

// The notices of the last file read, in line order; empty past the last one.
std::string_view Notice(int i) {
    // The view points into lastRead, so it holds good until the next Read replaces that. An index
    // past the last notice gives an empty view, which lets a test ask whether there was a further
    // one.
    return i < lastRead.Noticed ? lastRead.Notices[i].view() : std::string_view{};
}

}  // namespace

TEST(ConfigNumber, OnlyExactNumbersCount) {
    struct Case {
        const char* line;
        int value;
    };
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
    // The call is cut to its 12 characters and the mail command to its 8, so READMAIL1 loses the
    // digit.
    Read(ConfigFile({{1, "N0CALL-15-TOO-LONG"}, {13, "READMAIL1"}}));
    EXPECT_EQ(Station.MyCall.str(), "N0CALL-15-TO");
    EXPECT_EQ(Station.MySelcal.str(), "NOCL");
    EXPECT_EQ(Station.DataDrive.str(), "C:");
    EXPECT_EQ(Station.ListenTime, 30);
    EXPECT_EQ(Station.BeaconText.str(), "beacon text");
    EXPECT_EQ(Serial.ActivePort, Port::Com1);
    EXPECT_EQ(Serial.ConfigPort, Port::Com1);
    EXPECT_EQ(Serial.PortSettings[Port::Com1].BaudCode, 4);
    EXPECT_EQ(Serial.PortSettings[Port::Com1].StopBits, 1);
    EXPECT_EQ(Serial.PortSettings[Port::Com1].DataBits, 8);
    EXPECT_EQ(Serial.PortSettings[Port::Com1].ParityCode, 0);
    EXPECT_EQ(Station.CqRepeat, 2);
    EXPECT_EQ(Station.MailReadCommand.str(), "READMAIL");
    EXPECT_EQ(Tnc.CwWpm, 20);
    EXPECT_EQ(Tnc.CwSpeed.str(), "20");
    EXPECT_EQ(Station.SerialNumber, 26);
}

TEST(Configuration, EdgeCasesOfTheLines) {
    struct Case {
        const char* what;
        std::string file;
        std::function<void()> check;
    };
    std::vector<Case> cases = {
        {"line 15 zero", ConfigFile({{15, "0"}}), [] { EXPECT_EQ(Station.SerialNumber, 0); }},
        {"line 15 negative", ConfigFile({{15, "-4"}}), [] { EXPECT_EQ(Station.SerialNumber, 0); }},
        {"line 15 past 32767", ConfigFile({{15, "40000"}}),
         [] { EXPECT_EQ(Station.SerialNumber, 39999); }},
        {"line 15 the highest", ConfigFile({{15, "99999"}}),
         [] { EXPECT_EQ(Station.SerialNumber, 99998); }},
        {"line 15 past the highest", ConfigFile({{15, "100000"}}),
         [] { EXPECT_EQ(Station.SerialNumber, 0); }},
        {"drive A", ConfigFile({{3, "A"}}), [] { EXPECT_EQ(Station.DataDrive.str(), "A:"); }},
        {"drive C:", ConfigFile({{3, "C:"}}), [] { EXPECT_EQ(Station.DataDrive.str(), "C:"); }},
        {"drive empty", ConfigFile({{3, ""}}), [] { EXPECT_EQ(Station.DataDrive.str(), ":"); }},
        {"cw 13", ConfigFile({{14, "13"}}), [] { EXPECT_EQ(Tnc.CwSpeed.str(), "13"); }},
        {"trailing blank", ConfigFile({{4, "30 "}}), [] { EXPECT_EQ(Station.ListenTime, 0); }},
        {"port 2", ConfigFile({{7, "2"}, {8, "7"}}),
         [] {
             EXPECT_EQ(Serial.ActivePort, Port::Com2);
             EXPECT_EQ(Serial.PortSettings[Port::Com2].BaudCode, 7);
             EXPECT_EQ(Serial.PortSettings[Port::Com1].BaudCode,
                       4);  // the other keeps the defaults
         }},
        {"port 5", ConfigFile({{7, "5"}}),
         [] {
             EXPECT_EQ(Serial.ActivePort, Port::Com1);
             EXPECT_NE(Notice(0).find("COM port 5"), std::string_view::npos);
         }},
        {"baud 12", ConfigFile({{8, "12"}}),
         [] {
             EXPECT_EQ(Serial.PortSettings[Port::Com1].BaudCode, 4);
             // Notices are packed from index 0 without gaps, so the baud notice comes first when
             // the port line is good.
             EXPECT_NE(Notice(0).find("baud code 12"), std::string_view::npos);
         }},
        {"short file", ConfigFile({}, 3),
         [] {
             EXPECT_EQ(Station.MyCall.str(), "N0CALL");
             EXPECT_EQ(Serial.ActivePort, Port::Com1);  // line 7 reads as 0: said, and COM1 taken
             EXPECT_NE(Notice(0).find("COM port 0"), std::string_view::npos);
             EXPECT_NE(Notice(1).find("stop bits 0"), std::string_view::npos);
             EXPECT_NE(Notice(2).find("data bits 0"), std::string_view::npos);
             EXPECT_EQ(Serial.PortSettings[Port::Com1].StopBits, 1);
             EXPECT_EQ(Serial.PortSettings[Port::Com1].DataBits, 8);
             EXPECT_EQ(Station.ListenTime, 0);
             EXPECT_EQ(Station.MailReadCommand.str(), "");
             EXPECT_EQ(Station.SerialNumber, 0);
         }},
        {"long line", ConfigFile({{6, std::string(100, 'b')}}),
         [] { EXPECT_EQ(Station.BeaconText.str(), std::string(80, 'b')); }},
        {"LF line ends", "N0LF\nSEL\nD\n4\n\nb\n1\n4\n1\n8\n0\n",
         [] { EXPECT_EQ(Station.DataDrive.str(), "D:"); }},
        {"Ctrl-Z ends the file", ConfigFile({}).substr(0, 17) + "\x1a" + "30\r\nmore\r\n",
         [] {
             EXPECT_EQ(Station.DataDrive.str(), "C:");
             EXPECT_EQ(Station.ListenTime, 0);
             EXPECT_EQ(Station.UnusedLine5.str(), "");
         }},
        {"byte-order mark", "\xEF\xBB\xBF" + ConfigFile({}),
         [] { EXPECT_EQ(Station.MyCall.str(), "N0CALL"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig(0, false);
        Read(c.file);
        c.check();
        std::string what = c.what;
        bool noticed = what == "port 5" || what == "baud 12" || what == "short file" ||
                       what == "Ctrl-Z ends the file";
        EXPECT_EQ(Notice(0).empty(), !noticed);
    }
}

TEST(ConfigurationWriteBack, ChangesLineFifteenAndNoOtherByte) {
    struct Case {
        const char* what;
        std::string file;
        int32_t serial;
        std::string written;
    };
    std::string init = "MONITOR ON\r\nBTEXT hello\r\n";
    auto lines = [](int count, std::string_view end) {
        std::string text;
        for (int n = 0; n < count; ++n) text += end;
        return text;
    };
    // Far longer than the 80 characters a setting keeps, to show that the write-back does not pass
    // lines through such a field.
    std::string longLine(10014, 'x');
    std::string lfFile = ConfigFile({});
    // Each pass turns one CR LF into LF and searches again from the start; the loop ends when none
    // is left.
    for (std::size_t at; (at = lfFile.find("\r\n")) != std::string::npos;)
        lfFile.replace(at, 2, "\n");
    std::string lfWritten = lfFile;
    lfWritten.replace(lfWritten.rfind("27\n"), 3, "30\n");
    std::string mixed = ConfigFile({}, 13) + "20\r27\nMONITOR ON\r";
    // The number written is the last one used plus one: 32767 gives 32768, and after 99999 it
    // starts again at 1. A short file is filled with empty lines up to 14, so two lines get 12
    // more and an empty file gets 14. The added lines copy the file's own line end, or use CR LF
    // if it has none, and they go in front of a Ctrl-Z.
    std::vector<Case> cases = {
        {"unused serial", ConfigFile({}) + init, 26, ConfigFile({{15, "27"}}) + init},
        {"one used", ConfigFile({}) + init, 27, ConfigFile({{15, "28"}}) + init},
        {"zero", ConfigFile({{15, "0"}}), 0, ConfigFile({{15, "1"}})},
        {"five digits", ConfigFile({}), 12344, ConfigFile({{15, "12345"}})},
        {"past 32767", ConfigFile({}), 32767, ConfigFile({{15, "32768"}})},
        {"after the highest", ConfigFile({}), 99999, ConfigFile({{15, "1"}})},
        {"a line of 10,014 characters", ConfigFile({{5, longLine}}) + longLine + "\r\n", 26,
         ConfigFile({{5, longLine}, {15, "27"}}) + longLine + "\r\n"},
        {"a long line 15 is replaced whole", ConfigFile({{15, std::string(200, '9')}}), 26,
         ConfigFile({{15, "27"}})},
        {"what follows a Ctrl-Z", ConfigFile({}) + "MONITOR ON\r\n\x1a garbage\r\n\x1a\xff", 26,
         ConfigFile({{15, "27"}}) + "MONITOR ON\r\n\x1a garbage\r\n\x1a\xff"},
        {"byte-order mark", "\xEF\xBB\xBF" + ConfigFile({}) + init, 26,
         "\xEF\xBB\xBF" + ConfigFile({{15, "27"}}) + init},
        {"LF line ends", lfFile + "MONITOR ON\n", 29, lfWritten + "MONITOR ON\n"},
        {"mixed line ends and no end after the last line", mixed, 29,
         ConfigFile({}, 13) + "20\r30\nMONITOR ON\r"},
        {"no line end after line 15", ConfigFile({}, 14) + "27", 27, ConfigFile({}, 14) + "28"},
        {"short file, filled out with its own line ends", "N0CALL\nSEL\n", 0,
         "N0CALL\nSEL\n" + lines(12, "\n") + "1\n"},
        {"short file ending without a line end", "N0CALL\r\nSEL", 0,
         "N0CALL\r\nSEL\r\n" + lines(12, "\r\n") + "1\r\n"},
        {"empty file", "", 0, lines(14, "\r\n") + "1\r\n"},
        {"a Ctrl-Z before line 15: filled out in front of it", "N0CALL\r\n\x1atail\r\n", 0,
         "N0CALL\r\n" + lines(13, "\r\n") + "1\r\n\x1atail\r\n"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig(0, false);
        TempDir dir;
        dir.Write("TMARK.SYS", c.file);
        // Set by hand, without a reading first: the write-back takes this number from the state
        // and the remaining bytes from the file.
        Station.SerialNumber = c.serial;
        WriteBackConfiguration();
        // Both sides go through Visible so that a difference in line ends or control characters
        // can be seen in the failure message.
        EXPECT_EQ(Visible(dir.Read("TMARK.SYS")), Visible(c.written));
    }
}

TEST(ConfigurationWriteBack, AFileOfMoreThanNinetyLinesKeepsThemAll) {
    Rig rig(0, false);
    TempDir dir;
    std::string file = ConfigFile({});
    // Adds 105 lines behind the 15 settings, which makes 120.
    for (int n = 16; n <= 120; ++n) file += "CMD " + std::to_string(n) + "\r\n";
    dir.Write("TMARK.SYS", file);
    Station.SerialNumber = 30;
    WriteBackConfiguration();
    // With its line ends around it, 27 is found as a whole line and not as part of another; both
    // texts have 6 characters, so the rest stays in place.
    EXPECT_EQ(dir.Read("TMARK.SYS"), file.replace(file.find("\r\n27\r\n"), 6, "\r\n31\r\n"));
}

TEST(Configuration, EveryPortSettingTheDriverCannotTakeIsNoticedAndGetsTheDefault) {
    struct Case {
        int line;
        const char* text;
        const char* notice;  // empty: none
    };
    // Declared outside the loop because a case keeps just a pointer to these characters.
    const std::string huge = "123456789012345678901234567890";
    // Values past a byte are here because cutting them first would make them look good: 264 is 256
    // + 8 and would pass as 8 data bits. The notice quotes the text of the line where it is a
    // number, shortened after 12 characters, while the word two is reported as 0.
    for (Case c : {Case{7, "3", "TMARK.SYS line 7: COM port 3 is neither 1 nor 2; using COM1"},
                   {7, huge.c_str(), "TMARK.SYS line 7: COM port 123456789012... is neither"},
                   {8, "10", "TMARK.SYS line 8: baud code 10 is not 0 to 9; using 4 (1200 baud)"},
                   {8, "-1", "TMARK.SYS line 8: baud code -1 is not 0 to 9"},
                   {8, "70000", "TMARK.SYS line 8: baud code 70000 is not 0 to 9"},
                   {8, "65545", "TMARK.SYS line 8: baud code 65545 is not"},  // low byte 9
                   {8, "0", ""},
                   {9, "0", "TMARK.SYS line 9: stop bits 0 is neither 1 nor 2; using 1"},
                   {9, "3", "TMARK.SYS line 9: stop bits 3 is neither 1 nor 2; using 1"},
                   {9, "two", "TMARK.SYS line 9: stop bits 0 is neither 1 nor 2; using 1"},
                   {9, "2", ""},
                   {10, "4", "TMARK.SYS line 10: data bits 4 is not 5 to 8; using 8"},
                   {10, "264", "TMARK.SYS line 10: data bits 264 is not 5 to 8; using 8"},
                   {10, "5", ""},
                   {11, "4", "TMARK.SYS line 11: parity code 4 is not 0 to 3; using 0 (none)"},
                   {11, "3", ""}}) {
        SCOPED_TRACE(std::to_string(c.line) + ": " + c.text);
        Rig rig(0, false);
        Read(ConfigFile({{c.line, c.text}}));
        const PortSetting& s = Serial.PortSettings[Port::Com1];
        // A default-made setting serves as the measure, so the test follows if the defaults
        // change, though the notices spell them out.
        const PortSetting d;
        auto setting = [&](const PortSetting& p) {
            return c.line == 8    ? p.BaudCode
                   : c.line == 9  ? p.StopBits
                   : c.line == 10 ? p.DataBits
                                  : p.ParityCode;
        };
        EXPECT_EQ(Serial.ActivePort, Port::Com1);
        if (*c.notice) {
            // Compares just the beginning, so a row may give the notice in full or cut it short.
            EXPECT_EQ(Notice(0).substr(0, std::strlen(c.notice)), c.notice);
            EXPECT_LE(Notice(0).size(), 80u);
            // One bad line gives one notice; a second would mean that the fallback had upset
            // another setting.
            EXPECT_EQ(Notice(1), "");
            // The setting of that line is the default of a port the file does not name.
            if (c.line != 7) {
                EXPECT_EQ(setting(s), setting(d));
            }
        } else {
            EXPECT_EQ(Notice(0), "");
            // A value at the edge of its range must arrive as written, not as the default.
            EXPECT_EQ(setting(s), std::atoi(c.text));
        }
    }
}

TEST(Configuration, AllNoticesAreKeptInLineOrder) {
    Rig rig(0, false);
    // Four bad lines at once: a later notice must neither replace an earlier one nor be dropped.
    Read(ConfigFile({{8, "12"}, {9, "9"}, {10, "9"}, {11, "9"}}));
    EXPECT_NE(Notice(0).find("line 8: baud code 12"), std::string_view::npos);
    EXPECT_NE(Notice(1).find("line 9: stop bits 9"), std::string_view::npos);
    EXPECT_NE(Notice(2).find("line 10: data bits 9"), std::string_view::npos);
    EXPECT_NE(Notice(3).find("line 11: parity code 9"), std::string_view::npos);
    EXPECT_EQ(Notice(4), "");
}

namespace {

namespace fs = std::filesystem;

// Every name in the directory, links and hidden files too, sorted.
std::vector<std::string> Names(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
    // A directory is listed in no fixed order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    return names;
}

// Runs the write-back; the exit code of a file error, or -1 when it went through.
int WriteBack() {
    // The fault converts to true when the write-back failed. -1 stands for success because the DOS
    // numbers expected here are positive.
    ConfigFault fault = WriteBackConfiguration();
    return fault ? fault.DosError : -1;
}

}  // namespace

TEST(ConfigurationWriteBack, ReplacesTheFileTheNamePointsToAndNothingElse) {
    const std::string before = ConfigFile({});
    const std::string after = ConfigFile({{15, "27"}});
    struct Case {
        const char* what;
        // Fills the empty directory before the write-back; check then looks at what the write-back
        // left there.
        std::function<void(const TempDir&)> setUp;
        int exitCode;  // -1: written
        std::function<void(const TempDir&)> check;
    };
    std::vector<Case> cases = {
        {"a link stays a link and its target is rewritten",
         [&](const TempDir& d) {
             // The target is given relative to the directory of the link, so the write-back has to
             // follow it from there.
             fs::create_directory(d.Path + "/real");
             d.Write("real/station.sys", before);
             fs::create_symlink("real/station.sys", d.Path + "/TMARK.SYS");
         },
         -1,
         [&](const TempDir& d) {
             EXPECT_TRUE(fs::is_symlink(d.Path + "/TMARK.SYS"));
             EXPECT_EQ(d.Read("real/station.sys"), after);
             // The new contents must replace the target and leave no temporary file beside it.
             EXPECT_EQ(Names(d.Path + "/real"), std::vector<std::string>{"station.sys"});
         }},
        {"the permission bits and the owner stay",
         [&](const TempDir& d) {
             d.Write("TMARK.SYS", before);
             // The contents arrive in a new file, which would have its own permission bits and
             // owner unless the old ones were carried over.
             fs::permissions(d.Path + "/TMARK.SYS", fs::perms(0640));
             // Only the superuser can give the file to someone else to begin with.
             if (geteuid() == 0) {
                 EXPECT_EQ(chown((d.Path + "/TMARK.SYS").c_str(), 1234, 4321), 0);
             }
         },
         -1,
         [&](const TempDir& d) {
             EXPECT_EQ(d.Read("TMARK.SYS"), after);
             struct stat st {};
             ASSERT_EQ(stat((d.Path + "/TMARK.SYS").c_str(), &st), 0);
             // The mask drops the file type and leaves the permission bits with the set-id and
             // sticky bits.
             EXPECT_EQ(st.st_mode & 07777, 0640u);
             if (geteuid() == 0) {
                 EXPECT_EQ(st.st_uid, 1234u);
                 EXPECT_EQ(st.st_gid, 4321u);
             }
         }},
        {"a read-only file is access denied, for the superuser too",
         [&](const TempDir& d) {
             d.Write("TMARK.SYS", before);
             // The system lets the superuser write in spite of these bits, so the refusal can't be
             // left to the system; 5 is the DOS number for access denied.
             fs::permissions(d.Path + "/TMARK.SYS", fs::perms(0444));
         },
         5,
         [&](const TempDir& d) {
             EXPECT_EQ(d.Read("TMARK.SYS"), before);
             EXPECT_EQ(Names(d.Path), std::vector<std::string>{"TMARK.SYS"});
         }},
        {"stale temporary names are neither followed nor reused",
         [&](const TempDir& d) {
             d.Write("TMARK.SYS", before);
             d.Write("victim", "keep me");
             // If the write-back opened one of these names, it would write through the link and
             // destroy victim. The plain file below stands for a leftover that another run may
             // still own.
             fs::create_symlink(d.Path + "/victim", d.Path + "/TMARK.SYS.new");
             fs::create_symlink(d.Path + "/victim", d.Path + "/.TMARK.SYS.XXXXXX");
             d.Write(".TMARK.SYS.a1b2c3", "stale");
         },
         -1,
         [&](const TempDir& d) {
             EXPECT_EQ(d.Read("TMARK.SYS"), after);
             EXPECT_EQ(d.Read("victim"), "keep me");
             EXPECT_EQ(d.Read(".TMARK.SYS.a1b2c3"), "stale");
             // Counts TMARK.SYS, victim, the two links and the stale file; a sixth name would be a
             // temporary left behind.
             EXPECT_EQ(Names(d.Path).size(), 5u);
         }},
        {"what follows a Ctrl-Z stays",
         [&](const TempDir& d) {
             d.Write("TMARK.SYS", before +
                                      "MONITOR ON\r\n\x1a"
                                      "garbage");
         },
         -1,
         [&](const TempDir& d) {
             EXPECT_EQ(d.Read("TMARK.SYS"), after + "MONITOR ON\r\n\x1agarbage");
         }},
        {"a directory under the name",
         [&](const TempDir& d) { fs::create_directory(d.Path + "/TMARK.SYS"); }, 5,
         [&](const TempDir& d) { EXPECT_TRUE(fs::is_directory(d.Path + "/TMARK.SYS")); }},
        {"a file gone meanwhile", [](const TempDir&) {}, 2,
         [&](const TempDir& d) { EXPECT_TRUE(Names(d.Path).empty()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig(0, false);
        TempDir dir;
        c.setUp(dir);
        Station.SerialNumber = 26;
        EXPECT_EQ(WriteBack(), c.exitCode);
        // No temporary may be on record after a success or after a failure.
        EXPECT_STREQ(PendingTemporary(), "");
        c.check(dir);
    }
}

TEST(ConfigurationWriteBack, AFailedWriteRemovesTheTemporary) {
    Rig rig(0, false);
    TempDir dir;
    dir.Write("TMARK.SYS", ConfigFile({}));
    // A file larger than the limit the process may write: the write fails, as on a full disk.
    rlimit old;
    // The old limit is kept because the lowered one holds for the whole process, including the
    // tests that follow.
    getrlimit(RLIMIT_FSIZE, &old);
    std::string file = ConfigFile({});
    // 2000 lines of 41 bytes make 82,000 bytes, far over the limit of 4096 set below. The file
    // itself is written before that limit applies.
    for (int n = 0; n < 2000; ++n) file += "BTEXT a line that makes the file larger\r\n";
    dir.Write("TMARK.SYS", file);
    // By default this signal ends the process when a write passes the limit; ignored, it lets the
    // write return an error that the program can handle.
    signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // Lowers the soft limit alone, since a process without privileges could not raise the hard one
    // again.
    small.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &small);
    int code = WriteBack();
    // Limit and signal are put back before the checks, so that a failure report is not itself held
    // to 4096 bytes.
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, SIG_DFL);
    EXPECT_EQ(code, 101);
    // The old file must be whole: the failure came while the temporary was written, before it
    // could take the file's place.
    EXPECT_EQ(dir.Read("TMARK.SYS"), file);
    EXPECT_EQ(Names(dir.Path), std::vector<std::string>{"TMARK.SYS"});
}

// Reading returns what the file holds; the program's state changes only when it is used.
TEST(Configuration, ReadingReturnsTheSettingsAndChangesNothingUntilUsed) {
    Rig rig(0, false);
    Station.MyCall = "KEEP";
    TempDir dir;
    // Differs from the state in port, baud code and speed, so a setting that leaked out during the
    // reading would show.
    dir.Write("TMARK.SYS", ConfigFile({{7, "2"}, {8, "12"}, {14, "35"}}));
    TextFile file;
    OpenText(file, "TMARK.SYS", FileMode::Read);
    Configuration config = ReadConfiguration(file);
    CloseText(file);
    EXPECT_EQ(Station.MyCall.str(), "KEEP");
    EXPECT_EQ(Serial.ConfigPort, Port::Com1);
    EXPECT_EQ(config.Station.MyCall.str(), "N0CALL");
    EXPECT_EQ(config.ComPort, Port::Com2);
    // The bad baud code is already replaced when the file is read, and the notice is made there
    // too; using the configuration just copies the result.
    EXPECT_EQ(config.Settings.BaudCode, PortSetting{}.BaudCode);
    EXPECT_EQ(config.CwWpm, 35);
    ASSERT_EQ(config.Noticed, 1);
    EXPECT_EQ(config.Notices[0].str(),
              "TMARK.SYS line 8: baud code 12 is not 0 to 9; using 4 (1200 baud)");
    UseConfiguration(config);
    EXPECT_EQ(Station.MyCall.str(), "N0CALL");
    EXPECT_EQ(Serial.ActivePort, Port::Com2);
    EXPECT_EQ(Serial.PortSettings[Port::Com2].BaudCode, 4);
    EXPECT_EQ(Tnc.CwSpeed.str(), "35");
}

// The lines by their names are the lines by number that files of every version hold.
TEST(Configuration, TheLinesNamesAreTheirNumbers) {
    // Checked when the test is compiled: moving a name to another number would make existing files
    // be read into the wrong settings.
    static_assert(Number(ConfigLine::MyCall) == 1 && Number(ConfigLine::DataDrive) == 3 &&
                  Number(ConfigLine::ComPort) == 7 && Number(ConfigLine::ParityCode) == 11 &&
                  Number(ConfigLine::CqLines) == 12 && Number(ConfigLine::CwSpeed) == 14 &&
                  ConfigLineCount == 15);
    Rig rig(0, false);
    Read(ConfigFile({}));
    EXPECT_EQ(Station.MySelcal.str(), "NOCL");
    EXPECT_EQ(Station.CqRepeat, 2);
    EXPECT_EQ(Station.SerialNumber, 26);
}
