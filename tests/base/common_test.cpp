// The file test, the DOS names and the text files.
#include <gtest/gtest.h>

#include <filesystem>

#include "base/file_check.h"
#include "host/files/dos_names.h"
#include "host/files/text_file.h"
#include "rig/rig.h"
#include "rig/temp_dir.h"

// Checks how DOS file names find host files and how text files are read and written, using real
// files in a temporary directory. The names carry no host path, so the TempDir has to be alive
// while they are looked up. File errors surface as a ProgramExit that the last test catches.
TEST(FileExists, FindsFilesAndDirectoriesWhateverTheCase) {
    Rig rig(0, false);
    TempDir dir;
    dir.Write("brag.msg", "hello");
    std::filesystem::create_directory(dir.Path + "/Logs");
    struct Case {
        const char* name;
        bool exists;
    };
    // Wildcards and a trailing backslash count as names too, and C: or a bare colon in front still
    // leads to the same file.
    for (Case c : {Case{"BRAG.MSG", true},
                   {"brag.msg", true},
                   {"*.MSG", true},
                   {"BR?G.*", true},
                   {"LOGS", true},
                   {"logs\\", true},
                   {"NONE.MSG", false},
                   {"*.TXT", false},
                   {"C:BRAG.MSG", true},
                   {":BRAG.MSG", true}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FileExists(c.name), c.exists);
        EXPECT_EQ(CheckFile(c.name), c.exists ? FileCheck::Present : FileCheck::Missing);
    }
}

TEST(DosNames, DriveMapsToDirectoryAndBackslashesBecomeSlashes) {
    TempDir dir;
    std::filesystem::create_directories(dir.Path + "/data/Msgs");
    dir.Write("data/Msgs/Cq.Msg", "x");
    MapDrive('D', dir.Path + "/data");
    HostPath path;
    // Each part takes the spelling found on disk, so MSGS becomes Msgs and CQ.MSG becomes Cq.Msg.
    ASSERT_TRUE(ResolveDosName("D:\\MSGS\\CQ.MSG", path));
    EXPECT_EQ(std::string(path.Chars), dir.Path + "/data/Msgs/Cq.Msg");
    ASSERT_TRUE(ResolveDosName("d:msgs\\NEW.MSG", path));  // a new file keeps its spelling
    EXPECT_EQ(std::string(path.Chars), dir.Path + "/data/Msgs/NEW.MSG");
    // The map is not held by a local object, so drive D would otherwise still point here in later
    // tests.
    ClearDriveMap();
}

TEST(TextFiles, ReadAcceptsEveryLineEndAndCutsLongLines) {
    Rig rig(0, false);
    TempDir dir;
    dir.Write("MIXED.TXT", "one\r\ntwo\nthree\rfour" + std::string(100, 'x') + "\r\nlast");
    TextFile file;
    OpenText(file, "mixed.txt", FileMode::Read);
    Text<80> line;
    std::vector<std::string> lines;
    while (ReadTextLine(file, line)) lines.emplace_back(line.view());
    CloseText(file);
    // The fourth line has 104 characters; the 24 past the 80 that fit are dropped and do not come
    // back as a line of their own.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[2], "three");
    EXPECT_EQ(lines[3], "four" + std::string(76, 'x'));
    EXPECT_EQ(lines[4], "last");

    OpenText(file, "OUT.TXT", FileMode::Rewrite);
    WriteTextLine(file, "a");
    WriteTextLine(file, "b");
    CloseText(file);
    EXPECT_EQ(dir.Read("OUT.TXT"), "a\r\nb\r\n");
}

TEST(TextFiles, AnErrorEndsTheProgramWithTheDosNumber) {
    Rig rig(0, false);
    TempDir dir;
    TextFile file;
    try {
        OpenText(file, "MISSING.TXT", FileMode::Read);
        FAIL() << "the program went on";
    } catch (const ProgramExit& exit) {
        // 2 is the DOS number for a file that was not found.
        EXPECT_EQ(exit.Code, 2);
        EXPECT_NE(rig.Host.Process.ExitMessage.find("MISSING.TXT"), std::string::npos);
        EXPECT_NE(rig.Host.Process.ExitMessage.find("error 2"), std::string::npos);
    }
}
