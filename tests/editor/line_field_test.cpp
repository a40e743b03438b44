// The line entry field: placement, keys, insert and overwrite, what is committed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/key_reader.h"
#include "editor/line_field.h"
#include "editor/typed_keys.h"
#include "rig/rig.h"
#include "screen/window_kit.h"

namespace {

// Scan codes under short names. In the key tables they go through X, which leaves the character at
// zero, so TypeKeys sends them as extended keys and not as text.
constexpr uint8_t F1 = Scan::F1, F2 = Scan::F2, LeftKey = Scan::Left, RightKey = Scan::Right,
                  HomeKey = Scan::Home, EndKey = Scan::End, InsKey = Scan::Ins, DelKey = Scan::Del,
                  AltD = Scan::AltD;

// Gives a test a fresh rig and a cursor in a known state. A test queues its presses at virtual
// times first and then calls EditLine, which takes them while it waits; the queue must therefore
// hold a key that ends the edit.
struct LineEntry : ::testing::Test {
    Rig rig{1};
    void SetUp() override {
        // Row 20 lies away from the fields drawn below, so a cursor that the edit did not put back
        // would show.
        SetCursor(5, 20);
        SetCursorShape(6, 7);
    }
    void Keys(const std::vector<Press>& keys) { TypeKeys(rig, keys); }
    // Beeps of the refused keys: 500 Hz for 50 ms each.
    int RefusalBeeps() const {
        // A tone is logged as two entries, its start and the 0 Hz that silences it, and the time
        // between them is its length. A refusal is a 500 Hz entry with silence 50 ms later.
        const auto& tones = rig.Host.Speaker.Tones;
        int beeps = 0;
        // Comparing i + 1 keeps the look at the next entry inside the log, and works for an empty
        // log too, where size() - 1 would wrap round to a huge number.
        for (size_t i = 0; i + 1 < tones.size(); ++i)
            if (tones[i].Hz == 500 && tones[i + 1].Hz == 0 &&
                tones[i + 1].Micros - tones[i].Micros == Ms(50))
                ++beeps;
        return beeps;
    }
};

}  // namespace

