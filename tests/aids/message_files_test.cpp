// Message files: made, edited and loaded, with their files on disk.
#include "aids/message_files.h"
#include "aids/aid_state.h"
#include "aids_rig.h"

namespace {

// Each test starts with the slots holding "old 1" to "old 9", so a slot left alone can be told
// from one that was written. Keys are queued with their times first, RunFor then lets the program
// take them, and the recorded screens, the slots and the files are checked last.
struct MessageFiles : AidsTest {
    void SetUp() override {
        AidsTest::SetUp();
        RecordScreens();
        for (int i = 1; i <= MessageSlotCount; ++i)
            Aids.MessageSlots[i] = "old " + std::to_string(i);
    }
    // A bar follows the last slot too, so a slot holding one space reads as " |" and an empty one
    // would read as "|" alone.
    std::string Slots() const {
        std::string all;
        for (int i = 1; i <= MessageSlotCount; ++i)
            all += std::string(Aids.MessageSlots[i].str()) + "|";
        return all;
    }
    // Lines typed one after another, 50 ms apart, each line's Enter 25 ms after its text, so
    // that every screen in between is seen.
    void TypeLines(std::initializer_list<const char*> lines) {
        // The first line's text comes at 50 and its Enter at 75, the second line's at 100 and 125.
        // The count starts again at 50 with each call.
        int64_t at = 50;
        for (std::string_view line : lines) {
            bool enter = !line.empty() && line.back() == '\r';
            // The bool counts as 1 or 0, so just a closing Enter is cut off. "\r" alone leaves an
            // empty text and one Enter; "a" is typed without an Enter, as a single key.
            rig.Type(line.substr(0, line.size() - enter), at);
            if (enter) rig.Type("\r", at + 25);
            at += 50;
        }
    }
};

}  // namespace

// The empty third line ends the typing: slot 3 becomes one space, "Message #4" is not asked for,
// and slots 4 to 9 go into the file as they were. Heading n stands on row 2n and its text on the
// row below.
TEST_F(MessageFiles, MakeWritesNineLinesKeepingTheSlotsNotAskedFor) {
    rig.Extended(Scan::AltM);
    TypeLines({"contest\r", "&&UR 599 #\r", "QSL? !\r", "\r"});
    rig.RunFor(1000);
    EXPECT_TRUE(Showed(17, 12, "Msg File Name:contest"));
    EXPECT_TRUE(Showed(3, 2, "Message #1"));
    EXPECT_TRUE(Showed(3, 3, "&&UR 599 #"));
    EXPECT_TRUE(Showed(3, 6, "Message #3"));
    EXPECT_FALSE(Showed(3, 8, "Message #4"));
    EXPECT_EQ(
        dir.Read("contest.MSG"),
        "&&UR 599 #\r\nQSL? !\r\n \r\nold 4\r\nold 5\r\nold 6\r\nold 7\r\nold 8\r\nold 9\r\n");
    EXPECT_EQ(Slots(), "&&UR 599 #|QSL? !| |old 4|old 5|old 6|old 7|old 8|old 9|");
    // Making a file fills the slots but does not enter its name as the loaded file.
    EXPECT_EQ(Aids.MsgFileName.str(), "");
    EXPECT_EQ(OpenWindowCount(), 0);
}

TEST_F(MessageFiles, NamesGetTheDataDriveAndMsgWhenTheyHaveNoExtension) {
    struct Case {
        const char* typed;
        const char* file;
    };
    // "C:" counts towards the 16 characters, so 14 letters of the long name remain and ".MSG"
    // finds no room. A dot anywhere is enough to stop the extension being added, even the bare one
    // that ends "d.".
    for (Case c : {Case{"contest", "contest.MSG"},
                   {"contest.txt", "contest.txt"},
                   {"abcdefghijklmnopqrst", "abcdefghijklmn"},  // 16 typed, 16 with the drive
                   {"d.", "d."}}) {
        SCOPED_TRACE(c.typed);
        rig.Extended(Scan::AltM);
        // The temporary string lives until the whole call is over, so the pointer to its text is
        // good for as long as TypeLines reads the list.
        TypeLines({(std::string(c.typed) + "\r").c_str(), "one\r", "\r"});
        rig.RunFor(1000);
        EXPECT_EQ(dir.Read(c.file).substr(0, 5), "one\r\n");
    }
}

