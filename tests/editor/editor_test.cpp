// The full-screen editor: the name dialog, the keys between lines, the file on disk.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "base/station.h"
#include "core/startup.h"
#include "editor/editor.h"
#include "editor/key_reader.h"
#include "editor/line_field.h"
#include "editor/typed_keys.h"
#include "rig/rig.h"
#include "rig/temp_dir.h"
#include "screen/window_kit.h"

namespace {

std::string Lines(int from, int to) {
    std::string text;
    for (int n = from; n <= to; ++n) text += "line " + std::to_string(n) + "\r\n";
    return text;
}

// Each test gets its own rig and directory. The tests that loop over cases share one of each
// between the cases, so they clear keys, tones or files themselves where a case would disturb the
// next. Files are removed by bare name, which relies on the directory of dir being the current
// one.
struct TextEditor : ::testing::Test {
    Rig rig{1};
    TempDir dir;
    // Parks the cursor at a known place, so a test can tell that the editor put it back there when
    // it closed.
    void SetUp() override { SetCursor(7, 19); }
    // Runs the editor on the keys: the name and Enter first.
    void Edit(bool existing, std::string_view name, const std::vector<Press>& keys,
              int64_t spaceMs = 100, EditorFromTitle fromTitle = EditorFromTitle::No) {
        // The keys are queued before the editor starts, because EditTextFile returns only once it
        // has been left. The keys must therefore include one that ends the editor, such as Ctrl-S
        // (13h) or Esc, unless the name is refused or empty.
        TypeKeys(rig, Typed(name) + std::vector{K('\r')} + keys, spaceMs);
        EditTextFile(existing ? EditExisting::Yes : EditExisting::No, fromTitle);
    }
    // Reading a key moves Next on and leaves the queue as it is, so a Next below the size means a
    // key nobody has taken.
    bool KeyLeftWaiting() const { return rig.Host.Keys.Next < rig.Host.Keys.Queue.size(); }
    // Counts the tones of 800 Hz since Tones was last cleared; tones of another pitch do not
    // count.
    int Beeps() const {
        int beeps = 0;
        for (const auto& t : rig.Host.Speaker.Tones) beeps += t.Hz == 800;
        return beeps;
    }
};

}  // namespace

// Both cases ask for the opposite of what is on disk. The name is typed in small letters and the
// file is looked for in capitals.
TEST_F(TextEditor, NamesThatCannotBeEditedAreRefused) {
    struct Case {
        const char* what;
        bool existing;
        bool fileThere;
        const char* message;
    };
    for (Case c :
         {Case{"new file that exists", false, true, "File: NOTE.TXT Already Exists"},
          {"existing file that does not exist", true, false, "File: NOTE.TXT Does Not Exist"}}) {
        SCOPED_TRACE(c.what);
        if (c.fileThere) dir.Write("NOTE.TXT", "kept\r\n");
        std::string message;
        // The message is gone again when Edit returns, so it is copied while it stands on the
        // screen. Both expected texts are 29 characters long, just the width read here.
        rig.Host.Screen.Watch = [&] {
            if (rig.ScreenShows("Press Any Key to CONTINUE")) message = rig.Text(17, 13, 29);
        };
        // The 'z' is the "any key" that ends the message. It must end it without being consumed,
        // which KeyLeftWaiting checks below.
        Edit(c.existing, "note.txt", {K('z')}, 1000);
        // The watch holds a reference to message, which dies with this round of the loop, so it
        // must be taken off before then.
        rig.Host.Screen.Watch = nullptr;
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(Beeps(), 1);
        EXPECT_TRUE(KeyLeftWaiting()) << "the key stays for the main loop";
        EXPECT_EQ(OpenWindowCount(), 0);
        EXPECT_EQ(rig.CursorX(), 7);
        EXPECT_EQ(rig.CursorY(), 19);
        EXPECT_EQ(dir.Exists("NOTE.TXT"), c.fileThere);
        if (c.fileThere) {
            EXPECT_EQ(dir.Read("NOTE.TXT"), "kept\r\n");
        }
        // Skips the 'z' still waiting; otherwise the next case would read it as the first letter
        // of the file name.
        rig.Host.Keys.Next = rig.Host.Keys.Queue.size();
        rig.Host.Speaker.Tones.clear();
        // The second case needs the file to be absent, and the first has just written it.
        std::remove("NOTE.TXT");
    }
}

