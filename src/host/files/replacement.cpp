// src/host/files/replacement.cpp — a text file rewritten whole, so that a failure never leaves
// half of it
#include "host/files/replacement.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/files/dos_names.h"

namespace {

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

// A link whose target is missing: writing through it would make a file somewhere else.
bool IsDanglingLink(const char* path) {
    struct stat st;
    return lstat(path, &st) == 0 && S_ISLNK(st.st_mode);
}

// A replacement that failed: its temporary goes, the old file stays as it was.
bool DropReplacement(TextFile& file, int error) {
    if (file.Handle) std::fclose(file.Handle);
    file.Handle = nullptr;
    RemovePendingTemporary();
    return FailTextFile(file, error);
}

}  // namespace

bool TryOpenReplacement(TextFile& file, std::string_view dosName) {
    Replacing& r = replacing;
    BeginTextFile(file, dosName, true);
    file.Handle = nullptr;
    HostPath path;
    if (!ResolveDosName(dosName, path)) return FailTextFile(file, ENAMETOOLONG);
    struct stat st;
    if (realpath(path.Chars, r.Target.Chars) && stat(r.Target.Chars, &st) == 0) {
        if (!S_ISREG(st.st_mode)) return FailTextFile(file, NotRegularReason(st.st_mode));
        // No write permission is the read-only attribute, for every user, the superuser too.
        if ((st.st_mode & 0222) == 0 || access(r.Target.Chars, W_OK) != 0)
            return FailTextFile(file, EACCES);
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
        return FailTextFile(file, errno);
    }

    HostPath dir;
    const char* last = nullptr;
    SplitHostPath(r.Target, dir, last);
    int length = std::snprintf(pendingTemporary, sizeof pendingTemporary, "%s/.%s.XXXXXX",
                               dir.Chars[0] ? dir.Chars : ".", last);
    if (length < 0 || length >= HostPathMax) {
        pendingTemporary[0] = '\0';
        return FailTextFile(file, ENAMETOOLONG);
    }
    // mkstemp creates the name or fails: a link or a file left under it is never followed.
    int fd = mkstemp(pendingTemporary);
    if (fd < 0) {
        int error = errno;
        pendingTemporary[0] = '\0';
        return FailTextFile(file, error);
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

void RemovePendingTemporary() {
    if (!pendingTemporary[0]) return;
    unlink(pendingTemporary);
    pendingTemporary[0] = '\0';
}