TEST_F(LineEntry, KeysChangeTheTextAsTheFieldSays) {
    // Exactly as long as the field is wide, so one more character finds no room.
    std::string full(78, 'x');
    struct Case {
        const char* what;
        std::string text;
        bool insert;
        std::vector<Press> keys;
        std::string result;
        uint8_t exitKey;  // the character that ended the edit
        int beeps;
    };
    // The cursor starts behind the text. In the full overwrite case y goes over the 78th x and z
    // over that y, as there is no place further right: 77 x and a z remain. In the last case Left
    // puts the cursor on the b, and the five characters go in before it in the order typed.
    std::vector<Case> cases = {
        {"empty text: End, Right, BackSpace, Del do nothing",
         "",
         true,
         {X(EndKey), X(RightKey), K('\b'), X(DelKey), K('a'), K('\r')},
         "a",
         13,
         0},
        {"typing inserts at the cursor",
         "held",
         true,
         {X(HomeKey), K('u'), K('p'), K('\r')},
         "upheld",
         13,
         0},
        {"overwrite replaces", "held", false, {X(HomeKey), K('m'), K('e'), K('\r')}, "meld", 13, 0},
        {"overwrite appends past the end", "ab", false, Typed("cd\r"), "abcd", 13, 0},
        {"Ins switches to overwrite",
         "abc",
         true,
         {X(InsKey), X(LeftKey), X(LeftKey), K('X'), K('\r')},
         "aXc",
         13,
         0},
        {"BackSpace takes the character left of the cursor",
         "abc",
         true,
         {X(LeftKey), K('\b'), K('\r')},
         "ac",
         13,
         0},
        {"Del takes the character under the cursor",
         "abc",
         true,
         {X(HomeKey), X(DelKey), K('\r')},
         "bc",
         13,
         0},
        {"Alt-D empties the field", "abc", true, {X(AltD), K('z'), K('\r')}, "z", 13, 0},
        {"a full field in insert mode drops typing", full, true, Typed("yy\r"), full, 13, 0},
        {"a full field in overwrite mode replaces the last character", full, false, Typed("yz\r"),
         std::string(77, 'x') + "z", 13, 0},
        {"a longer text is cut and committed cut", full + "AB", true, Typed("\r"), full, 13, 0},
        {"Esc leaves the text untouched", "keep", true, Typed("abc") + std::vector{K('\x1b')},
         "keep", 27, 0},
        {"Tab and F2 are refused with a beep", "t", true, {K('\t'), X(F2), K('\r')}, "t", 13, 2},
        // é is the mouse's left code, á Alt-D's, ù Alt-I's and ╗ F1's: typed, they are text.
        {"characters of the PC set are typed where the cursor stands",
         "ab",
         true,
         {X(LeftKey), K('\x82'), K('\xAB'), K('\xA0'), K('\x97'), K('\xBB'), K('\r')},
         "a\x82\xAB\xA0\x97\xBB"
         "b",
         13,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The whole table runs on one rig, so the beeps of an earlier case would otherwise be
        // counted again.
        rig.Host.Speaker.Tones.clear();
        LineField.EditInsertDefault = c.insert;
        Keys(c.keys);
        // Two characters longer than the field: the 80 characters of the case with AB fit in here,
        // and the cut to 78 is the work of the edit.
        Text<80> text = std::string_view(c.text);
        Key exitKey = EditLine(2, 5, 78, text);
        EXPECT_EQ(text.str(), c.result);
        EXPECT_EQ(exitKey, Key::Typed(c.exitKey));
        EXPECT_EQ(RefusalBeeps(), c.beeps);
    }
}

TEST_F(LineEntry, ACharacterTypedIsNoExitKeyOfTheSameCode) {
    // Three extended keys may end the edit here, and the characters typed next have the codes of
    // these keys. They must land in the text all the same, so the edit runs on until Enter.
    SetEditExitKeys({KeyCode::Enter, KeyCode::AltD, KeyCode::AltI, KeyCode::F1});
    Keys({K('\xA0'), K('\x97'), K('\xBB'), K('\r')});
    Text<80> text = "x";
    Key exitKey = EditLine(2, 5, 78, text);
    EXPECT_EQ(text.str(), "x\xA0\x97\xBB");
    EXPECT_EQ(exitKey, KeyCode::Enter);
}

TEST_F(LineEntry, WithAMouseATypedCharacterStillTypes) {
    // The pointer has to be there before the key reader is initialized, so that the edit runs with
    // a mouse whose codes could be mixed up with the characters.
    rig.Host.Pointer.Available = true;
    InitKeyReader();
    Keys({K('\x82'), K('\x83'), K('\x85'), K('\r')});  // é, â, à: left, right, left button
    Text<80> text = "ab";
    Key exitKey = EditLine(2, 5, 78, text);
    EXPECT_EQ(text.str(), "ab\x82\x83\x85");
    EXPECT_EQ(exitKey, KeyCode::Enter);
    EXPECT_EQ(rig.Text(2, 5, 5), "ab\x82\x83\x85");
}

// A pasted Escape is text, even where Escape would end the edit; a pasted line end is Enter.
TEST_F(LineEntry, APasteTypesItsControlCharactersAndEndsAtItsLineEnd) {
    SetEditExitKeys({KeyCode::Enter, KeyCode::Esc});
    // The paste comes 100 ms from now, when the edit is already waiting. Its backspace must stay a
    // character: had it worked as a key, the x would be gone and the text one Esc between a and b.
    // What follows the line end is no part of this edit.
    rig.Host.Keys.PasteAt(rig.Now() + Ms(100), "a\x1bx\bb\rnext");
    Text<80> text;
    Key exitKey = EditLine(2, 5, 78, text);
    EXPECT_EQ(text.str(), "a\x1bx\bb");
    EXPECT_EQ(exitKey, KeyCode::Enter);
    EXPECT_EQ(rig.Text(2, 5, 5), "a\x1bx\bb");
    EXPECT_EQ(RefusalBeeps(), 0);
}

TEST_F(LineEntry, AnExitKeyCommitsWhatWasTyped) {
    SetEditExitKeys({KeyCode::Enter, KeyCode::Esc, KeyCode::F1});
    // The cursor starts at the end, so the ! is appended. F1 then commits the text, unlike the Esc
    // of the default keys, which drops what was typed.
    Keys({K('!'), X(F1)});
    Text<80> text = "help";
    Key exitKey = EditLine(2, 5, 78, text);
    EXPECT_EQ(text.str(), "help!");
    EXPECT_EQ(exitKey, KeyCode::F1);
}

TEST_F(LineEntry, TheFieldIsDrawnPaddedInItsPlaceAndTheCursorComesBack) {
    Keys({K('z'), K('\r')});
    Text<80> text = "abc";
    EditLine(0, 30, 78, text);  // column and row off the screen: column 2, row 2
    EXPECT_EQ(rig.Text(2, 2, 5), "abcz\xFA");
    // Four characters of text and 74 of padding make up the width of 78, from column 2 to column
    // 79.
    EXPECT_EQ(rig.Text(2, 2, 78), "abcz" + std::string(74, '\xFA'));
    EXPECT_EQ(rig.At(2, 2).Attr, 0x70);  // black on light grey
    EXPECT_EQ(rig.At(80, 2).Char, ' ');  // the last column stays free
    // The cursor and its shape come back.
    EXPECT_EQ(rig.CursorX(), 5);
    EXPECT_EQ(rig.CursorY(), 20);
    EXPECT_EQ(Video().CursorTop, 6);
}

TEST_F(LineEntry, CursorShapeShowsInsertOrOverwrite) {
    struct Case {
        bool insert;
        std::vector<Press> keys;
        int top;
        int column;
    };
    // The field begins in column 2, so the cursor behind the four letters stands in column 6,
    // after Home in column 2 and after four more letters in column 10. A cursor top of 4 stands
    // for insert, 6 for overwrite.
    for (Case c : {Case{true, {}, 4, 6},
                   {false, {}, 6, 6},
                   {true, {X(InsKey)}, 6, 6},
                   {true, {X(HomeKey)}, 4, 2},
                   {true, Typed("abcd"), 4, 10}}) {
        LineField.EditInsertDefault = c.insert;
        Keys(c.keys);
        // Seen while the field waits for the Esc that comes after the keys.
        int64_t escAt = rig.Now() + Ms(100 * static_cast<int64_t>(c.keys.size()) + 50);
        // The Esc follows 50 ms after the last key, which leaves a moment in which the effect of
        // the keys can be seen.
        rig.Host.Keys.TypeAt(escAt, "\x1b");
        int shownTop = 0, shownColumn = 0;
        rig.Host.Screen.Watch = [&] {
            // From the Esc on nothing is recorded, or the cursor that the edit puts back would
            // replace the one to be checked.
            if (rig.Now() >= escAt) return;
            shownTop = Video().CursorTop;
            shownColumn = Video().CursorX;
        };
        Text<80> text = "abcd";
        EditLine(2, 5, 78, text);
        // The watcher refers to variables of this round of the loop and must be gone before they
        // are.
        rig.Host.Screen.Watch = nullptr;
        EXPECT_EQ(shownTop, c.top);
        EXPECT_EQ(shownColumn, c.column);
    }
}

TEST_F(LineEntry, EveryEditStartsInTheDefaultMode) {
    LineField.EditInsertDefault = true;
    // Keys for both edits are queued at once: the first edit takes Ins and Enter, and q and the
    // second Enter are left for the next.
    Keys({X(InsKey), K('\r'), K('q'), K('\r')});
    Text<80> text = "ab";
    EditLine(2, 5, 78, text);
    EditLine(2, 5, 78, text);
    EXPECT_EQ(text.str(), "abq");  // inserted at the end, not over the b
}

TEST_F(LineEntry, TypingOverAProposalReplacesItUntilAnotherKeyCame) {
    struct Case {
        const char* what;
        std::vector<Press> keys;
        const char* result;
    };
    // In the first case 7 clears the 20 and 3 is appended to it. Another key that comes first ends
    // the proposal, even the refused F2, so the 5 after it is added to the 20 and gives 205.
    for (Case c : {Case{"a character first replaces the text", Typed("73\r"), "73"},
                   {"Enter takes the proposal", {K('\r')}, "20"},
                   {"a key that moves first keeps it", {X(HomeKey), K('1'), K('\r')}, "120"},
                   {"BackSpace first edits it", {K('\b'), K('5'), K('\r')}, "25"},
                   {"a refused key first keeps it too", {X(F2), K('5'), K('\r')}, "205"}}) {
        SCOPED_TRACE(c.what);
        Keys(c.keys);
        Text<80> text = "20";
        EditLine(10, 5, 3, text, EditTypingReplaces::Yes);
        EXPECT_EQ(text.str(), c.result);
    }
    // Without it, typing goes in at the cursor.
    Keys(Typed("73\r"));
    // One digit shorter than the proposals above, so that both typed digits fit into the three
    // places.
    Text<80> text = "2";
    EditLine(10, 5, 3, text);
    EXPECT_EQ(text.str(), "273");
}

TEST_F(LineEntry, AFieldIsShownAsItsEditDrawsIt) {
    // Five places from column 78 would reach column 82. The field moves left to columns 75 to 79,
    // and the sixth cell read here is column 80, still blank.
    ShowLineField(78, 5, 5, "abcdefg");  // kept clear of the last column, cut to its width
    EXPECT_EQ(rig.Text(75, 5, 6), "abcde ");
    ShowLineField(10, 6, 4, "x");
    EXPECT_EQ(rig.Text(10, 6, 4), std::string("x") + std::string(3, static_cast<char>(250)));
    EXPECT_EQ(rig.At(10, 6).Attr, ComposeAttr(0, 7));
}

TEST_F(LineEntry, TheMouseMovesTheCursorAndItsButtonsEndTheEdit) {
    rig.Host.Pointer.Available = true;
    InitKeyReader();
    SimMouse& mouse = rig.Host.Pointer;
    // The first report tells where the pointer is; the second, one column further left, makes the
    // step that moves the cursor from behind the c onto it.
    mouse.At(Ms(1), MouseReport::Move, 40, 12);
    mouse.At(Ms(2), MouseReport::Move, 39, 12);  // left
    rig.Type("X", 100);
    mouse.ClickAt(Ms(300), MouseReport::Left, 39, 12);
    Text<80> text = "abc";
    EXPECT_EQ(EditLine(2, 5, 78, text), KeyCode::LeftButton);
    EXPECT_EQ(text.str(), "abXc");

    rig.Type("Y", 100);
    // The first edit has moved the clock on, so the click is set from the present time, 200 ms
    // after the Y.
    mouse.ClickAt(rig.Now() + Ms(300), MouseReport::Right, 39, 12);
    EXPECT_EQ(EditLine(2, 5, 78, text), KeyCode::RightButton);
    EXPECT_EQ(text.str(), "abXc");  // dropped
    EXPECT_EQ(rig.Text(2, 5, 4), "abXc");
}