TEST_F(MessageFiles, MakeRefusesAnExistingFileAndLeavesTheKeyForTheMainLoop) {
    dir.Write("contest.MSG", "kept\r\n");
    rig.Extended(Scan::AltM);
    TypeLines({"contest\r"});
    // The refusal is already waiting when this key comes. The key ends the wait and is then sent,
    // so exactly one "a" must arrive.
    rig.Type("a", 1000);
    rig.RunFor(2000);
    EXPECT_TRUE(Showed(17, 13, "File: C:contest.MSG Already Exists"));
    EXPECT_TRUE(Showed(25, 15, "Press Any Key to CONTINUE"));
    EXPECT_EQ(Beeps(), 1);
    EXPECT_EQ(dir.Read("contest.MSG"), "kept\r\n");
    EXPECT_EQ(OpenWindowCount(), 0);
    EXPECT_EQ(Visible(rig.Sent()), "a");
}

TEST_F(MessageFiles, AnEmptyNameChangesNothing) {
    // A name is set beforehand because an empty one could not show whether the keys had cleared
    // it.
    Aids.MsgFileName = "CONTEST";
    for (uint8_t key : {Scan::AltM, Scan::AltK, Scan::AltG}) {
        SCOPED_TRACE(int(key));
        rig.Extended(key);
        TypeLines({"\r"});
        rig.RunFor(500);
        EXPECT_EQ(Slots(), "old 1|old 2|old 3|old 4|old 5|old 6|old 7|old 8|old 9|");
        EXPECT_EQ(Aids.MsgFileName.str(), "CONTEST");
        EXPECT_EQ(OpenWindowCount(), 0);
    }
}

TEST_F(MessageFiles, LoadReadsAtMostNineLinesOfAtMostEightyCharacters) {
    const std::string hundred(100, 'h');
    struct Case {
        const char* name;
        std::string file;
        std::string slots;
    };
    for (const Case& c : {
             Case{"twelve", "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n11\r\n12\r\n",
                  "1|2|3|4|5|6|7|8|9|"},
             {"four", "1\r\n2\r\n3\r\n4\r\n", "1|2|3|4| | | | | |"},
             {"long", hundred + "\r\nnext\r\n", std::string(80, 'h') + "|next| | | | | | | |"},
             {"lf.txt", "unix\nends\n", "unix|ends| | | | | | | |"},
         }) {
        SCOPED_TRACE(c.name);
        std::string file = c.name;
        if (file.find('.') == std::string::npos) file += ".MSG";
        dir.Write(file, c.file);
        rig.Extended(Scan::AltG);
        TypeLines({(std::string(c.name) + "\r").c_str()});
        rig.RunFor(500);
        EXPECT_EQ(Slots(), c.slots);
    }
    EXPECT_TRUE(Showed(17, 12, "File Name: lf.txt"));
}

TEST_F(MessageFiles, LoadShowsTheLastTwelveCharactersOfTheNameInUpperCase) {
    dir.Write("contest.MSG", "one\r\n");
    dir.Write("abcdefghijklmn", "two\r\n");  // C:abcdefghijklmn.MSG cut to 16 characters
    rig.Extended(Scan::AltG);
    TypeLines({"contest\r"});
    rig.RunFor(500);
    EXPECT_EQ(Aids.MsgFileName.str(), "CONTEST");
    // "Msg: " and twelve places for the name make 17 columns, 63 to 79. A shorter name is filled
    // up with spaces.
    EXPECT_EQ(rig.Text(63, 1, 17), "Msg: CONTEST     ");
    rig.Extended(Scan::AltG);
    TypeLines({"abcdefghijklmn\r"});
    rig.RunFor(500);
    // Fourteen letters are left once the drive is taken off, and the last twelve begin at "c".
    EXPECT_EQ(Aids.MsgFileName.str(), "CDEFGHIJKLMN");
    EXPECT_EQ(rig.Text(63, 1, 17), "Msg: CDEFGHIJKLMN");
    // A refused load keeps the messages and the name.
    rig.Extended(Scan::AltG);
    TypeLines({"missing\r", "a"});
    rig.RunFor(500);
    EXPECT_TRUE(Showed(17, 13, "File: C:missing.MSG Does Not Exist"));
    EXPECT_EQ(Aids.MsgFileName.str(), "CDEFGHIJKLMN");
    EXPECT_EQ(Slots(), "two| | | | | | | | |");
    EXPECT_EQ(Visible(rig.Sent()), "a");
}

