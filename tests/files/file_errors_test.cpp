// A file error in an operation the operator started ends that operation, with the file and the
// reason on the screen, and the program goes on: a full disk, or a directory or a FIFO where the
// operation's file is meant to be.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "aids/aid_state.h"
#include "base/history.h"
#include "base/screen_layout.h"
#include "base/station.h"
#include "core/screen_frame.h"
#include "files/capture.h"
#include "files/file_state.h"
#include "files/mail.h"
#include "rig/rig.h"
#include "rig/temp_dir.h"
#include "screen/console.h"
#include "screen/window_kit.h"
#include "tnc/tnc_state.h"

namespace {

namespace fs = std::filesystem;

using Scan::CtrlF1, Scan::CtrlF2, Scan::CtrlF3, Scan::CtrlF5, Scan::CtrlF6, Scan::CtrlF7,
    Scan::AltF1, Scan::AltG;
// Ends the simulated mailbox's answers to the connect and to the read command.
constexpr const char* Prompt = "ENTER COMMAND: B,J,K,L,R,S, or Help >";

// Changes the world under the program at a virtual time (a file becomes a directory while the
// operation that wrote it is still open), at the program's first wait from then on.
struct At {
    Rig& rig;
    int64_t Micros;
    std::function<void()> Change;
    bool Done = false;
    At(Rig& r, int64_t atMs, std::function<void()> change)
        : rig(r), Micros(r.Now() + Ms(atMs)), Change(std::move(change)) {
        // Sources and SourceArgs belong together by index: the function at one place is called
        // with the argument at the same place. Both lists must grow and shrink together.
        rig.Host.Clock.Sources.push_back(Next);
        rig.Host.Clock.SourceArgs.push_back(this);
    }
    // Takes the entry out of both lists, found by its address, because the clock would otherwise
    // go on calling Next with a pointer to a dead object. The rig must still exist at this point.
    ~At() {
        auto& args = rig.Host.Clock.SourceArgs;
        auto at = std::find(args.begin(), args.end(), this);
        if (at == args.end()) return;
        rig.Host.Clock.Sources.erase(rig.Host.Clock.Sources.begin() + (at - args.begin()));
        args.erase(at);
    }
    // The clock holds the address of this object, which a copy would not share.
    At(const At&) = delete;
    At& operator=(const At&) = delete;
    // Tells the clock when this source is next due: its own time while the change is still to
    // come, INT64_MAX once nothing more will happen.
    static int64_t Next(void* arg) {
        auto* at = static_cast<At*>(arg);
        if (at->Done) return INT64_MAX;
        if (at->rig.Now() < at->Micros) return at->Micros;
        // Set before the change is made. Should the change lead back into the clock, it finds the
        // work done and does not start it twice.
        at->Done = true;
        at->Change();
        return INT64_MAX;
    }
};

// open(2) for writing of a FIFO that no program reads waits for good. Should the program wait
// there, the guard opens the FIFO for reading after five seconds, so that the case fails instead
// of hanging the test; the reader stays until the case is over.
struct FifoGuard {
    std::string Path;
    // Shared by the test's thread and the watching one, hence atomic.
    std::atomic<bool> Over = false, Released = false;
    // Stays -1 unless the guard had to open the FIFO. The watching thread writes it, and the
    // destructor reads it after the join.
    int Reader = -1;
    // Started in the constructor's body, when the members that the thread uses already exist.
    std::thread Watch;
    explicit FifoGuard(std::string path) : Path(std::move(path)) {
        Watch = std::thread([this] {
            // Real time and not the rig's: a program stuck in open(2) does not move the virtual
            // clock.
            auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (!Over && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            if (Over) return;
            Released = true;
            // With O_NONBLOCK the open for reading returns at once, and its presence lets the
            // waiting writer go on.
            Reader = open(Path.c_str(), O_RDONLY | O_NONBLOCK);
        });
    }
    ~FifoGuard() {
        // The order matters: the flag ends the wait within about 5 ms, the join makes sure the
        // thread is done with Reader, and then it can be closed.
        Over = true;
        Watch.join();
        if (Reader >= 0) close(Reader);
    }
};

void Directory(const TempDir& dir, const char* name) {
    fs::create_directory(dir.Path + "/" + name);
}
void Fifo(const TempDir& dir, const char* name) {
    mkfifo((dir.Path + "/" + name).c_str(), 0644);
}

// A station connected in converse mode: a mailbox's prompt has come.
void MailboxAnswers(Rig& rig) {
    rig.Peer().AnswerWith("C N0BOX-1\r",
                          "*** CONNECTED to N0BOX-1\r\n" + std::string(Prompt) + "\r\n", Ms(300),
                          false);
    rig.Peer().AnswerWith(
        "RM\r",
        "MSG#36 FROM N0ABC TO N0CALL\r\nThe rig is on.\r\n/EX\r\n" + std::string(Prompt) + "\r\n",
        Ms(300), false);
    // Answers the sign-off, which is expected even when the mail could not be stored.
    rig.Peer().AnswerWith("B\r", "*** DISCONNECTED\r\ncmd:", Ms(300), false);
    Tnc.BeaconFilter = true;
    Files.MailCapture = true;
    // The notice that sets the mail capture going. It comes from N0BOX-1, the station whose
    // connect is answered above, and names the rig's own call.
    rig.Peer().SendAt(rig.Now() + Ms(100), "N0BOX-1>MAIL/V <UI>:\r\nMail for: N0CALL\r\n");
}

struct Case {
    const char* what;
    // The files and the keys; what it returns lives until the case is over.
    std::function<std::shared_ptr<void>(Rig&, TempDir&)> run;
    // Looked for during the whole operation, because the message may have scrolled away by its
    // end.
    const char* shown;  // on the screen at some moment of the operation
    std::function<void(Rig&, TempDir&)> check;
};

std::vector<Case> Cases() {
    // For a case in which the message and the working keyboard afterwards are proof enough.
    auto nothing = [](Rig&, TempDir&) {};
    return {
        {"save, the disk full for a while: saved elsewhere once there is room",
         [](Rig& rig, TempDir&) {
             rig.Extended(CtrlF1);
             rig.Type("notes\r", 100);
             rig.Type("hello", 500);
             // The disk is full from 900 to 2000 ms. Ctrl-S at 1000 falls into that time and
             // fails; the other name at 3000 finds room again.
             rig.Host.Disk.FullAtMicros = rig.Now() + Ms(900);
             rig.Host.Disk.FullUntilMicros = rig.Now() + Ms(2000);
             rig.Type("\x13", 1000);  // Ctrl-S
             rig.Type("other\r", 3000);
             return nullptr;
         },
         "File: NOTES: No space left on device",
         [](Rig&, TempDir& dir) {
             EXPECT_EQ(dir.Read("NOTES"), "");  // as it was: made empty when the editor opened
             EXPECT_EQ(dir.Read("OTHER"), "hello\r\n");
         }},
        {"save, a directory where the file was: back to the text, saved elsewhere",
         [](Rig& rig, TempDir& dir) {
             dir.Write("NOTES", "old\r\n");
             rig.Extended(CtrlF2);
             rig.Type("notes\r", 100);
             rig.Type("x", 500);
             // At 900 ms the file has been loaded and the save at 1000 is still to come, so the
             // save meets a directory that the load did not.
             auto change = std::make_shared<At>(rig, 900, [&dir] {
                 fs::remove(dir.Path + "/NOTES");
                 Directory(dir, "NOTES");
             });
             // This save fails and asks for another name. The empty answer at 3000 leads back to
             // the text, the ! is added and the second save fails too, and the name given at 6000
             // takes oldx! to disk.
             rig.Type("\x13", 1000);
             rig.Type("\r", 3000);     // no name: back to the text
             rig.Type("!\x13", 4000);  // the text is still there, and saved again
             rig.Type("other\r", 6000);
             // Handed back to be kept until the case is over; destroyed here, it would take its
             // change out of the clock before the time came.
             return change;
         },
         "File: NOTES: Is a directory",
         [](Rig&, TempDir& dir) {
             EXPECT_TRUE(fs::is_directory(dir.Path + "/NOTES"));
             EXPECT_EQ(dir.Read("OTHER"), "oldx!\r\n");
         }},
        {"load (Alt-G), a directory",
         [](Rig& rig, TempDir& dir) {
             Directory(dir, "CQ.MSG");
             rig.Extended(AltG);
             rig.Type("cq\r", 100);
             // Typed after the failed load. That it is sent shows that the keyboard is back in
             // normal use.
             rig.Type("z", 2000);
             return nullptr;
         },
         "File: cq.MSG: Is a directory",
         [](Rig& rig, TempDir&) {
             // Slot and file name still hold what the test put there, so the failed load replaced
             // neither.
             EXPECT_EQ(Aids.MessageSlots[1].str(), "kept");
             EXPECT_EQ(Aids.MsgFileName.str(), "OLD.MSG");
             EXPECT_EQ(rig.Sent(), "z");
         }},
        {"load (Alt-G), a FIFO",
         [](Rig& rig, TempDir& dir) {
             Fifo(dir, "CQ.MSG");
             rig.Extended(AltG);
             rig.Type("cq\r", 100);
             rig.Type("z", 2000);
             return nullptr;
         },
         "File: cq.MSG: Not a regular file",
         [](Rig&, TempDir&) { EXPECT_EQ(Aids.MessageSlots[1].str(), "kept"); }},
        {"load (Ctrl-F2), a directory",
         [](Rig& rig, TempDir& dir) {
             Directory(dir, "NOTES");
             rig.Extended(CtrlF2);
             rig.Type("notes\r", 100);
             rig.Type("z", 2000);
             return nullptr;
         },
         "File: NOTES: Is a directory", nothing},
        {"send (Ctrl-F3), a directory",
         [](Rig& rig, TempDir& dir) {
             Directory(dir, "NOTES.TXT");
             rig.Extended(CtrlF3);
             rig.Type("notes.txt\r", 100);
             rig.Type("z", 2000);
             return nullptr;
         },
         "File: NOTES.TXT: Is a directory", [](Rig& rig, TempDir&) { EXPECT_EQ(rig.Sent(), "z"); }},
        {"capture, the disk full",
         [](Rig& rig, TempDir&) {
             rig.Extended(AltF1);
             rig.Peer().SendAt(rig.Now() + Ms(200), "before\r\n");
             // Lies between the two texts: the one at 200 ms is stored, the one at 1500 ms meets
             // the full disk.
             rig.Host.Disk.FullAtMicros = rig.Now() + Ms(1000);
             rig.Peer().SendAt(rig.Now() + Ms(1500), "after\r\n");
             return nullptr;
         },
         "Capture stopped: CAPTURE.TXT: No space left on device",
         [](Rig& rig, TempDir& dir) {
             EXPECT_EQ(dir.Read("CAPTURE.TXT"), "before\r\n");
             EXPECT_FALSE(Files.CaptureOpen);
             EXPECT_EQ(rig.Text(13, 23, 5), "     ");
             // The a is the byte that cannot be stored, so the notice comes between it and the
             // rest of the word.
             EXPECT_TRUE(rig.ScreenShows("fter"));  // what comes is shown still, below the message
             // The review keeps the notice after the window has scrolled it away.
             std::string history;
             // The bar marks the end of a line, so the search below also proves that the notice
             // ends its line in the review.
             for (const auto& line : RxHistory.ReviewBuffer)
                 history += std::string(line.str()) + "|";
             EXPECT_NE(history.find(" Capture stopped: CAPTURE.TXT: No space left on device\r|"),
                       std::string::npos)
                 << Visible(history);
         }},
        {"capture, a directory",
         [](Rig& rig, TempDir& dir) {
             Directory(dir, "CAPTURE.TXT");
             rig.Extended(AltF1);
             return nullptr;
         },
         "Capture not started: CAPTURE.TXT: Is a directory",
         [](Rig& rig, TempDir&) {
             EXPECT_FALSE(Files.CaptureOpen);
             EXPECT_EQ(rig.Text(13, 23, 5), "     ");
         }},
        {"capture, a FIFO that no program reads",
         [](Rig& rig, TempDir& dir) {
             Fifo(dir, "CAPTURE.TXT");
             rig.Extended(AltF1);
             // The guard watches until the case is over, in case the capture waits in the open.
             return std::make_shared<FifoGuard>(dir.Path + "/CAPTURE.TXT");
         },
         "Capture not started: CAPTURE.TXT: Not a regular file",
         [](Rig&, TempDir&) { EXPECT_FALSE(Files.CaptureOpen); }},
        {"mail, the disk full while the mail is read",
         [](Rig& rig, TempDir&) {
             // The counter and the file's header fit, and 30 bytes of the mail.
             rig.Host.Disk.FreeBytes = 1 + 99 + 30;
             MailboxAnswers(rig);
             return nullptr;
         },
         "Mail capture stopped: MESSAGE.001: No space left on device",
         [](Rig& rig, TempDir& dir) {
             std::string sent = rig.Sent();
             EXPECT_NE(sent.find("RM\rB\r"), std::string::npos) << Visible(sent);
             // The 99 bytes of the header and the 30 of the mail that still fit. The one byte of
             // the counter went into another file.
             EXPECT_EQ(dir.Read("MESSAGE.001").size(), 129u);
             EXPECT_FALSE(Files.MailCapture);  // not armed again for the next notice
             EXPECT_EQ(rig.Text(63, 1, 4), "Msg:");
         }},
        {"mail, a directory where the counter is",
         [](Rig& rig, TempDir& dir) {
             Directory(dir, "MESSAGE.SYS");
             MailboxAnswers(rig);
             return nullptr;
         },
         "Mail capture stopped: MESSAGE.SYS: Is a directory",
         [](Rig& rig, TempDir& dir) {
             std::string sent = rig.Sent();
             // Without the counter there is no file for the mail, so the read command is not sent,
             // but the sign-off still is.
             EXPECT_EQ(sent.find("RM\r"), std::string::npos) << Visible(sent);
             EXPECT_NE(sent.find("B\r"), std::string::npos) << Visible(sent);
             EXPECT_FALSE(dir.Exists("MESSAGE.001"));
             EXPECT_FALSE(Files.MailCapture);
         }},
        {"download, the disk full",
         [](Rig& rig, TempDir&) {
             rig.Peer().AnswerWith("D NEWS.TXT\r", "first\r\n", Ms(300), false);
             rig.Extended(CtrlF5);
             rig.Type("D NEWS.TXT\r", 100);
             // The answer with the first line arrives well before this, the second line a second
             // after it, so the file keeps the first line alone.
             rig.Host.Disk.FullAtMicros = rig.Now() + Ms(2000);
             rig.Peer().SendAt(rig.Now() + Ms(3000), "second\r\n/EX\r\n");
             return nullptr;
         },
         "Download stopped: NEWS.TXT: No space left on device",
         [](Rig& rig, TempDir& dir) {
             EXPECT_EQ(dir.Read("NEWS.TXT"), "first\r\n");
             EXPECT_TRUE(rig.ScreenShows("econd"));
         }},
        {"download, a directory",
         [](Rig& rig, TempDir& dir) {
             // The z is the sole byte sent afterwards: the download command is held back when its
             // file cannot be opened.
             Directory(dir, "NEWS.TXT");
             rig.Extended(CtrlF5);
             rig.Type("D NEWS.TXT\r", 100);
             rig.Type("z", 2000);
             return nullptr;
         },
         "File: NEWS.TXT: Is a directory", [](Rig& rig, TempDir&) { EXPECT_EQ(rig.Sent(), "z"); }},
        {"upload, a directory",
         [](Rig& rig, TempDir& dir) {
             // As with the download, the command does not reach the other station when the file
             // cannot be read.
             Directory(dir, "REPORT.TXT");
             rig.Extended(CtrlF6);
             rig.Type("U REPORT.TXT\r", 100);
             rig.Type("z", 2000);
             return nullptr;
         },
         "File: REPORT.TXT: Is a directory",
         [](Rig& rig, TempDir&) { EXPECT_EQ(rig.Sent(), "z"); }},
        {"upload, a FIFO",
         [](Rig& rig, TempDir& dir) {
             Fifo(dir, "REPORT.TXT");
             rig.Extended(CtrlF6);
             rig.Type("U REPORT.TXT\r", 100);
             rig.Type("z", 2000);
             return nullptr;
         },
         "File: REPORT.TXT: Not a regular file",
         [](Rig& rig, TempDir&) { EXPECT_EQ(rig.Sent(), "z"); }},
        {"script, a directory",
         [](Rig& rig, TempDir& dir) {
             Directory(dir, "RELAY.SCR");
             rig.Extended(CtrlF7);
             rig.Type("relay\r", 100);
             rig.Type("z", 2000);
             return nullptr;
         },
         "Script: relay.SCR: Is a directory",
         [](Rig& rig, TempDir&) { EXPECT_EQ(rig.Sent(), "z"); }},
    };
}

}  // namespace

TEST(FileErrors, EndTheOperationWithTheFileAndTheReasonAndTheProgramGoesOn) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        Rig rig{1};
        // Screen and settings are set up anew for each case, since the cases work on the same
        // globals. The slot and file name set below are what the load cases must leave as they
        // are.
        ClearScreen();
        DrawScreenFrame();
        Station.MyCall = "N0CALL";
        Tnc.ModeName = Mode::VhfPacket;
        Station.MailReadCommand = "RM";
        Station.DataDrive = "";
        Aids.MessageSlots[1] = "kept";
        Aids.MsgFileName = "OLD.MSG";
        rig.StartLoop();
        rig.RunFor(50);
        // Drops what was sent while the loop started, so that Sent() holds the bytes of the case
        // itself.
        rig.Peer().ClearReceived();
        bool shown = false;
        // Once seen, the message counts for good, even if later text scrolls it off the screen.
        rig.Host.Screen.Watch = [&] { shown = shown || rig.ScreenShows(c.shown); };
        try {
            // Lives inside the try block, so it is destroyed before the rig, also when an
            // exception ends the case. An At needs the rig in its destructor.
            std::shared_ptr<void> during = c.run(rig, dir);
            // Waits until the last queued key has been taken, then for quiet, so the check does
            // not run between two steps of the operation.
            EXPECT_TRUE(rig.RunUntil(
                [&] { return rig.Host.Keys.Next >= rig.Host.Keys.Queue.size(); }, 30000));
            EXPECT_TRUE(rig.RunUntilQuiet());
            c.check(rig, dir);
            // The program goes on: the next key reaches the TNC.
            rig.Peer().ClearReceived();
            rig.Type("k");
            EXPECT_TRUE(rig.RunUntil([&] { return rig.Sent() == "k"; })) << Visible(rig.Sent());
        } catch (const ProgramExit& exit) {
            // An end of the program arrives as an exception. Caught here, it fails this case with
            // its message and the remaining ones still run.
            ADD_FAILURE() << "the program ended with exit code " << exit.Code << ": "
                          << rig.Host.Process.ExitMessage;
        }
        // The watcher refers to shown, a variable of this round, and must not outlive it.
        rig.Host.Screen.Watch = nullptr;
        EXPECT_TRUE(shown) << "never on the screen: " << c.shown;
        EXPECT_EQ(OpenWindowCount(), 0);
        // Closes what a case may have left open, so that the next one does not start with a file
        // of the directory just removed.
        StopCapture();
        CloseMailFile();
    }
}
