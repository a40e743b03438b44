// src/editor/text_buffer.h — the editor's text: up to 299 lines, each kept whole with its end
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "host/files/text_file.h"
#include "text/text.h"

constexpr int BufferLines = 300;    // the fixed buffer
constexpr int EditableLines = 299;  // a file of 300 lines or more is refused
// A file is read whole into memory: a larger one is refused.
constexpr int64_t LargestFileBytes = 16 << 20;

// How a line ends. A line the editor makes gets the file's own end (CR LF in a new file); the
// file's last line may have none, and gets one when lines follow it.
enum class LineEnd : uint8_t { Usual, None, Lf, CrLf, Cr };

// A line as the file had it: the first 80 characters are the line the editor shows and edits,
// the characters past them stay behind it, so that no line is ever cut.
struct BufferLine {
    Text<80> Head;
    std::string Beyond;  // empty for every line of 80 characters or less
    LineEnd End = LineEnd::Usual;
    // An empty line is written as one blank, unless it was read empty and has not been edited.
    bool BlankWhenEmpty = true;
    bool Empty() const { return Head.empty(); }
};

struct TextBuffer {
    std::array<BufferLine, BufferLines + 2> TextLines{};  // 1 to 300, and one empty beyond
    int16_t LineCount = 1;                                // the lines a save writes
    int16_t CurrentLine = 1;                              // 1-299
    int16_t CurrentRow = 2;                               // 2-22
    int16_t TopLine = 1;               // first line shown by the last page movement
    Text<18> FileName;                 // with the data drive
    LineEnd UsualEnd = LineEnd::CrLf;  // the end of the file's first line that has one
    bool ByteOrderMark = false;        // the file began with one; a save writes it again
    // A Ctrl-Z ends a DOS text: it and what follows it are kept as they are, after the lines.
    std::string AfterText;
};
extern TextBuffer Editor;

// Empties every line and frees what long lines held: a new file's text.
void EmptyTextLines();
// Line at and the lines after it up to last move one line down (the line after last is given
// up), and line at becomes a new empty line.
void InsertEmptyLine(int at, int last);
// Line at goes, the lines after it up to last + 1 move one line up, and line last + 1 becomes a
// new empty line.
void RemoveLine(int at, int last);
// Sets a line's text after an edit of its head: the edited head, then the rest of the line that
// was past the field, past 80 characters in Beyond.
void SetLineText(BufferLine& line, std::string_view head, std::string_view rest);

enum class TextRead { Read, Failed, TooManyLines, HoldsNul, TooLarge };
// Reads the file from line 1 on, every byte of it kept: Failed when it cannot be read, with
// file.Error saying why; TooManyLines when it holds 300 lines or more, HoldsNul when it holds a
// NUL byte, TooLarge past LargestFileBytes (such a file is refused, the editor could not give it
// back whole). A line of one blank reads as an empty line.
TextRead ReadTextLines(TextFile& file, std::string_view name);
// Why the editor refuses a file it read: " Has More Than 299 Lines", say.
std::string_view RefusalReason(TextRead read);
bool LineHoldsText(int line);
// Rewrites the file with lines 1 to LineCount, and with the lines typed beyond it: each with its
// own end, what follows a Ctrl-Z after them; an empty line is written as one blank. False when
// it cannot be written, with file.Error saying why: the file on disk and the text in the buffer
// are then as they were.
bool SaveTextFile(TextFile& file);
