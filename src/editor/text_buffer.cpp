// src/editor/text_buffer.cpp — the editor's text: up to 299 lines, each kept whole with its end
#include "editor/text_buffer.h"

#include <algorithm>
#include <utility>

#include "host/files/replacement.h"
#include "host/files/text_file.h"
#include "text/control_chars.h"

// Loads, clears and saves the one shared text, whose lines count from 1. ReadTextLines leaves the
// lines past the last one read untouched, so EmptyTextLines must run before it, or SaveTextFile
// would find old text there and write it.
TextBuffer Editor;

namespace {

constexpr std::string_view ByteOrderMarkBytes = "\xEF\xBB\xBF";

std::string_view EndBytes(LineEnd end) {
    switch (end == LineEnd::Usual ? Editor.UsualEnd : end) {
        case LineEnd::Lf:
            return "\n";
        case LineEnd::Cr:
            return "\r";
        case LineEnd::None:
            return "";
        default:
            return "\r\n";
    }
}

// A line of one blank reads as an empty line and is written as one blank again; an empty line
// is written empty again.
void EndLine(BufferLine& line, LineEnd end) {
    line.End = end;
    line.BlankWhenEmpty = line.Head == " " && line.Beyond.empty();
    if (line.BlankWhenEmpty) line.Head.clear();
    if (end != LineEnd::None && Editor.UsualEnd == LineEnd::Usual) Editor.UsualEnd = end;
}

// The file's bytes after the BOM into the lines, up to a Ctrl-Z; the Ctrl-Z and what follows
// it into AfterText.
TextRead ReadBytes(TextFile& file) {
    int count = 0;
    int64_t bytes = 0;
    BufferLine* line = nullptr;  // the line being read; none between lines
    for (int c = ReadByte(file); c >= 0; c = ReadByte(file)) {
        if (++bytes > LargestFileBytes) return TextRead::TooLarge;
        if (c == 0) return TextRead::HoldsNul;
        if (!Editor.AfterText.empty() || c == CtrlZ) {
            Editor.AfterText.push_back(static_cast<char>(c));
            continue;
        }
        if (!line) {
            if (++count >= BufferLines) return TextRead::TooManyLines;
            line = &Editor.TextLines[static_cast<size_t>(count)];
        }
        if (c == '\n' || c == '\r') {
            LineEnd end = LineEnd::Lf;
            if (c == '\r') {
                int next = ReadByte(file);
                if (next == '\n') {
                    ++bytes;
                    end = LineEnd::CrLf;
                } else {
                    end = LineEnd::Cr;
                    if (next >= 0) UnreadByte(file, next);
                }
            }
            EndLine(*line, end);
            line = nullptr;
        } else if (line->Head.size() < line->Head.capacity()) {
            line->Head.push(static_cast<char>(c));
        } else {
            line->Beyond.push_back(static_cast<char>(c));
        }
    }
    if (line) EndLine(*line, LineEnd::None);
    if (count == 0) {
        // An empty file is one empty line, so that the count stays within 1-299; saved
        // unchanged, it is empty again.
        Editor.TextLines[1].End = LineEnd::None;
        Editor.TextLines[1].BlankWhenEmpty = false;
    }
    Editor.LineCount = static_cast<int16_t>(std::max(count, 1));
    return TextRead::Read;
}

}  // namespace

void EmptyTextLines() {
    for (auto& line : Editor.TextLines) line = BufferLine{};
    Editor.UsualEnd = LineEnd::CrLf;
    Editor.ByteOrderMark = false;
    Editor.AfterText = std::string();
}

void InsertEmptyLine(int at, int last) {
    auto lines = Editor.TextLines.begin();
    std::move_backward(lines + at, lines + last + 1, lines + last + 2);
    Editor.TextLines[static_cast<size_t>(at)] = BufferLine{};
}

void RemoveLine(int at, int last) {
    auto lines = Editor.TextLines.begin();
    std::move(lines + at + 1, lines + last + 2, lines + at);
    Editor.TextLines[static_cast<size_t>(last + 1)] = BufferLine{};
}

void SetLineText(BufferLine& line, std::string_view head, std::string_view rest) {
    // An empty line without an end is the one line of an empty file: what is typed into it
    // ends as a new line does.
    if (line.End == LineEnd::None && line.Empty()) line.End = LineEnd::Usual;
    line.BlankWhenEmpty = true;
    if (rest.empty()) {  // a line as wide as the field or less: nothing to join
        line.Head = head;
        line.Beyond.clear();
        return;
    }
    std::string whole(head);
    whole.append(rest);
    std::string_view text = whole;
    std::size_t held = std::min(text.size(), line.Head.capacity());
    line.Head = text.substr(0, held);
    line.Beyond.assign(text.substr(held));
}

TextRead ReadTextLines(TextFile& file, std::string_view name) {
    EmptyTextLines();
    if (!TryOpenText(file, name, FileMode::Read)) return TextRead::Failed;
    Editor.UsualEnd = LineEnd::Usual;  // until a line end is read
    Editor.ByteOrderMark = file.ByteOrderMark;
    TextRead read = ReadBytes(file);
    if (Editor.UsualEnd == LineEnd::Usual) Editor.UsualEnd = LineEnd::CrLf;
    if (!CloseText(file)) read = TextRead::Failed;
    if (read != TextRead::Read) EmptyTextLines();
    return read;
}

std::string_view RefusalReason(TextRead read) {
    switch (read) {
        case TextRead::TooManyLines:
            return " Has More Than 299 Lines";
        case TextRead::HoldsNul:
            return " Holds NUL Bytes";
        case TextRead::TooLarge:
            return " Is Larger Than 16 MB";
        default:
            return "";
    }
}

bool LineHoldsText(int line) {
    return line >= 1 && line <= BufferLines && !Editor.TextLines[static_cast<size_t>(line)].Empty();
}

bool SaveTextFile(TextFile& file) {
    int last = Editor.LineCount;
    for (int n = last + 1; n <= EditableLines; ++n)
        if (LineHoldsText(n)) last = n;
    if (!TryOpenReplacement(file, Editor.FileName)) return false;
    bool written = !Editor.ByteOrderMark || WriteText(file, ByteOrderMarkBytes);
    for (int n = 1; written && n <= last; ++n) {
        const BufferLine& line = Editor.TextLines[static_cast<size_t>(n)];
        // The file's last line may have had no end; once lines follow it, it has one.
        LineEnd end = line.End == LineEnd::None && n < last ? LineEnd::Usual : line.End;
        written = WriteText(file, line.Empty() && line.BlankWhenEmpty ? " " : line.Head.view()) &&
                  WriteText(file, line.Beyond) && WriteText(file, EndBytes(end));
    }
    if (written) WriteText(file, Editor.AfterText);
    return TryCommitReplacement(file);
}
