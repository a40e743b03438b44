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
    Text<80> Name;        // as the program spelled it, for the error report
    int Pending = -1;     // a byte read ahead after a lone CR
    bool DosEnd = false;  // a Ctrl-Z was read: DOS's end of a text file
};

// The reason of a file that is found but is no regular file (a FIFO, a device, a socket): a
// text file is read only from a regular file. Stands where a system error number goes.
constexpr int NotARegularFile = -1;

// Opens a text file; false (and nothing else) when it cannot be opened, with errno (or
// NotARegularFile) saying why. A file to read must be a regular file; a UTF-8 byte-order mark
// at its start is skipped.
bool TryOpenText(TextFile& file, std::string_view dosName, FileMode mode);
// Opens a text file; a failure ends the program by the file error rule.
void OpenText(TextFile& file, std::string_view dosName, FileMode mode);
// Reads one line, accepting CR LF, LF or CR as its end. At most max characters are kept, the
// rest of a longer line is skipped. False at the end of the file, which is also where a
// Ctrl-Z (1Ah) stands: nothing after it is read.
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
// Each write goes to the system at once, unbuffered: a file of received text then holds every
// byte taken from the line, also when the program is killed by a signal a moment later.
void WriteThrough(TextFile& file);
// Puts what is buffered on the disk itself now; the file stays open.
void FlushText(TextFile& file);
void CloseText(TextFile& file);

// A file rewritten whole, so that a failure never leaves half of it: the new text goes to a
// temporary file with an unguessable name, made beside the file that the name points to
// (through symbolic links, which stay links) without following a link itself; Commit gives it
// the old file's permission bits (and its owner and group, where the user may give them) and
// puts it in the old one's place. A file without write permission is read-only, as under DOS:
// access denied. Every failure removes the temporary and ends the program by the file error
// rule. One file is replaced at a time.
void OpenReplacement(TextFile& file, std::string_view dosName);
void CommitReplacement(TextFile& file);  // closes it and puts it in the old one's place
// The temporary file being written, or empty: a fatal signal removes it with unlink(2).
const char* PendingTemporary();

// The program-wide rule for file errors: the exit handlers run, the terminal is restored, one
// line on standard error names the DOS error number, the file and the system's reason, and the
// program ends with that number as its exit code.
// A temporary file of a replacement is removed first.
[[noreturn]] void FileError(int dosError, std::string_view name, int systemError);
// The DOS error number of a system error (or NotARegularFile) on reading or writing.
int DosError(int systemError, bool writing);
