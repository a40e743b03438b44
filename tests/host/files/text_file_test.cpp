// Text files as DOS kept them: the end at a Ctrl-Z, a byte-order mark skipped, regular files only.
#include "host/files/text_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "host/files/dos_names.h"
#include "rig/rig.h"
#include "rig/temp_dir.h"

namespace {

// Writes the bytes to a file and reads them back line by line. A false from ReadTextLine ends the
// loop, and the check after it makes sure that it meant the end of the file. Each line is read
// into 80 characters, so the cases keep theirs shorter.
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
    // Text before a Ctrl-Z still counts as a line, as "tw" does, but a Ctrl-Z right after a line
    // end adds no empty one. The mark is skipped only when all three bytes stand at the very
    // start; otherwise its bytes are kept as text.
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
        Rig rig(0, false);
        TempDir dir;
        EXPECT_EQ(Lines(dir, c.bytes), c.lines);
    }
}

TEST(TextFileReading, OnlyARegularFileIsOpenedForReading) {
    struct Case {
        const char* what;
        // A lambda that captures nothing turns into this plain function pointer, so each case can
        // carry its own way of making the path.
        void (*make)(const std::string& path);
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
        // errno has to be read before another call can change it. It may hold the program's own
        // NotARegularFile as well as a system error.
        EXPECT_EQ(errno, c.systemError);
        // Existing and being readable as text are separate questions: the name is found though the
        // open was refused.
        EXPECT_TRUE(FileExists("TEXT.TXT"));
        // The same refusal through OpenText ends the program, which the rig turns into an
        // exception. The message names the file and the reason.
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

TEST(TextFileWriting, OnlyARegularFileIsOpenedAndOpeningNeverWaits) {
    struct Case {
        const char* what;
        const char* made;  // "fifo", "dir", "device" (a link to /dev/null) or "file"
        FileMode mode;
        int systemError;   // 0: opened
        const char* left;  // what the file holds afterwards, for a regular file
    };
    // A FIFO is refused in both modes, and so is a device reached through a link. Appending keeps
    // "old\r\n" and adds "new" after it, rewriting drops the old text, and appending to a name
    // that does not exist makes the file.
    for (Case c : {Case{"FIFO, appending", "fifo", FileMode::Append, NotARegularFile, nullptr},
                   {"FIFO, rewriting", "fifo", FileMode::Rewrite, NotARegularFile, nullptr},
                   {"directory", "dir", FileMode::Append, EISDIR, nullptr},
                   {"device", "device", FileMode::Rewrite, NotARegularFile, nullptr},
                   {"file, appending", "file", FileMode::Append, 0, "old\r\nnew"},
                   {"file, rewriting", "file", FileMode::Rewrite, 0, "new"},
                   {"no file, made", "", FileMode::Append, 0, "new"}}) {
        SCOPED_TRACE(c.what);
        Rig rig(0, false);
        TempDir dir;
        // made is a std::string so that the comparisons below compare text, not pointers.
        std::string path = dir.Path + "/OUT.TXT", made = c.made;
        if (made == "fifo") mkfifo(path.c_str(), 0644);
        if (made == "dir") mkdir(path.c_str(), 0755);
        if (made == "device") std::filesystem::create_symlink("/dev/null", path);
        if (made == "file") dir.Write("OUT.TXT", "old\r\n");
        // open(2) of a FIFO for writing waits for a reader: should it wait, one comes after
        // five seconds, and the case fails instead of hanging.
        std::atomic<bool> done = false;
        // The guard looks every 5 ms whether the open has returned. If it has not after 5000 ms,
        // opening the read end releases the waiting writer; O_NONBLOCK keeps the guard itself from
        // waiting.
        std::thread guard([&] {
            for (int waited = 0; waited < 5000 && !done; waited += 5) usleep(5000);
            if (!done && made == "fifo") close(open(path.c_str(), O_RDONLY | O_NONBLOCK));
        });
        TextFile file;
        bool opened = TryOpenText(file, "OUT.TXT", c.mode);
        // Set before the join, so that the guard ends after at most one more sleep. It is atomic
        // because both threads use it.
        done = true;
        guard.join();
        EXPECT_EQ(opened, c.systemError == 0);
        EXPECT_EQ(file.Error, c.systemError);
        // Writing to a file that was not opened must return false, and closing it must do no harm,
        // so both calls are made in every case.
        EXPECT_EQ(WriteText(file, "new"), opened);
        CloseText(file);
        if (c.left) {
            EXPECT_EQ(dir.Read("OUT.TXT"), c.left);
        }
    }
}

TEST(TextFileWriting, AFullDiskTakesWhatFitsAndTheFileKeepsItsFirstError) {
    Rig rig(0, false);
    TempDir dir;
    // "abc" leaves room for two bytes, so "defg" puts down "de" and fails. The file ends as
    // "abcde": a failed write can leave part of its text behind.
    rig.Host.Disk.FreeBytes = 5;
    TextFile file;
    ASSERT_TRUE(TryOpenText(file, "OUT.TXT", FileMode::Rewrite));
    EXPECT_TRUE(WriteText(file, "abc"));
    EXPECT_FALSE(WriteText(file, "defg"));
    EXPECT_EQ(file.Error, ENOSPC);
    rig.Host.Disk.FreeBytes = -1;  // room again: the file has failed all the same
    // The first error sticks. With room again, "h" is still refused and the close reports failure
    // too, so a caller may check only the close and still learn of an earlier failed write.
    EXPECT_FALSE(WriteText(file, "h"));
    EXPECT_FALSE(CloseText(file));
    EXPECT_EQ(file.Error, ENOSPC);
    EXPECT_EQ(dir.Read("OUT.TXT"), "abcde");
    EXPECT_STREQ(FileErrorReason(file.Error), "No space left on device");
}
