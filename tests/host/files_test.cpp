// Text files as DOS kept them: the end at a Ctrl-Z, a byte-order mark skipped, regular files only.
#include "host/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "rig/rig.h"
#include "rig/temp_dir.h"

namespace {

// The loop stops when a read returns false; AtEndOfFile then tells a proper end from a failed
// read, which would otherwise pass for a short file.
std::vector<std::string> Lines(const TempDir& dir, const std::string& bytes) {
    dir.Write("TEXT.TXT", bytes);
    TextFile file;
    OpenText(file, "TEXT.TXT", FileMode::Read);
    std::vector<std::string> lines;
    Text<80> line;
    while (ReadTextLine(file, line)) lines.emplace_back(line.view());
    EXPECT_TRUE(AtEndOfFile(file));
    CloseText(file);
    return lines;
}

}  // namespace

TEST(TextFileReading, StopsAtCtrlZAndSkipsAByteOrderMark) {
    using Lines_ = std::vector<std::string>;
    struct Case {
        const char* what;
        std::string bytes;
        Lines_ lines;
    };
    // In "one\r\x1atwo" the lone CR ends the line, so "one" comes back without it and the Ctrl-Z
    // then ends the file. A file with only a mark, a Ctrl-Z or both gives no lines at all, not one
    // empty line.
    std::vector<Case> cases = {
        {"Ctrl-Z inside a line", "one\r\ntw\x1ao\r\nthree\r\n", {"one", "tw"}},
        {"Ctrl-Z at the start of a line", "one\r\n\x1atwo\r\n", {"one"}},
        {"Ctrl-Z after a lone CR", "one\r\x1atwo", {"one"}},
        {"Ctrl-Z as the first byte", "\x1aone\r\n", {}},
        {"byte-order mark", "\xEF\xBB\xBFone\r\ntwo\r\n", {"one", "two"}},
        {"byte-order mark alone", "\xEF\xBB\xBF", {}},
        {"byte-order mark and Ctrl-Z", "\xEF\xBB\xBF\x1a", {}},
        {"a mark later is text", "one\r\n\xEF\xBB\xBFtwo", {"one", "\xEF\xBB\xBFtwo"}},
        {"part of a mark is text", "\xEF\xBBone", {"\xEF\xBBone"}},
        {"short file", "ab", {"ab"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new rig and folder for each case, so that no file or state is carried over from the
        // one before.
        Rig rig(0, false);
        TempDir dir;
        EXPECT_EQ(Lines(dir, c.bytes), c.lines);
    }
}

TEST(TextFileReading, OnlyARegularFileIsOpenedForReading) {
    struct Case {
        const char* what;
        void (*make)(const std::string& path);
        // The error expected in errno after the refused open; reason is the text that the same
        // error gives in the exit message.
        int systemError;
        const char* reason;
    };
    for (Case c : {Case{"directory", [](const std::string& p) { mkdir(p.c_str(), 0755); }, EISDIR,
                        "Is a directory"},
                   {"FIFO", [](const std::string& p) { mkfifo(p.c_str(), 0644); }, NotARegularFile,
                    "Not a regular file"}}) {
        SCOPED_TRACE(c.what);
        Rig rig(0, false);
        TempDir dir;
        c.make(dir.Path + "/TEXT.TXT");
        TextFile file;
        // A FIFO without a writer would block open(2): the test would hang, not fail.
        EXPECT_FALSE(TryOpenText(file, "TEXT.TXT", FileMode::Read));
        EXPECT_EQ(errno, c.systemError);
        EXPECT_TRUE(FileExists("TEXT.TXT"));
        // TryOpenText reports the failure to its caller, while OpenText does not return from it:
        // the line after the call is reached only if the open wrongly succeeded.
        try {
            OpenText(file, "TEXT.TXT", FileMode::Read);
            ADD_FAILURE() << "the program went on";
        } catch (const ProgramExit& exit) {
            EXPECT_EQ(exit.Code, 5);
            EXPECT_EQ(rig.Host.Process.ExitMessage,
                      std::string("TIDEMARK: error 5: TEXT.TXT: ") + c.reason);
        }
    }
}

TEST(FileReplacement, ANewFileIsMadeAsAnyOtherButNeverThroughABrokenLink) {
    {
        Rig rig(0, false);
        TempDir dir;
        TextFile file;
        OpenReplacement(file, "NEW.TXT");
        WriteTextLine(file, "first");
        CommitReplacement(file);
        EXPECT_EQ(dir.Read("NEW.TXT"), "first\r\n");
        // umask returns the old mask only when a new one is set, so the second call restores it.
        // The new file must have the mode that any newly created file gets, 0666 without the
        // mask's bits.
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
        // NEW.TXT is a link to a name that does not exist. Following it would make a file outside
        // the name that was asked for, so the open ends the program with code 2.
        std::filesystem::create_symlink(dir.Path + "/elsewhere", dir.Path + "/NEW.TXT");
        TextFile file;
        try {
            OpenReplacement(file, "NEW.TXT");
            ADD_FAILURE() << "the program went on";
        } catch (const ProgramExit& exit) {
            EXPECT_EQ(exit.Code, 2);
        }
        EXPECT_FALSE(std::filesystem::exists(dir.Path + "/elsewhere"));
        // The refusal must also leave no temporary on record as waiting to be put in place.
        EXPECT_STREQ(PendingTemporary(), "");
    }
}
