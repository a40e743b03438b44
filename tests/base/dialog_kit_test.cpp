// The dialog kit: the name dialog's question and answer, a file's problem beside its name or
// below it, and the refusal's wait that leaves the key for whoever reads next.
#include "base/dialog_kit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/host.h"
#include "rig/rig.h"
#include "screen/window_kit.h"

namespace {

// Checks the name dialog and its refusals by typing keys into the rig at set times and reading
// back the screen. AskName leaves its window open when it gets a name, so the caller closes it; on
// an empty answer it closes the window and puts the cursor back where SetUp had set it. The
// refusals write into a window that must already be open.
struct DialogKit : ::testing::Test {
    Rig rig{0, false};
    void SetUp() override { SetCursor(5, 20); }
};

}  // namespace

TEST_F(DialogKit, AskNameReadsAtTheAnswerFieldAndAnEmptyAnswerClosesTheDialog) {
    rig.Host.Keys.TypeAt(rig.Now() + Ms(100), "notes.txt\r");
    Text<18> name;
    ASSERT_TRUE(AskName("   File Name:                         ", NameAnswerField, name));
    EXPECT_EQ(name.view(), "notes.txt");
    EXPECT_EQ(rig.Text(17, 12, 23), "   File Name: notes.txt");
    EXPECT_EQ(OpenWindowCount(), 1) << "open for the refusal of the file";
    CloseWindow();

    rig.Host.Keys.TypeAt(rig.Now() + Ms(100), "\r");
    EXPECT_FALSE(AskName("   File Name:                         ", NameAnswerField, name));
    EXPECT_EQ(OpenWindowCount(), 0);
    EXPECT_EQ(rig.CursorX(), 5);
    EXPECT_EQ(rig.CursorY(), 20);
}

TEST_F(DialogKit, AReasonGoesBesideTheNameOrOnTheRowBelowAndNeverPastTheFrame) {
    struct Case {
        const char* what;
        std::string name;
        std::string reason;
        std::string row13, row14;
    };
    std::string longName(30, 'N');
    std::string longReason(60, 'r');
    // Text starts at column 17 and the frame stands at column 70, which leaves 53 columns. The
    // first case needs 33 and stays on one row. The second would need 6 + 30 + 2 + 33 = 71, so its
    // reason goes below, and the last reason is cut from 60 characters to 53.
    std::vector<Case> cases = {
        {"beside", "C:NOTES.TXT", "Is a directory", "File: C:NOTES.TXT: Is a directory", ""},
        {"below", longName, "Too many levels of symbolic links", "File: " + longName + ": ",
         "Too many levels of symbolic links"},
        {"cut at the frame", "X", longReason, "File: X: ", longReason.substr(0, 53)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenNameDialog();
        WriteFileProblem(NameRefusalField, "File: ", c.name, ": ", c.reason);
        EXPECT_EQ(rig.Text(17, 13, static_cast<int>(c.row13.size())), c.row13);
        EXPECT_EQ(rig.Text(17, 14, static_cast<int>(c.row14.size())), c.row14);
        EXPECT_EQ(rig.Text(70, 14, 1), "\xBA") << "the frame stands";
        CloseWindow();
    }
}

TEST_F(DialogKit, ARefusalBeepsAndLeavesTheKeyWaiting) {
    int64_t start = rig.Now();
    rig.Host.Keys.TypeAt(start + Ms(500), "k");
    OpenNameDialog();
    RefuseMissingFile("File: ", "C:GONE.TXT");
    EXPECT_EQ(rig.Text(17, 13, 31), "File: C:GONE.TXT Does Not Exist");
    EXPECT_EQ(rig.Text(25, 15, 25), "Press Any Key to CONTINUE");
    EXPECT_EQ(rig.Host.Speaker.Tones.front().Hz, 800);
    EXPECT_GE(rig.Now(), start + Ms(500)) << "it waited for the key";
    // The wait must look at the key without taking it.
    EXPECT_TRUE(TheKeyboard().KeyPressed()) << "the key stays for the next reader";
    CloseWindow();
}
