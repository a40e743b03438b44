// src/editor/line_field.cpp — editing one line of text in a field on the screen
#include "editor/line_field.h"

#include <string_view>

#include "base/screen_layout.h"
#include "editor/key_reader.h"
#include "host/host.h"
#include "host/idle.h"
#include "screen/window_kit.h"

// Runs a one-line editor inside a screen field, with its settings in one shared object. EditLine
// works on a copy: each key from GetKey is first looked up among the exit keys, and otherwise goes
// to Act, which changes the copy and the cursor column or reports that the edit is over. The
// caller's text changes only on a commit. EditExitKey then tells the caller which key ended the
// edit.
LineFieldSettings LineField;

namespace {

// The cursor fills the lower half of the cell while typing inserts, and is the normal
// underline while it overwrites.
constexpr int InsertTop = 4, OverwriteTop = 6, CursorBottom = 7;
// x + width stays below 81, so that the last screen column stays free.
constexpr int WidestField = 79;

struct Field {
    int X, Y, Width;
    Text<80> Work;
    int Pos;  // 1 = the field's first column
    bool Insert;
    bool Untouched = true;  // no key has come yet
    EditTypingReplaces TypingReplaces = EditTypingReplaces::No;

    int Length() const { return static_cast<int>(Work.size()); }
};

// Writes the full width each time, so text that became shorter leaves nothing behind.
void Draw(const Field& f, std::string_view text) {
    char cells[80];
    for (int i = 0; i < f.Width; ++i)
        cells[i] = i < static_cast<int>(text.size()) ? text[static_cast<size_t>(i)]
                                                     : LineField.EditFillChar;
    WriteAttrAt(f.X, f.Y, ComposeAttr(LineField.EditFore, LineField.EditBack),
                std::string_view(cells, static_cast<size_t>(f.Width)));
}

void Redraw(const Field& f) {
    Draw(f, f.Work);
    SetCursor(f.X + f.Pos - 1, f.Y);
}

void ShowInsertMode(bool insert) {
    SetCursorShape(insert ? InsertTop : OverwriteTop, CursorBottom);
}

// A key the field has no use for.
void Refuse() {
    Speaker& speaker = TheSpeaker();
    speaker.Sound(500);
    Delay(50);
    speaker.NoSound();
}

// pos counts from 1 and must name an existing character. The tail is copied before Work is
// assigned, because w is only a view of Work. With "ABCD" and pos 2, "A" is kept and "CD"
// appended.
void Erase(Field& f, int pos) {
    std::string_view w = f.Work;
    Text<80> rest = w.substr(static_cast<size_t>(pos));
    f.Work = w.substr(0, static_cast<size_t>(pos - 1));
    f.Work.append(rest);
}

void Type(Field& f, char c) {
    if (f.Insert) {
        if (f.Length() >= f.Width) return;  // a full field takes no more
        std::string_view w = f.Work;
        Text<80> rest = w.substr(static_cast<size_t>(f.Pos - 1));
        f.Work = w.substr(0, static_cast<size_t>(f.Pos - 1));
        f.Work.push(c);
        f.Work.append(rest);
    } else if (f.Pos <= f.Length()) {
        // Overwriting replaces the character at Pos: "ABCD" with Pos 2 and an X gives "AXCD".
        Text<80> w = f.Work;
        f.Work = std::string_view(w).substr(0, static_cast<size_t>(f.Pos - 1));
        f.Work.push(c);
        f.Work.append(std::string_view(w).substr(static_cast<size_t>(f.Pos)));
    } else {
        f.Work.push(c);
    }
    // In the last column the cursor stays put, so further overwriting replaces that same
    // character.
    if (f.Pos < f.Width) ++f.Pos;
}

// The field where it may stand: at least one column wide, on the screen, and clear of the last
// screen column. One off the screen goes where a full-screen frame's inside begins.
Field Placed(int x, int y, int width) {
    if (width < 1) width = 1;
    if (width > WidestField) width = WidestField;
    if (x < 1) x = Inside(WholeScreen).left;
    if (y < 1 || y > ScreenRows) y = Inside(WholeScreen).top;
    if (x + width > ScreenColumns) x = ScreenColumns - width;  // the last screen column stays free
    return Field{x, y, width, {}, 0, LineField.EditInsertDefault};
}

enum class Outcome { Going, Commit, Drop };

// Every character of the PC set from the blank up is typed: é, ½ and the box lines as well
// as ASCII; and every pasted one, control characters too, but its line ends.
Outcome Act(Field& f, const Key& key) {
    if (key.IsText()) {
        // A proposal the field was given goes as soon as a character is typed first.
        if (f.Untouched && f.TypingReplaces == EditTypingReplaces::Yes) {
            f.Work.clear();
            f.Pos = 1;
        }
        Type(f, static_cast<char>(key.Char));
        return Outcome::Going;
    }
    using namespace KeyCode;
    if (key == Right || key == MouseRight) {
        if (f.Pos < f.Width && f.Pos <= f.Length()) ++f.Pos;
    } else if (key == Left || key == MouseLeft) {
        if (f.Pos > 1) --f.Pos;
    } else if (key == Home) {
        f.Pos = 1;
    } else if (key == End) {
        if (f.Pos < f.Width) f.Pos = f.Length() < f.Width ? f.Length() + 1 : f.Width;
    } else if (key == Ins) {
        f.Insert = !f.Insert;
        ShowInsertMode(f.Insert);
    } else if (key == Del) {
        if (f.Pos <= f.Length()) Erase(f, f.Pos);
    } else if (key == BackSpace) {
        // In a full field the cursor stands on the last character where it would stand past
        // the end: Backspace takes that character, as it would at the end of the text.
        if (f.Pos == f.Width && f.Length() == f.Width)
            Erase(f, f.Pos);
        else if (f.Pos > 1)
            Erase(f, --f.Pos);
    } else if (key == Enter || key == LeftButton) {
        return Outcome::Commit;
    } else if (key == Esc || key == RightButton) {
        return Outcome::Drop;
    } else if (key == AltD) {
        f.Work.clear();
        f.Pos = 1;
    } else if (key != MouseUp && key != MouseDown) {
        Refuse();
    }
    return Outcome::Going;
}

bool ExitsTheEdit(const Key& key) {
    if (key.IsText()) return false;  // a character typed above 127 is text, a pasted one too
    for (const Key& k : LineField.EditExitKeys)
        if (k == key) return true;
    return false;
}

}  // namespace

