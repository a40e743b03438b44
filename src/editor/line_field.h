// src/editor/line_field.h — editing one line of text in a field on the screen
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "host/key.h"
#include "text/text.h"

// The field's settings, kept until a caller changes them.
struct LineFieldSettings {
    std::vector<Key> EditExitKeys;
    char EditFillChar = static_cast<char>(250);  // a small centred dot
    bool EditInsertDefault = true;
    uint8_t EditFore = 0, EditBack = 7;
};
extern LineFieldSettings LineField;

// The start values: Enter and the left mouse button end an edit, dots fill the field, insert
// mode, black on light grey.
void InitLineField();
void SetEditExitKeys(std::initializer_list<Key> keys);

// Yes: the text is a proposal that the operator takes with Enter or types anew, and a character
// typed before any other key replaces the whole of it.
enum class EditTypingReplaces : bool { No, Yes };

// Edits text in a field of width characters at column x, row y, and returns the key that ended
// the edit (as GetKey gave it). A key that ends the edit commits the working copy into text,
// except Esc and the right mouse button.
Key EditLine(int x, int y, int width, Text<80>& text,
             EditTypingReplaces typingReplaces = EditTypingReplaces::No);
// Draws a field as EditLine shows it, without editing it: the text and the fill character.
void ShowLineField(int x, int y, int width, std::string_view text);
