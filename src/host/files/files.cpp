// src/host/files/files.cpp — DOS file names on the host, and text files with CR LF line ends
#include "host/files/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "host/host.h"
#include "text/control_chars.h"

namespace {

HostPath driveDirs[26];
// The replacement being written: the file it replaces (links followed), that file's
// permission bits and owner, and the temporary, which is removed on every way out.
struct Replacing {
    HostPath Target;
    unsigned Mode = 0;
    unsigned Owner = 0, Group = 0;
    bool KeepOwner = false;
};
Replacing replacing;
char pendingTemporary[HostPathMax] = "";
bool driveMapped[26] = {};
DiskSpace* disk = nullptr;

// Records the file's first error and fails; under the program-wide rule the error ends the
// program.
bool Fail(TextFile& file, int error) {
    if (error == 0) error = EIO;  // a failure the system gave no reason for
    if (file.Error == 0) file.Error = error;
    if (file.ErrorEnds) FileError(DosError(error, file.Writing), file.Name, error);
    return false;
}

void Begin(TextFile& file, std::string_view dosName, bool writing) {
    file.Name = dosName;
    file.Pending = -1;
    file.DosEnd = false;
    file.ByteOrderMark = false;
    file.Writing = writing;
    file.Error = 0;
}

bool AppendChars(HostPath& path, std::size_t& length, std::string_view part) {
    if (length + part.size() + 1 > sizeof path.Chars) return false;
    std::memcpy(path.Chars + length, part.data(), part.size());
    length += part.size();
    path.Chars[length] = '\0';
    return true;
}

// Finds an entry of dir whose name matches part without regard to case; copies its real
// spelling into found. An exact match wins.
bool FindEntry(const char* dir, std::string_view part, char* found, std::size_t size) {
    DIR* d = opendir(dir[0] ? dir : ".");
    if (!d) return false;
    bool got = false;
    while (dirent* e = readdir(d)) {
        std::size_t n = std::strlen(e->d_name);
        if (n != part.size() || strncasecmp(e->d_name, part.data(), n) != 0) continue;
        if (n + 1 > size) continue;
        std::memcpy(found, e->d_name, n + 1);
        got = true;
        if (std::memcmp(e->d_name, part.data(), n) == 0) break;
    }
    closedir(d);
    return got;
}

bool HasWildcard(std::string_view s) {
    return s.find_first_of("*?") != std::string_view::npos;
}

// Splits a resolved path into its directory (may be empty: the current one) and last part.
void SplitPath(const HostPath& path, HostPath& dir, const char*& last) {
    const char* slash = std::strrchr(path.Chars, '/');
    if (!slash) {
        dir.Chars[0] = '\0';
        last = path.Chars;
        return;
    }
    std::size_t n = static_cast<std::size_t>(slash - path.Chars);
    if (n == 0) n = 1;  // the root
    std::memcpy(dir.Chars, path.Chars, n);
    dir.Chars[n] = '\0';
    last = slash + 1;
}

// The reason a name cannot be opened as a regular file: what it is, when it is not one.
int NotRegularReason(const struct stat& st) {
    return S_ISDIR(st.st_mode) ? EISDIR : NotARegularFile;
}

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
        errno = stat(path, &st) == 0 && !S_ISREG(st.st_mode) ? NotRegularReason(st) : error;
        return -1;
    }
    int error = 0;
    if (fstat(fd, &st) != 0)
        error = errno;
    else if (!S_ISREG(st.st_mode))
        error = NotRegularReason(st);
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

// A link whose target is missing: writing through it would make a file somewhere else.
bool IsDanglingLink(const char* path) {
    struct stat st;
    return lstat(path, &st) == 0 && S_ISLNK(st.st_mode);
}

void RemovePendingTemporary() {
    if (!pendingTemporary[0]) return;
    unlink(pendingTemporary);
    pendingTemporary[0] = '\0';
}

}  // namespace

int DosError(int systemError, bool writing) {
    switch (systemError) {
        case ENOENT:
            return 2;
        case ENOTDIR:
        case ENAMETOOLONG:
            return 3;
        case NotARegularFile:
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:
        case EEXIST:
        case EBUSY:
        case ETXTBSY:
            return 5;
        case EMFILE:
        case ENFILE:
            return 4;
        default:
            return writing ? 101 : 100;
    }
}