void InitLineField() {
    LineField = LineFieldSettings{};
    SetEditExitKeys({KeyCode::Enter, KeyCode::LeftButton});
}

void SetEditExitKeys(std::initializer_list<Key> keys) {
    LineField.EditExitKeys.assign(keys);
}

void ShowLineField(int x, int y, int width, std::string_view text) {
    Field f = Placed(x, y, width);
    Draw(f, text.substr(0, static_cast<size_t>(f.Width)));
}

Key EditLine(int x, int y, int width, Text<80>& text, EditTypingReplaces typingReplaces) {
    Field f = Placed(x, y, width);
    f.TypingReplaces = typingReplaces;
    width = f.Width;
    f.Work = std::string_view(text).substr(0, static_cast<size_t>(width));
    f.Pos = f.Length() < width ? f.Length() + 1 : width;
    int savedX, savedY, savedTop, savedBottom;
    GetCursor(savedX, savedY, savedTop, savedBottom);
    ShowInsertMode(f.Insert);
    Redraw(f);

    Key key;
    for (;;) {
        key = GetKey();
        Outcome outcome = ExitsTheEdit(key)
                              ? (key == KeyCode::Esc ? Outcome::Drop : Outcome::Commit)
                              : Act(f, key);
        f.Untouched = false;
        if (outcome == Outcome::Going) {
            Redraw(f);
            continue;
        }
        if (outcome == Outcome::Commit) text = f.Work;
        break;
    }
    Draw(f, text.view().substr(0, static_cast<size_t>(width)));
    SetCursor(savedX, savedY);
    SetCursorShape(savedTop, savedBottom);
    return key;
}