// Enter is the sole key here, so the test would not end if an empty name led on to the editing
// screen or asked again.
TEST_F(TextEditor, AnEmptyNameClosesTheDialog) {
    Edit(false, "", {});
    EXPECT_EQ(OpenWindowCount(), 0);
    EXPECT_EQ(rig.CursorX(), 7);
}

// The same request without EditorFromTitle::Yes is refused with "Does Not Exist". The text has no
// Enter, yet the saved line gets its CR LF.
TEST_F(TextEditor, FromTheTitleScreenAMissingFileIsMade) {
    Edit(true, "fresh.txt", Typed("hello\x13"), 100, EditorFromTitle::Yes);
    EXPECT_EQ(dir.Read("FRESH.TXT"), "hello\r\n");
}

// Each case types its keys into TEXT.TXT, saves with Ctrl-S and compares the whole file.
TEST_F(TextEditor, SavedFilesHoldTheTypedLines) {
    struct Case {
        const char* what;
        std::string before;  // empty: a new file
        std::vector<Press> keys;
        std::string after;
    };
    // The field shows 78 characters, so "YZ" lies just past it. Two deletions at the start must
    // leave 76 times 'x' with "YZ" still behind them.
    std::string eighty(78, 'x');
    eighty += "YZ";
    std::vector<Case> cases = {
        {"two typed lines", "", Typed("first\rsecond\x13"), "first\r\nsecond\r\n"},
        {"a line and two Enters", "", Typed("only\r\r\x13"), "only\r\n \r\n \r\n"},
        {"a blank line reads empty and is written blank", "A\r\n \r\nB\r\n", Typed("\x13"),
         "A\r\n \r\nB\r\n"},
        {"moving two lines past the end adds two blank lines",
         "a\r\nb\r\n",
         {X(Scan::Down), X(Scan::Down), X(Scan::Down), X(Scan::Up), X(Scan::Up), K('\x13')},
         "a\r\nb\r\n \r\n \r\n"},
        {"moving back over counted lines adds none",
         "a\r\n",
         {X(Scan::Down), X(Scan::Up), X(Scan::Down), X(Scan::Up), X(Scan::Down), K('\x13')},
         "a\r\n \r\n"},
        {"Alt-I on line 3 of 5 inserts an empty line 3",
         Lines(1, 5),
         {X(Scan::Down), X(Scan::Down), X(Scan::AltI), K('\x13')},
         Lines(1, 2) + " \r\n" + Lines(3, 5)},
        {"Alt-I then Alt-D gives the text back",
         Lines(1, 5),
         {X(Scan::Down), X(Scan::Down), X(Scan::AltI), X(Scan::AltD), K('\x13')},
         Lines(1, 5)},
        {"Alt-D takes the current line",
         Lines(1, 3),
         {X(Scan::Down), X(Scan::AltD), K('\x13')},
         "line 1\r\nline 3\r\n"},
        {"F1 commits the line before the help", "",
         Typed("kept") + std::vector{X(Scan::F1), K('x'), K('\r'), K('\x13')}, "kept\r\n"},
        {"a long line passed over keeps all 80 characters",
         eighty + "\r\nb\r\n",
         {X(Scan::Down), X(Scan::Up), K('\x13')},
         eighty + "\r\nb\r\n"},
        {"an edited long line keeps its end behind the edit",
         eighty + "\r\n",
         {X(Scan::Home), X(Scan::Del), X(Scan::Del), K('\x13')},
         std::string(76, 'x') + "YZ\r\n"},
        {"text typed past the count after PgDn is saved", "",
         Typed("") + std::vector{X(Scan::PgDn), K('f'), K('a'), K('r'), K('\x13')},
         [] {
             std::string s;
             for (int i = 0; i < 20; ++i) s += " \r\n";
             return s + "far\r\n";
         }()},
        {"Ctrl-Home goes back to line 1",
         Lines(1, 3),
         {X(Scan::Down), X(Scan::Down), X(Scan::CtrlHome), K('!'), K('\x13')},
         "line 1!\r\n" + Lines(2, 3)},
        {"Ctrl-End goes to the last line",
         Lines(1, 30),
         {X(Scan::CtrlEnd), K('!'), K('\x13')},
         Lines(1, 29) + "line 30!\r\n"},
        {"PgDn and PgUp come back to the same line",
         Lines(1, 50),
         {X(Scan::Down), X(Scan::PgDn), X(Scan::PgUp), K('!'), K('\x13')},
         "line 1\r\nline 2!\r\n" + Lines(3, 50)},
        {"PgDn moves 20 lines on",
         Lines(1, 50),
         {X(Scan::PgDn), K('!'), K('\x13')},
         Lines(1, 20) + "line 21!\r\n" + Lines(22, 50)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An empty before means that no file is written and the editor is asked for a new one.
        bool existing = !c.before.empty();
        if (existing) dir.Write("TEXT.TXT", c.before);
        Edit(existing, "text.txt", c.keys);
        EXPECT_EQ(Visible(dir.Read("TEXT.TXT")), Visible(c.after));
        // A save must leave no file of this name beside the finished one.
        EXPECT_FALSE(dir.Exists("TEXT.TXT.new"));
        EXPECT_EQ(OpenWindowCount(), 0);
        EXPECT_EQ(rig.CursorX(), 7);
        // Without this the next case that asks for a new file would be refused with "Already
        // Exists".
        std::remove("TEXT.TXT");
    }
}

// Esc drops the typed text in both modes, but a new file has been made by then and stays behind
// empty.
TEST_F(TextEditor, EscLeavesWithoutWriting) {
    dir.Write("OLD.TXT", "old\r\n");
    Edit(true, "old.txt", Typed("er\rmore\x1b"));
    EXPECT_EQ(dir.Read("OLD.TXT"), "old\r\n");
    Edit(false, "new.txt", Typed("lost\x1b"));
    EXPECT_TRUE(dir.Exists("NEW.TXT"));
    EXPECT_EQ(dir.Read("NEW.TXT"), "");
}

TEST_F(TextEditor, AFileOf299LinesIsEditedAndOneOf300Refused) {
    dir.Write("BIG.TXT", Lines(1, 299));
    Edit(true, "big.txt", {X(Scan::AltI), K('\x13')});  // no room for a 300th line: a beep
    EXPECT_EQ(dir.Read("BIG.TXT"), Lines(1, 299));
    EXPECT_EQ(Beeps(), 1);

    // Forgets the beep of the refused Alt-I, so that the count below is that of the 300-line file
    // alone.
    rig.Host.Speaker.Tones.clear();
    dir.Write("HUGE.TXT", Lines(1, 300));
    std::string message;
    rig.Host.Screen.Watch = [&] {
        if (rig.ScreenShows("Press Any Key")) message = rig.Text(17, 12, 49);
    };
    Edit(true, "huge.txt", {K('q')}, 1000);
    rig.Host.Screen.Watch = nullptr;
    EXPECT_EQ(message, "* This File Exceeds Edit Capability of TIDEMARK *");
    EXPECT_EQ(Beeps(), 1);
    EXPECT_TRUE(KeyLeftWaiting());
    EXPECT_EQ(OpenWindowCount(), 0);
    EXPECT_EQ(dir.Read("HUGE.TXT"), Lines(1, 300));
}

// Moving over every line without typing must not change a byte: not the mix of line ends, a
// missing last end, empty lines, or what stands at and after a Ctrl-Z. This differs from lines
// added in the editor, which are written with a blank when empty.
TEST_F(TextEditor, AFileSavedUnchangedIsByteForByteWhatItWas) {
    std::string long120 = std::string(60, 'a') + std::string(60, 'b');
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::vector<Case> cases = {
        {"a 120-character line and LF ends", "short\n" + long120 + "\nend\n"},
        {"a 120-character line and CR LF ends", long120 + "\r\nend\r\n"},
        {"a line of a megabyte", std::string(1 << 20, 'm') + "\n"},
        {"lone CR ends", "one\rtwo\r"},
        {"ends of every kind", "lf\ncrlf\r\ncr\rnone"},
        {"a last line without its end", "a\nb"},
        {"empty lines and lines of one blank", "a\n\n \nb\n\n"},
        {"an empty file", ""},
        {"a byte-order mark", "\xEF\xBB\xBFutf-8\n"},
        {"a Ctrl-Z and what follows it", "text\r\n\x1A after\r\n"},
        {"a Ctrl-Z within a line", "te\x1Axt"},
        {"299 lines",
         [] {
             std::string s;
             for (int n = 1; n <= 299; ++n) s += std::to_string(n) + "\n";
             return s;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dir.Write("WHOLE.TXT", c.bytes);
        // Over every line and back, then Ctrl-S.
        Edit(true, "whole.txt", {X(Scan::CtrlEnd), X(Scan::CtrlHome), K('\x13')});
        // Compared as a plain truth value, since EXPECT_EQ would print both texts on a failure and
        // one case is a megabyte long. The first 200 characters are shown instead.
        EXPECT_TRUE(dir.Read("WHOLE.TXT") == c.bytes)
            << Visible(dir.Read("WHOLE.TXT").substr(0, 200));
        EXPECT_EQ(OpenWindowCount(), 0);
        // The tones are not cleared between cases, so a beep in one case makes the later ones fail
        // too.
        EXPECT_EQ(Beeps(), 0);
    }
}

// Lines that are not edited keep their own ends, while added lines take the end the file uses, or
// CR LF when the file was empty. Deleting "one\n" takes its LF along and leaves the CR LF of the
// line after it.
TEST_F(TextEditor, EditsKeepTheLongLineWholeAndTheFilesLineEnds) {
    // Of these 120 characters 78 fit the field and 42 lie past it, so an edit must join the
    // changed field to the hidden rest.
    std::string long120 = std::string(60, 'a') + std::string(60, 'b');
    struct Case {
        const char* what;
        std::string before;
        std::vector<Press> keys;
        std::string after;
    };
    std::vector<Case> cases = {
        {"an edit of the lines around it",
         "first\n" + long120 + "\nlast\n",
         {X(Scan::End), K('!'), X(Scan::Down), X(Scan::Down), X(Scan::End), K('!'), K('\x13')},
         "first!\n" + long120 + "\nlast!\n"},
        {"an edit of the long line keeps what is past the field",
         long120 + "\n",
         {X(Scan::Home), X(Scan::Del), K('\x13')},
         long120.substr(1) + "\n"},
        {"an inserted line takes the file's end",
         "one\n" + long120 + "\n",
         {X(Scan::Down), X(Scan::AltI), K('x'), K('\x13')},
         "one\nx\n" + long120 + "\n"},
        {"a deleted line takes nothing else with it",
         "one\n" + long120 + "\r\nthree\n",
         {X(Scan::AltD), K('\x13')},
         long120 + "\r\nthree\n"},
        {"a line added after a last line without an end",
         "a\nb",
         {X(Scan::Down), X(Scan::Down), K('c'), K('\x13')},
         "a\nb\nc\n"},
        {"text typed into an empty file ends as the new file's lines do", "", Typed("typed\x13"),
         "typed\r\n"},
        {"lone CR ends for the lines added", "a\r", {X(Scan::Down), K('b'), K('\x13')}, "a\rb\r"},
        {"the lines added come before a Ctrl-Z",
         "a\r\n\x1A",
         {X(Scan::Down), K('b'), K('\x13')},
         "a\r\nb\r\n\x1A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Written even when before is empty: here that means an existing file of no bytes, not a
        // new file as in the table of SavedFilesHoldTheTypedLines.
        dir.Write("EDIT.TXT", c.before);
        Edit(true, "edit.txt", c.keys);
        EXPECT_EQ(Visible(dir.Read("EDIT.TXT")), Visible(c.after));
    }
}

TEST_F(TextEditor, ALongLineIsShownToTheFieldsWidth) {
    dir.Write("WIDE.TXT", std::string(78, 'w') + "PAST\nnext\n");
    std::string row2;
    rig.Host.Screen.Watch = [&] {
        if (rig.ScreenShows("<ESC> to Exit")) row2 = rig.Text(1, 2, 80);
    };
    Edit(true, "wide.txt", {X(Scan::Down), K('\x1b')});
    rig.Host.Screen.Watch = nullptr;
    // Index 0 is screen column 1, so this takes columns 2 to 79, the 78 columns of the field.
    EXPECT_EQ(row2.substr(1, 78), std::string(78, 'w'));
    EXPECT_EQ(row2.find("PAST"), std::string::npos) << row2;
}

TEST_F(TextEditor, AFileItCannotGiveBackWholeIsRefusedWithTheReasonBeforeItIsShown) {
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;
    };
    // The string with NULs needs its length of 16 given, or it would end at the first NUL. The
    // last case is 16,777,217 bytes, one more than 16 MB.
    std::vector<Case> cases = {
        {"350 lines", Lines(1, 350), "File: HELD.TXT Has More Than 299 Lines"},
        {"NUL bytes", std::string("text\0with\0NULs\r\n", 16), "File: HELD.TXT Holds NUL Bytes"},
        {"more than 16 MB", std::string((16 << 20) + 1, 'x'),
         "File: HELD.TXT Is Larger Than 16 MB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dir.Write("HELD.TXT", c.bytes);
        std::string headline, reason;
        bool shown = false;
        rig.Host.Screen.Watch = [&] {
            // Tested before the early return below, so that the editing screen is noticed whether
            // or not a message is up.
            if (rig.ScreenShows("<ESC> to Exit")) shown = true;
            if (!rig.ScreenShows("Press Any Key to CONTINUE")) return;
            headline = rig.Text(17, 12, 49);
            reason = rig.Text(17, 13, static_cast<int>(std::string_view(c.reason).size()));
        };
        // The 'q' ends the message. Had the editor opened the file after all, the Ctrl-S would end
        // it, so the test would fail rather than wait for keys.
        Edit(true, "held.txt", {K('q'), K('\x13')}, 1000);
        rig.Host.Screen.Watch = nullptr;
        EXPECT_EQ(headline, "* This File Exceeds Edit Capability of TIDEMARK *");
        EXPECT_EQ(reason, c.reason);
        EXPECT_FALSE(shown) << "the editing screen never came";
        EXPECT_EQ(Beeps(), 1);
        EXPECT_TRUE(KeyLeftWaiting());
        EXPECT_EQ(OpenWindowCount(), 0);
        EXPECT_TRUE(dir.Read("HELD.TXT") == c.bytes);
        // Drops the keys left over, or they would become part of the name in the next case.
        rig.Host.Keys.Next = rig.Host.Keys.Queue.size();
        rig.Host.Speaker.Tones.clear();
    }
}

TEST_F(TextEditor, TheOnlyLineAndLinesPastTheEndAreNotDeleted) {
    dir.Write("ONE.TXT", "one\r\n");
    Edit(true, "one.txt", {X(Scan::AltD), X(Scan::PgDn), X(Scan::AltD), K('\x13')});
    EXPECT_EQ(dir.Read("ONE.TXT"), "one\r\n");
    EXPECT_EQ(Beeps(), 2);
}

TEST_F(TextEditor, UpOnLineOneBeepsAndTheScreenShowsTheText) {
    dir.Write("SHOW.TXT", Lines(1, 25));
    std::string top, row21, footer;
    bool seen = false;
    rig.Host.Screen.Watch = [&] {
        // Keeps the first picture of the editing screen and ignores later ones.
        if (seen || !rig.ScreenShows("<ESC> to Exit")) return;
        seen = true;
        top = rig.Text(2, 2, 8);
        row21 = rig.Text(2, 21, 8);
        footer = rig.Text(11, 24, 61);
    };
    Edit(true, "show.txt", {X(Scan::Up), K('\x1b')});
    EXPECT_EQ(top, "line 1  ");
    EXPECT_EQ(row21, "line 20 ");
    EXPECT_EQ(footer, "<F1> Help    <Ctrl><S> to Save    <ESC> to Exit with no save ");
    EXPECT_EQ(Beeps(), 1);
}

TEST_F(TextEditor, EnterOnLine299Beeps) {
    dir.Write("END.TXT", Lines(1, 299));
    Edit(true, "end.txt", {X(Scan::CtrlEnd), K('\r'), K('\x13')});
    EXPECT_EQ(Beeps(), 1);
    EXPECT_EQ(dir.Read("END.TXT"), Lines(1, 299));
}

TEST_F(TextEditor, MovingDownPastRow22ScrollsTheText) {
    dir.Write("LONG.TXT", Lines(1, 30));
    std::vector<Press> keys;
    for (int i = 0; i < 22; ++i) keys.push_back(X(Scan::Down));
    std::string row2, row22;
    int64_t last = 0;
    rig.Host.Screen.Watch = [&] {
        // Pictures from before the last Down are passed over. The variable is captured by
        // reference and gets its value from TypeKeys below, before the editor runs.
        if (rig.Now() < last) return;
        row2 = rig.Text(2, 2, 8);
        row22 = rig.Text(2, 22, 8);
    };
    last = TypeKeys(rig, Typed("long.txt\r") + keys);
    // Esc is queued apart from the other keys, 100 ms after the last Down, which leaves time for
    // the scrolled screen to be seen.
    rig.Host.Keys.TypeAt(last + Ms(100), "\x1b");
    EditTextFile(EditExisting::Yes);
    EXPECT_EQ(row2, "line 3  ");
    EXPECT_EQ(row22, "line 23 ");
}

TEST_F(TextEditor, TheHelpWindowWaitsForEnter) {
    std::string title, lastLine;
    rig.Host.Screen.Watch = [&] {
        if (rig.ScreenShows("EDITOR  HELP")) {
            title = rig.Text(25, 2, 30);
            lastLine = rig.Text(40, 12, 29);
        }
    };
    // F2 and 'a' must leave the help window open; Enter closes it, and Esc then leaves the editor.
    Edit(false, "help.txt", {X(Scan::F1), X(Scan::F2), K('a'), K('\r'), K('\x1b')});
    EXPECT_EQ(title, "TIDEMARK  EDITOR  HELP  SCREEN");
    EXPECT_EQ(lastLine, "<BackSP> - Del Left of Cursor");
    EXPECT_EQ(Video().TextAttr, 0x1F);  // the editor's colours are back
}

TEST_F(TextEditor, TitleScreenEOpensTheEditorInTheCurrentDirectory) {
    Station.DataDrive = "C:";
    dir.Write("OLD.TXT", "was\r\n");
    // The leading 'e' is the title screen's key for the editor; "old.txt" is then the name typed
    // into its dialog.
    TypeKeys(rig, Typed("eold.txt\r") + std::vector{X(Scan::End), K('!'), K('\x13')});
    TitleScreen();
    EXPECT_EQ(dir.Read("OLD.TXT"), "was!\r\n");
    EXPECT_TRUE(Station.DataDrive.empty());
}

// The first save fails on the read-only file and asks for another name. "other.txt" is taken
// already, so it asks again, and "new.txt" receives the text. Both existing files must keep their
// contents.
TEST_F(TextEditor, AFailedSaveKeepsTheTextAndSavesItUnderAnotherNameButNeverOverAFile) {
    dir.Write("NOTE.TXT", "old\r\n");
    chmod((dir.Path + "/NOTE.TXT").c_str(), 0444);  // read-only, as DOS's attribute
    dir.Write("OTHER.TXT", "someone else's\r\n");
    std::vector<std::string> problems;
    rig.Host.Screen.Watch = [&] {
        if (!rig.ScreenShows("Save As:")) return;
        std::string problem = rig.Text(17, 12, 40);
        // The watch can see the same dialog many times over, so a problem is noted only when it
        // differs from the last one. The text read is 40 columns wide, hence the blanks at the end
        // of the expected strings.
        if (problems.empty() || problems.back() != problem) problems.push_back(problem);
    };
    Edit(true, "note.txt",
         Typed("x") + std::vector{K(0x13)} + Typed("other.txt\r") + Typed("new.txt\r"));
    rig.Host.Screen.Watch = nullptr;
    EXPECT_EQ(problems, (std::vector<std::string>{"File: NOTE.TXT: Permission denied       ",
                                                  "File: OTHER.TXT Already Exists          "}));
    EXPECT_EQ(dir.Read("NOTE.TXT"), "old\r\n");
    EXPECT_EQ(dir.Read("OTHER.TXT"), "someone else's\r\n");
    EXPECT_EQ(dir.Read("NEW.TXT"), "oldx\r\n");
    EXPECT_EQ(OpenWindowCount(), 0);
}
