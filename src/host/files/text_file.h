// src/host/files/text_file.h — text files with CR LF line ends, as DOS kept them
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "text/text.h"

enum class FileMode { Read, Rewrite, Append };

// The reason of a file that is found but is no regular file (a FIFO, a device, a socket): a
// text file is read and written only as a regular file. Stands where a system error number goes.
constexpr int NotARegularFile = -1;

// A file's errors are kept in it: the first one stays in Error, and every later operation on
// the file does nothing and fails, so that an operation looks once, at its end, whether all of
// it went through. A file opened by OpenText or OpenReplacement follows the program-wide rule
// instead: its first error ends the program (FileError).
struct TextFile {
    std::FILE* Handle = nullptr;
    Text<80> Name;               // as the program spelled it, for the messages
    int Pending = -1;            // a byte read ahead after a lone CR
    bool DosEnd = false;         // a Ctrl-Z was read: DOS's end of a text file
    bool ByteOrderMark = false;  // a UTF-8 byte-order mark at the start was skipped
    bool Writing = false;
    bool ErrorEnds = false;  // the program-wide rule applies
    int Error = 0;           // the first system error (or NotARegularFile); 0: none
};

inline bool Failed(const TextFile& file) {
    return file.Error != 0;
}
// The system's reason for an error, as a message shows it ("No space left on device").
const char* FileErrorReason(int systemError);

// The room left on a simulated disk. A write that does not fit writes what fits and fails as
// on a full disk (ENOSPC); without one, the system's own disks count.
struct DiskSpace {
    virtual ~DiskSpace() = default;
    virtual int64_t Room() = 0;  // bytes that still fit; negative: no limit
    virtual void Take(int64_t bytes) = 0;
};
void UseDiskSpace(DiskSpace* disk);  // null: the system's own

// Opens a text file; false when it cannot be opened, with Error (and errno) saying why. Only a
// regular file is opened, and opening never waits: a FIFO without a writer or a reader, a
// device or a directory under the name is refused. A file for writing is made when missing. A
// UTF-8 byte-order mark at the start of a file to read is skipped.
bool TryOpenText(TextFile& file, std::string_view dosName, FileMode mode);
// Opens a text file whose errors end the program by the file error rule.
void OpenText(TextFile& file, std::string_view dosName, FileMode mode);
// Reads one line, accepting CR LF, LF or CR as its end. At most max characters are kept, the
// rest of a longer line is skipped. False at the end of the file, which is also where a
// Ctrl-Z (1Ah) stands (nothing after it is read), and after a read error.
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
// The next byte as it stands in the file, Ctrl-Z included; -1 at the end or after an error.
int ReadByte(TextFile& file);
void UnreadByte(TextFile& file, int byte);  // the next ReadByte gives it again
// Everything from here to the end of the file, appended to text as it stands (a Ctrl-Z too);
// false after a read error.
bool ReadRest(TextFile& file, std::string& text);
bool WriteText(TextFile& file, std::string_view text);
bool WriteTextLine(TextFile& file, std::string_view text);  // the text, then CR LF
// Each write goes to the system at once, unbuffered: a file of received text then holds every
// byte taken from the line, also when the program is killed by a signal a moment later.
void WriteThrough(TextFile& file);
// Puts what is buffered on the disk itself now; the file stays open.
bool FlushText(TextFile& file);
// The file's length in bytes now; -1 when the system cannot tell.
int64_t FileLength(TextFile& file);
// Cuts a file opened with WriteThrough back to its first length bytes, as an append that failed
// half-way must leave it: the error it met stays in it. False when the cut failed.
bool CutBack(TextFile& file, int64_t length);
// Closes the file; false when closing failed or the file had failed before.
bool CloseText(TextFile& file);

// For the files made on a TextFile (a replacement): the file's fields as a file of this name
// about to be opened has them; its first error recorded, which fails, or under the program-wide
// rule ends the program; and the reason of a name that is there but is no regular file (the
// st_mode of its stat(2)).
void BeginTextFile(TextFile& file, std::string_view dosName, bool writing);
bool FailTextFile(TextFile& file, int error);
int NotRegularReason(unsigned statMode);
