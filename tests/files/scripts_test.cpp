// Scripts: the name of the script file, a missing or empty script, the FRACK settings around
// it, and no script outside packet.
#include <gtest/gtest.h>

#include <filesystem>

#include "aids/aid_state.h"
#include "base/screen_layout.h"
#include "base/station.h"
#include "base/status_view.h"
#include "base/window_state.h"
#include "core/screen_frame.h"
#include "files/file_state.h"
#include "files/screen_watch.h"
#include "host/files/dos_names.h"
#include "rig/rig.h"
#include "rig/temp_dir.h"
#include "screen/console.h"
#include "tnc/tnc_state.h"

namespace {

using Scan::CtrlF7;

struct Scripts : ::testing::Test {
    TempDir dir;
    Rig rig{1};
    void SetUp() override {
        ClearScreen();
        DrawScreenFrame();
        Tnc.ModeName = Mode::VhfPacket;
        Aids.MsgFileName = "CQ.MSG";
        ShowMsgField();
        rig.StartLoop();
        rig.RunFor(50);
        rig.Peer().ClearReceived();
    }
    void TearDown() override { ClearDriveMap(); }
    void Run(std::string_view name, int64_t ms = 2000) {
        rig.Extended(CtrlF7);
        rig.Type(name, 100);
        rig.RunFor(ms);
    }
};

}  // namespace

TEST_F(Scripts, EmptyScriptSetsFrackLongerAndBackAndNothingBetween) {
    dir.Write("EMPTY.SCR", "");
    Run("empty\r");
    EXPECT_EQ(rig.Sent(), "FRACK 4/8\rFRACK 4/4\r");
    EXPECT_FALSE(Files.ScriptActive);
    EXPECT_FALSE(rig.ScreenShows("Script Name:"));
    EXPECT_EQ(rig.Text(63, 1, 17), "Msg: CQ.MSG      ");
}

TEST_F(Scripts, EmptyNameStillSetsFrackBack) {
    Run("\r");
    EXPECT_EQ(rig.Sent(), "FRACK 4/4\r");
    EXPECT_FALSE(rig.ScreenShows("Script Name:"));
}

TEST_F(Scripts, MissingScriptIsRefusedAndSendsNothing) {
    ScreenWatch refusal(rig, 500);
    rig.Extended(CtrlF7);
    rig.Type("relay\r", 100);
    rig.Type("k", 1000);
    rig.RunFor(2000);
    EXPECT_EQ(refusal.Text(17, 12, 12), "Script Name:");
    EXPECT_EQ(refusal.Text(17, 13, 32), "Script: relay.SCR Does Not Exist");
    EXPECT_EQ(refusal.Text(25, 15, 25), "Press Any Key to CONTINUE");
    EXPECT_EQ(rig.Sent(), "k");  // the key reaches the main loop, and so the TNC
    EXPECT_FALSE(Files.ScriptActive);
}

TEST_F(Scripts, NameGetsScrAndTheDataDriveUnlessItNamesADrive) {
    std::filesystem::create_directory(dir.Path + "/d");
    MapDrive('D', dir.Path + "/d");
    Station.DataDrive = "D:";
    struct Case {
        const char* typed;
        const char* file;  // made empty in the folder of its drive
    };
    for (Case c : {Case{"relay", "d/relay.SCR"},
                   {"relay.txt", "d/relay.txt"},
                   {"C:here", "here.SCR"},
                   {"ABCDEFGHIJKLMNOPQRST", "d/ABCDEFGHIJKLMNOPQR"}}) {
        SCOPED_TRACE(c.typed);
        dir.Write(c.file, "");
        rig.Peer().ClearReceived();
        Run(std::string(c.typed) + "\r");
        EXPECT_EQ(rig.Sent(), "FRACK 4/8\rFRACK 4/4\r");
        std::filesystem::remove(dir.Path + "/" + c.file);
    }
}

TEST_F(Scripts, CtrlF7DoesNothingOutsidePacket) {
    for (const char* mode : {"RTTY", "CW", "AMTOR ARQ", "ASCII", "AM/NAVTEX"}) {
        SCOPED_TRACE(mode);
        Tnc.ModeName = ModeNamed(mode);
        rig.Extended(CtrlF7);
        rig.RunFor(200);
        EXPECT_FALSE(rig.ScreenShows("Script Name:"));
    }
    EXPECT_EQ(rig.Sent(), "");
}

// A script line echoed where the operator's typing left the cursor, at the last column of the
// transmit window's last row, goes on over the window's rows: the status box's frame below it
// stays as it was drawn, on the screen and in the program's copy of it.
TEST_F(Scripts, ALongLineAfterTypingStaysInsideTheTransmitWindow) {
    dir.Write("LONG.SCR", std::string(80, 'Z') + "\r\n");
    Windows.TxCursorX = 1;
    Windows.TxCursorY = 21;  // the window's last row
    rig.Type(std::string(79, 'a'));
    ASSERT_TRUE(rig.RunUntil([] { return Windows.TxCursorX == 80; }, 5000));
    ASSERT_EQ(Windows.TxCursorY, 21);
    std::string frame = rig.Row(22);
    bool frameKept = true;
    rig.Host.Screen.Watch = [&] { frameKept = frameKept && rig.Row(22) == frame; };
    rig.Extended(CtrlF7);
    rig.Type("long\r", 100);
    rig.Type("q", 1000);  // ends the wait for the connection
    rig.RunFor(2000);
    rig.Host.Screen.Watch = nullptr;
    EXPECT_TRUE(frameKept);
    EXPECT_EQ(rig.Row(22), frame);
    std::string window;
    for (int y = 18; y <= 21; ++y) window += rig.Row(y);
    EXPECT_NE(window.find(std::string(79, 'a') + std::string(80, 'Z')), std::string::npos)
        << window;
}
