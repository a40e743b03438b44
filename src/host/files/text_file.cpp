// src/host/files/text_file.cpp — text files with CR LF line ends, as DOS kept them
#include "host/files/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/files/dos_names.h"
#include "host/files/file_error.h"
#include "text/control_chars.h"

namespace {

DiskSpace* disk = nullptr;

// Opens a regular file and nothing else, without ever waiting: O_NONBLOCK keeps open(2) from
// stopping at a FIFO that no one holds open on its other side, and what is not a regular file
// is closed again at once. A file for writing is made when missing and emptied only once it is
// known to be a regular file. -1, with errno set, when it cannot be opened.
int OpenRegularFile(const char* path, FileMode mode) {
    int flags = O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    if (mode == FileMode::Read)
        flags |= O_RDONLY;
    else
        flags |= O_WRONLY | O_CREAT | (mode == FileMode::Append ? O_APPEND : 0);
    int fd = open(path, flags, 0666);
    struct stat st {};
    if (fd < 0) {
        // A FIFO without a reader refuses a writer with ENXIO: say what the name is instead.
        int error = errno;
        errno = stat(path, &st) == 0 && !S_ISREG(st.st_mode) ? NotRegularReason(st.st_mode) : error;
        return -1;
    }
    int error = 0;
    if (fstat(fd, &st) != 0)
        error = errno;
    else if (!S_ISREG(st.st_mode))
        error = NotRegularReason(st.st_mode);
    else if (mode == FileMode::Rewrite && ftruncate(fd, 0) != 0)
        error = errno;
    else if (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
        error = errno;
    if (error != 0) {
        close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

// A UTF-8 byte-order mark that an editor put at the start is no part of the text.
bool SkipByteOrderMark(std::FILE* f) {
    unsigned char start[3];
    if (std::fread(start, 1, 3, f) == 3 && start[0] == 0xEF && start[1] == 0xBB && start[2] == 0xBF)
        return true;
    std::rewind(f);
    return false;
}

}  // namespace

// Records the file's first error and fails; under the program-wide rule the error ends the
// program.
bool FailTextFile(TextFile& file, int error) {
    if (error == 0) error = EIO;  // a failure the system gave no reason for
    if (file.Error == 0) file.Error = error;
    if (file.ErrorEnds) FileError(DosError(error, file.Writing), file.Name, error);
    return false;
}

void BeginTextFile(TextFile& file, std::string_view dosName, bool writing) {
    file.Name = dosName;
    file.Pending = -1;
    file.DosEnd = false;
    file.ByteOrderMark = false;
    file.Writing = writing;
    file.Error = 0;
}

int NotRegularReason(unsigned statMode) {
    return S_ISDIR(statMode) ? EISDIR : NotARegularFile;
}

const char* FileErrorReason(int systemError) {
    return systemError == NotARegularFile ? "Not a regular file" : std::strerror(systemError);
}

void UseDiskSpace(DiskSpace* space) {
    disk = space;
}

bool TryOpenText(TextFile& file, std::string_view dosName, FileMode mode) {
    BeginTextFile(file, dosName, mode != FileMode::Read);
    file.Handle = nullptr;
    HostPath path;
    if (!ResolveDosName(dosName, path)) {
        errno = ENAMETOOLONG;
        return FailTextFile(file, errno);
    }
    int fd = OpenRegularFile(path.Chars, mode);
    if (fd < 0) return FailTextFile(file, errno);
    file.Handle = fdopen(fd, mode == FileMode::Read      ? "rb"
                             : mode == FileMode::Rewrite ? "wb"
                                                         : "ab");
    if (!file.Handle) {
        int error = errno;
        close(fd);
        errno = error;
        return FailTextFile(file, error);
    }
    if (mode == FileMode::Read) file.ByteOrderMark = SkipByteOrderMark(file.Handle);
    return true;
}

void OpenText(TextFile& file, std::string_view dosName, FileMode mode) {
    file.ErrorEnds = true;
    TryOpenText(file, dosName, mode);
}

bool AtEndOfFile(TextFile& file) {
    if (!file.Handle || file.DosEnd || file.Error) return true;
    int c = file.Pending >= 0 ? file.Pending : std::fgetc(file.Handle);
    file.Pending = -1;
    if (c == EOF) return true;
    if (c == CtrlZ) {
        file.DosEnd = true;
        return true;
    }
    file.Pending = c;
    return false;
}

bool ReadTextLine(TextFile& file, char* chars, int max, int& length) {
    length = 0;
    if (AtEndOfFile(file)) return false;
    for (;;) {
        int c = file.Pending >= 0 ? file.Pending : std::fgetc(file.Handle);
        file.Pending = -1;
        if (c == EOF) break;
        if (c == CtrlZ) {
            file.DosEnd = true;
            break;
        }
        if (c == '\n') break;
        if (c == '\r') {
            int next = std::fgetc(file.Handle);
            if (next != '\n' && next != EOF) file.Pending = next;
            break;
        }
        if (length < max) chars[length++] = static_cast<char>(c);
    }
    // A line cut short by a read error is not taken as the file's last line.
    if (std::ferror(file.Handle)) return FailTextFile(file, errno);
    return true;
}

int ReadByte(TextFile& file) {
    if (!file.Handle || file.Error) return -1;
    int c = file.Pending >= 0 ? file.Pending : std::fgetc(file.Handle);
    file.Pending = -1;
    if (c == EOF && std::ferror(file.Handle)) FailTextFile(file, errno);
    return c == EOF ? -1 : c;
}

void UnreadByte(TextFile& file, int byte) {
    file.Pending = byte;
}

bool ReadRest(TextFile& file, std::string& text) {
    if (!file.Handle || file.Error) return false;
    if (file.Pending >= 0) text += static_cast<char>(file.Pending);
    file.Pending = -1;
    char chunk[65536];
    for (;;) {
        std::size_t got = std::fread(chunk, 1, sizeof chunk, file.Handle);
        text.append(chunk, got);
        if (got < sizeof chunk) break;
    }
    return !std::ferror(file.Handle) || FailTextFile(file, errno);
}

bool WriteText(TextFile& file, std::string_view text) {
    if (!file.Handle || file.Error) return false;
    std::size_t fits = text.size();
    int64_t room = disk ? disk->Room() : -1;
    if (room >= 0 && static_cast<std::size_t>(room) < fits) fits = static_cast<std::size_t>(room);
    std::size_t written = std::fwrite(text.data(), 1, fits, file.Handle);
    if (disk) disk->Take(static_cast<int64_t>(written));
    if (written != fits) return FailTextFile(file, errno);
    if (fits != text.size()) return FailTextFile(file, ENOSPC);
    return true;
}

bool WriteTextLine(TextFile& file, std::string_view text) {
    return WriteText(file, text) && WriteText(file, "\r\n");
}

void WriteThrough(TextFile& file) {
    if (file.Handle) std::setvbuf(file.Handle, nullptr, _IONBF, 0);
}

bool FlushText(TextFile& file) {
    if (!file.Handle || file.Error) return false;
    if (std::fflush(file.Handle) != 0) return FailTextFile(file, errno);
    // Past the system's own buffers too, so that a power cut does not take it back.
    if (fsync(fileno(file.Handle)) != 0 && errno != EINVAL && errno != EROFS)
        return FailTextFile(file, errno);
    return true;
}

int64_t FileLength(TextFile& file) {
    struct stat st {};
    if (!file.Handle || fstat(fileno(file.Handle), &st) != 0) return -1;
    return static_cast<int64_t>(st.st_size);
}

bool CutBack(TextFile& file, int64_t length) {
    if (!file.Handle) return false;
    return ftruncate(fileno(file.Handle), static_cast<off_t>(length)) == 0;
}

bool CloseText(TextFile& file) {
    if (!file.Handle) return !file.Error;
    int failed = std::fclose(file.Handle);
    file.Handle = nullptr;
    if (failed != 0) return FailTextFile(file, errno);
    return !file.Error;
}
