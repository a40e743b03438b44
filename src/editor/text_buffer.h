// src/editor/text_buffer.h — the editor's text: up to 300 lines of up to 80 characters
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "host/files/files.h"
#include "text/text.h"

constexpr int BufferLines = 300;    // the fixed buffer
constexpr int EditableLines = 299;  // a file of 300 lines or more is refused

struct TextBuffer {
    std::array<Text<80>, BufferLines + 2> TextLines{};  // 1 to 300, and one empty beyond
    int16_t LineCount = 1;                              // the lines a save writes
    int16_t CurrentLine = 1;                            // 1-299
    int16_t CurrentRow = 2;                             // 2-22
    int16_t TopLine = 1;  // first line shown by the last page movement
    Text<18> FileName;    // with the data drive
};
extern TextBuffer Editor;

void EmptyTextLines();
enum class TextRead { Read, TooLong, Failed };
// Reads the file from line 1 on: TooLong when it holds 300 lines or more (it is then refused),
// Failed when it cannot be read, with file.Error saying why. A line of one blank reads as an
// empty line.
TextRead ReadTextLines(TextFile& file, std::string_view name);
bool LineHoldsText(int line);
// Rewrites the file with lines 1 to LineCount, and with the lines typed beyond it; an empty
// line is written as one blank. False when it cannot be written, with file.Error saying why:
// the file on disk and the text in the buffer are then as they were.
bool SaveTextFile(TextFile& file);