TEST_F(MessageFiles, EditShowsTheFileAndSavesEachChangeAtOnce) {
    dir.Write("contest.MSG", "one\r\ntwo\r\nthree\r\n");
    rig.Extended(Scan::AltK);
    // Message 3 is blanked by an empty line, then 12, x and -1 are refused and the number is asked
    // for again. Message 5 becomes "five" and 0 quits. The file grows from three lines to nine,
    // since unused slots are written as one space.
    TypeLines({"contest\r", "3\r", "\r", "12\r", "x\r", "-1\r", "5\r", "five\r", "0\r"});
    rig.RunFor(2000);
    EXPECT_TRUE(Showed(10, 2, "Message File: C:contest.MSG"));
    EXPECT_TRUE(Showed(3, 4, "Message #1"));
    EXPECT_TRUE(Showed(3, 5, "one  "));
    EXPECT_TRUE(Showed(3, 9, "three"));
    EXPECT_TRUE(Showed(3, 20, "Message #9"));
    EXPECT_TRUE(Showed(15, 23, "Message # to change (1-9 or 0 to quit): 12"));
    // The space after x shows that the 2 of the earlier answer was wiped.
    EXPECT_TRUE(Showed(15, 23, "Message # to change (1-9 or 0 to quit): x "));
    EXPECT_EQ(dir.Read("contest.MSG"), "one\r\ntwo\r\n \r\n \r\nfive\r\n \r\n \r\n \r\n \r\n");
    EXPECT_EQ(Slots(), "one|two| | |five| | | | |");
    EXPECT_EQ(OpenWindowCount(), 0);
}

// The message screen is a window of columns 1 to 80: a message is typed from column 3 up to its
// frame, and a longer one in the file is shown up to the frame and kept whole.
TEST_F(MessageFiles, MessagesStayInsideTheMessageScreen) {
    std::string typed(90, 'm');
    // Columns 3 to 79 hold 77 characters, so 13 of the 90 typed are not taken.
    std::string kept(77, 'm');
    std::string frameEveryRow;
    rig.Host.Screen.Watch = [&] {
        // 201 is the upper left corner of a double frame and 186 its upright side, the same
        // character as "\xBA" below. Screens without that corner, such as the name prompt's, are
        // passed over.
        if (OpenWindowCount() == 0 || rig.At(1, 1).Char != 201) return;  // the message screen
        for (int y = 2; y <= 23; ++y)
            if (rig.At(1, y).Char != 186 || rig.At(80, y).Char != 186)
                frameEveryRow += std::to_string(y) + " ";
    };
    rig.Extended(Scan::AltM);
    TypeLines({"made\r", (typed + "\r").c_str(), "\r"});
    rig.RunFor(1000);
    EXPECT_EQ(frameEveryRow, "");
    EXPECT_TRUE(Showed(3, 3, kept + "\xBA"));
    EXPECT_TRUE(Showed(1, 4, "\xBA Message #2"));
    EXPECT_EQ(Aids.MessageSlots[1].str(), kept);
    EXPECT_EQ(dir.Read("made.MSG").substr(0, 79), kept + "\r\n");

    // The "!" is the 80th character, beyond what the screen can show, so losing the end of the
    // line on saving would be noticed.
    std::string long80 = std::string(79, 'L') + "!";
    dir.Write("long.MSG", long80 + "\r\ntwo\r\n");
    // Screens from the first half are dropped, so the check below can match only what the edit
    // showed.
    screens.clear();
    rig.Extended(Scan::AltK);
    TypeLines({"long\r", "2\r", (typed + "\r").c_str(), "0\r"});
    rig.RunFor(2000);
    EXPECT_EQ(frameEveryRow, "");
    EXPECT_TRUE(Showed(3, 5, std::string(77, 'L') + "\xBA"));
    EXPECT_EQ(Aids.MessageSlots[1].str(), long80);
    EXPECT_EQ(Aids.MessageSlots[2].str(), kept);
    // The first line takes 80 characters and CR LF, 82 in all; the second takes 77 and CR LF, 79.
    EXPECT_EQ(dir.Read("long.MSG").substr(0, 82 + 79), long80 + "\r\n" + kept + "\r\n");
}

TEST_F(MessageFiles, EditRefusesAMissingFile) {
    rig.Extended(Scan::AltK);
    TypeLines({"nothing\r", "a"});
    rig.RunFor(500);
    EXPECT_TRUE(Showed(17, 13, "File: C:nothing.MSG Does Not Exist"));
    // Asking to edit a missing file must not create it.
    EXPECT_FALSE(dir.Exists("nothing.MSG"));
    EXPECT_EQ(Visible(rig.Sent()), "a");
}
