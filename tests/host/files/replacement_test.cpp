// A file rewritten whole: made as any new file, never through a broken link, and a failure
// leaves the old file and no temporary.
#include "host/files/replacement.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "host/files/text_file.h"
#include "rig/rig.h"
#include "rig/temp_dir.h"

TEST(FileReplacement, ANewFileIsMadeAsAnyOtherButNeverThroughABrokenLink) {
    {
        Rig rig(0, false);
        TempDir dir;
        TextFile file;
        OpenReplacement(file, "NEW.TXT");
        WriteTextLine(file, "first");
        CommitReplacement(file);
        EXPECT_EQ(dir.Read("NEW.TXT"), "first\r\n");
        // The mask can be read only by setting it, so it is set to 0 and put back at once. With a
        // mask of 022 the file must have mode 0644; a temporary made with the private mode 0600
        // would fail if it kept that mode.
        mode_t mask = umask(0);
        umask(mask);
        struct stat st {};
        ASSERT_EQ(stat((dir.Path + "/NEW.TXT").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
        EXPECT_EQ(std::filesystem::directory_entry(dir.Path + "/NEW.TXT").is_regular_file(), true);
    }
    {
        Rig rig(0, false);
        TempDir dir;
        // The link's target does not exist, so an ordinary open for writing would create the file
        // there. The replacement must end the program instead and make nothing at the target.
        std::filesystem::create_symlink(dir.Path + "/elsewhere", dir.Path + "/NEW.TXT");
        TextFile file;
        try {
            OpenReplacement(file, "NEW.TXT");
            ADD_FAILURE() << "the program went on";
        } catch (const ProgramExit& exit) {
            EXPECT_EQ(exit.Code, 2);
        }
        EXPECT_FALSE(std::filesystem::exists(dir.Path + "/elsewhere"));
        EXPECT_STREQ(PendingTemporary(), "");
    }
}

TEST(FileReplacement, AFailedReplacementLeavesTheOldFileAndNoTemporary) {
    Rig rig(0, false);
    TempDir dir;
    dir.Write("NOTES", "old\r\n");
    // The line needs ten bytes with its CR LF and only three fit. The write's result is not looked
    // at here: the error stays in the file and makes the commit fail.
    rig.Host.Disk.FreeBytes = 3;
    TextFile file;
    ASSERT_TRUE(TryOpenReplacement(file, "NOTES"));
    WriteTextLine(file, "new text");
    EXPECT_FALSE(TryCommitReplacement(file));
    EXPECT_EQ(file.Error, ENOSPC);
    EXPECT_EQ(dir.Read("NOTES"), "old\r\n");
    EXPECT_STREQ(PendingTemporary(), "");
    // The whole folder is listed, so a temporary left behind under whatever name is noticed.
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path))
        names.push_back(e.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"NOTES"});
}