void MapDrive(char letter, std::string_view directory) {
    int i = (letter | 0x20) - 'a';
    if (i < 0 || i >= 26) return;
    std::size_t n = directory.size() < HostPathMax - 1 ? directory.size() : HostPathMax - 1;
    std::memcpy(driveDirs[i].Chars, directory.data(), n);
    driveDirs[i].Chars[n] = '\0';
    driveMapped[i] = true;
}

void ClearDriveMap() {
    for (bool& mapped : driveMapped) mapped = false;
}

bool ResolveDosName(std::string_view dosName, HostPath& path) {
    std::size_t length = 0;
    path.Chars[0] = '\0';
    if (dosName.size() >= 2 && dosName[1] == ':') {
        int i = (dosName[0] | 0x20) - 'a';
        if (i >= 0 && i < 26 && driveMapped[i] && driveDirs[i].Chars[0]) {
            if (!AppendChars(path, length, driveDirs[i].Chars)) return false;
            if (!AppendChars(path, length, "/")) return false;
        }
        dosName.remove_prefix(2);
    } else if (!dosName.empty() && dosName[0] == ':') {
        dosName.remove_prefix(1);
    }
    bool first = true;
    while (!dosName.empty()) {
        std::size_t end = dosName.find_first_of("\\/");
        std::string_view part = dosName.substr(0, end);
        dosName = end == std::string_view::npos ? std::string_view{} : dosName.substr(end + 1);
        if (part.empty()) {
            if (first && length == 0 && !AppendChars(path, length, "/")) return false;
            first = false;
            continue;
        }
        first = false;
        char found[256];
        bool exists = !HasWildcard(part) && part != "." && part != ".." &&
                      FindEntry(path.Chars, part, found, sizeof found);
        if (!AppendChars(path, length, exists ? std::string_view(found) : part)) return false;
        if (!dosName.empty() && !AppendChars(path, length, "/")) return false;
    }
    if (length == 0) return AppendChars(path, length, ".");
    return true;
}

bool FileExists(std::string_view dosName) {
    HostPath path;
    if (!ResolveDosName(dosName, path)) return false;
    HostPath dir;
    const char* last = nullptr;
    SplitPath(path, dir, last);
    if (!HasWildcard(last)) {
        struct stat st;
        return stat(path.Chars, &st) == 0;
    }
    DIR* d = opendir(dir.Chars[0] ? dir.Chars : ".");
    if (!d) return false;
    bool found = false;
    while (dirent* e = readdir(d)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        if (fnmatch(last, e->d_name, FNM_CASEFOLD | FNM_PERIOD) == 0) {
            found = true;
            break;
        }
    }
    closedir(d);
    return found;
}

const char* FileErrorReason(int systemError) {
    return systemError == NotARegularFile ? "Not a regular file" : std::strerror(systemError);
}

void UseDiskSpace(DiskSpace* space) {
    disk = space;
}

