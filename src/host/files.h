// src/host/files.h — DOS file names on the host, and text files with CR LF line ends
#pragma once

#include <cstdio>
#include <string_view>

#include "core/text.h"

// A drive letter "X:" maps to a directory; unmapped drives and a bare ":" are the current
// directory.
void MapDrive(char letter, std::string_view directory);
void ClearDriveMap();

constexpr int HostPathMax = 4096;
struct HostPath {
    char Chars[HostPathMax] = {};
};

// The host path of a DOS name: the drive mapped, backslashes turned to slashes, and every part
// that exists found whatever the case of its name; a part that does not exist keeps the
// spelling the program gave it. False when the result would not fit.
bool ResolveDosName(std::string_view dosName, HostPath& path);

// On when at least one directory entry matches (files and directories; * and ? match without
// regard to case).
bool FileExists(std::string_view dosName);

enum class FileMode { Read, Rewrite, Append };

struct TextFile {
    std::FILE* Handle = nullptr;
    Text<80> Name;     // as the program spelled it, for the error report
    int Pending = -1;  // a byte read ahead after a lone CR
};

// Opens a text file; false (and nothing else) when it cannot be opened.
bool TryOpenText(TextFile& file, std::string_view dosName, FileMode mode);
// Opens a text file; a failure ends the program by the file error rule.
void OpenText(TextFile& file, std::string_view dosName, FileMode mode);
// Reads one line, accepting CR LF, LF or CR as its end. At most max characters are kept, the
// rest of a longer line is skipped. False at the end of the file.
bool ReadTextLine(TextFile& file, char* chars, int max, int& length);
template <std::size_t N>
bool ReadTextLine(TextFile& file, Text<N>& line) {
    char chars[N];
    int length = 0;
    bool got = ReadTextLine(file, chars, static_cast<int>(N), length);
    line = std::string_view(chars, static_cast<std::size_t>(length));
    return got;
}
bool AtEndOfFile(TextFile& file);
void WriteText(TextFile& file, std::string_view text);
void WriteTextLine(TextFile& file, std::string_view text);  // the text, then CR LF
// Puts what is buffered on the disk itself now; the file stays open.
void FlushText(TextFile& file);
void CloseText(TextFile& file);

// A file rewritten whole: the text goes into a new file beside it, which takes the old one's
// place only once it is complete, so that a full disk or a crash never leaves half a file.
// A failure ends the program by the file error rule.
void OpenReplacement(TextFile& file, std::string_view dosName);
void CommitReplacement(TextFile& file);  // closes it and puts it in the old one's place

// The program-wide rule for file errors: the exit handlers run, the terminal is restored, one
// line on standard error names the DOS error number, the file and the system's reason, and the
// program ends with that number as its exit code.
[[noreturn]] void FileError(int dosError, std::string_view name, int systemError);
