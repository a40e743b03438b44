// src/host/files/file_error.cpp — the program-wide rule for file errors
#include "host/files/file_error.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "host/files/replacement.h"
#include "host/files/text_file.h"
#include "host/host.h"

// Maps a system error to a DOS error number, then ends the program with that number; FailTextFile
// passes FileError both, since the reason text needs the system error.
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
            // A full disk (ENOSPC) while writing lands here and gives 101.
            return writing ? 101 : 100;
    }
}

[[noreturn]] void FileError(int dosError, std::string_view name, int systemError) {
    // Must come before Exit, which does not return.
    RemovePendingTemporary();
    char line[400];
    const char* reason = FileErrorReason(systemError);
    // The precision bounds name, which need not end in a null; a line over 399 characters is cut.
    std::snprintf(line, sizeof line, "TIDEMARK: error %d: %.*s: %s", dosError,
                  static_cast<int>(name.size()), name.data(), reason);
    TheProcess().Exit(dosError, line);
    std::abort();  // Exit does not return
}