bool TryOpenText(TextFile& file, std::string_view dosName, FileMode mode) {
    Begin(file, dosName, mode != FileMode::Read);
    file.Handle = nullptr;
    HostPath path;
    if (!ResolveDosName(dosName, path)) {
        errno = ENAMETOOLONG;
        return Fail(file, errno);
    }
    int fd = OpenRegularFile(path.Chars, mode);
    if (fd < 0) return Fail(file, errno);
    file.Handle = fdopen(fd, mode == FileMode::Read      ? "rb"
                             : mode == FileMode::Rewrite ? "wb"
                                                         : "ab");
    if (!file.Handle) {
        int error = errno;
        close(fd);
        errno = error;
        return Fail(file, error);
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
    if (std::ferror(file.Handle)) return Fail(file, errno);
    return true;
}

int ReadByte(TextFile& file) {
    if (!file.Handle || file.Error) return -1;
    int c = file.Pending >= 0 ? file.Pending : std::fgetc(file.Handle);
    file.Pending = -1;
    if (c == EOF && std::ferror(file.Handle)) Fail(file, errno);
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
    return !std::ferror(file.Handle) || Fail(file, errno);
}

bool WriteText(TextFile& file, std::string_view text) {
    if (!file.Handle || file.Error) return false;
    std::size_t fits = text.size();
    int64_t room = disk ? disk->Room() : -1;
    if (room >= 0 && static_cast<std::size_t>(room) < fits) fits = static_cast<std::size_t>(room);
    std::size_t written = std::fwrite(text.data(), 1, fits, file.Handle);
    if (disk) disk->Take(static_cast<int64_t>(written));
    if (written != fits) return Fail(file, errno);
    if (fits != text.size()) return Fail(file, ENOSPC);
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
    if (std::fflush(file.Handle) != 0) return Fail(file, errno);
    // Past the system's own buffers too, so that a power cut does not take it back.
    if (fsync(fileno(file.Handle)) != 0 && errno != EINVAL && errno != EROFS)
        return Fail(file, errno);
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
    if (failed != 0) return Fail(file, errno);
    return !file.Error;
}

namespace {

// A replacement that failed: its temporary goes, the old file stays as it was.
bool DropReplacement(TextFile& file, int error) {
    if (file.Handle) std::fclose(file.Handle);
    file.Handle = nullptr;
    RemovePendingTemporary();
    return Fail(file, error);
}

}  // namespace

bool TryOpenReplacement(TextFile& file, std::string_view dosName) {
    Replacing& r = replacing;
    Begin(file, dosName, true);
    file.Handle = nullptr;
    HostPath path;
    if (!ResolveDosName(dosName, path)) return Fail(file, ENAMETOOLONG);
    struct stat st;
    if (realpath(path.Chars, r.Target.Chars) && stat(r.Target.Chars, &st) == 0) {
        if (!S_ISREG(st.st_mode)) return Fail(file, NotRegularReason(st));
        // No write permission is the read-only attribute, for every user, the superuser too.
        if ((st.st_mode & 0222) == 0 || access(r.Target.Chars, W_OK) != 0)
            return Fail(file, EACCES);
        r.Mode = st.st_mode & 07777;
        r.Owner = st.st_uid;
        r.Group = st.st_gid;
        r.KeepOwner = true;
    } else if (errno == ENOENT && !IsDanglingLink(path.Chars)) {
        // A new file: made as fopen(3) would make it.
        std::memcpy(r.Target.Chars, path.Chars, sizeof path.Chars);
        mode_t mask = umask(0);
        umask(mask);
        r.Mode = 0666 & ~mask;
        r.KeepOwner = false;
    } else {
        return Fail(file, errno);
    }

    HostPath dir;
    const char* last = nullptr;
    SplitPath(r.Target, dir, last);
    int length = std::snprintf(pendingTemporary, sizeof pendingTemporary, "%s/.%s.XXXXXX",
                               dir.Chars[0] ? dir.Chars : ".", last);
    if (length < 0 || length >= HostPathMax) {
        pendingTemporary[0] = '\0';
        return Fail(file, ENAMETOOLONG);
    }
    // mkstemp creates the name or fails: a link or a file left under it is never followed.
    int fd = mkstemp(pendingTemporary);
    if (fd < 0) {
        int error = errno;
        pendingTemporary[0] = '\0';
        return Fail(file, error);
    }
    file.Handle = fdopen(fd, "wb");
    if (!file.Handle) {
        int error = errno;
        close(fd);
        return DropReplacement(file, error);
    }
    return true;
}

bool TryCommitReplacement(TextFile& file) {
    const Replacing& r = replacing;
    if (file.Error) return DropReplacement(file, file.Error);
    if (r.KeepOwner && fchown(fileno(file.Handle), r.Owner, r.Group) != 0) {
        // Only the superuser may give a file away; anyone else keeps it as their own.
    }
    if (std::fflush(file.Handle) != 0 || fchmod(fileno(file.Handle), r.Mode) != 0 ||
        fsync(fileno(file.Handle)) != 0)
        return DropReplacement(file, errno);
    int failed = std::fclose(file.Handle);
    file.Handle = nullptr;
    if (failed != 0) return DropReplacement(file, errno);
    if (std::rename(pendingTemporary, r.Target.Chars) != 0) return DropReplacement(file, errno);
    pendingTemporary[0] = '\0';
    return true;
}

void AbandonReplacement(TextFile& file) {
    if (file.Handle) std::fclose(file.Handle);
    file.Handle = nullptr;
    RemovePendingTemporary();
}

void OpenReplacement(TextFile& file, std::string_view dosName) {
    file.ErrorEnds = true;
    TryOpenReplacement(file, dosName);
}

void CommitReplacement(TextFile& file) {
    TryCommitReplacement(file);
}

const char* PendingTemporary() {
    return pendingTemporary;
}

[[noreturn]] void FileError(int dosError, std::string_view name, int systemError) {
    RemovePendingTemporary();
    char line[400];
    const char* reason = FileErrorReason(systemError);
    std::snprintf(line, sizeof line, "TIDEMARK: error %d: %.*s: %s", dosError,
                  static_cast<int>(name.size()), name.data(), reason);
    TheProcess().Exit(dosError, line);
    std::abort();  // Exit does not return
}
