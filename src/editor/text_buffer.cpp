// src/editor/text_buffer.cpp — the editor's text: up to 300 lines of up to 80 characters
#include "editor/text_buffer.h"

#include "host/files/files.h"

TextBuffer Editor;

void EmptyTextLines() {
    for (auto& line : Editor.TextLines) line.clear();
}

TextRead ReadTextLines(TextFile& file, std::string_view name) {
    if (!TryOpenText(file, name, FileMode::Read)) return TextRead::Failed;
    int count = 0;
    Text<80> line;
    while (ReadTextLine(file, line)) {
        if (++count >= BufferLines) {
            CloseText(file);
            return TextRead::TooLong;
        }
        Editor.TextLines[static_cast<size_t>(count)] = line == " " ? Text<80>() : line;
    }
    if (!CloseText(file)) return TextRead::Failed;
    // An empty file is one empty line, so that the count stays within 1-299.
    Editor.LineCount = static_cast<int16_t>(count > 0 ? count : 1);
    return TextRead::Read;
}

bool LineHoldsText(int line) {
    return line >= 1 && line <= BufferLines && !Editor.TextLines[static_cast<size_t>(line)].empty();
}

bool SaveTextFile(TextFile& file) {
    int last = Editor.LineCount;
    for (int n = last + 1; n <= EditableLines; ++n)
        if (LineHoldsText(n)) last = n;
    if (!TryOpenReplacement(file, Editor.FileName)) return false;
    for (int n = 1; n <= last; ++n) {
        const Text<80>& line = Editor.TextLines[static_cast<size_t>(n)];
        if (!WriteTextLine(file, line.empty() ? std::string_view(" ") : line.view())) break;
    }
    return TryCommitReplacement(file);
}
