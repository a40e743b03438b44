// src/host/files/dos_names.cpp — DOS file names on the host: drives mapped to directories, and
// every part found whatever the case of its name
#include "host/files/dos_names.h"

#include <dirent.h>
#include <fnmatch.h>
#include <strings.h>
#include <sys/stat.h>

#include <cstring>

namespace {

// Indexed by drive letter, 0 for A to 25 for Z; an entry counts only while its driveMapped flag is
// set, since ClearDriveMap leaves the text in place.
HostPath driveDirs[26];
bool driveMapped[26] = {};

// The length excludes the closing NUL, for which one byte is kept free. A part that does not fit
// leaves path as it was, still terminated.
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
        // The part is a view without a NUL of its own, so the lengths must agree before the
        // compare.
        if (n != part.size() || strncasecmp(e->d_name, part.data(), n) != 0) continue;
        if (n + 1 > size) continue;
        std::memcpy(found, e->d_name, n + 1);
        got = true;
        // A match in another case is kept while the scan goes on, so that a later exact one can
        // replace it.
        if (std::memcmp(e->d_name, part.data(), n) == 0) break;
    }
    closedir(d);
    return got;
}

bool HasWildcard(std::string_view s) {
    return s.find_first_of("*?") != std::string_view::npos;
}

}  // namespace

// Cuts at the last slash: "/tmp/A.TXT" gives "/tmp" and "A.TXT", a bare name an empty dir. The
// result last points into path, which must outlive it.
void SplitHostPath(const HostPath& path, HostPath& dir, const char*& last) {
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

void MapDrive(char letter, std::string_view directory) {
    // Setting bit 0x20 folds the case: 'C' and 'c' both give 2.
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
        // A drive mapped to an empty directory adds nothing; the slash alone would turn the name
        // into one under the root.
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
            // Only a leading separator with nothing before it means the root. With C mapped to
            // "/data", "C:\A.TXT" already holds "/data/" here and becomes "/data/A.TXT".
            if (first && length == 0 && !AppendChars(path, length, "/")) return false;
            first = false;
            continue;
        }
        first = false;
        char found[256];
        // The path so far already has its real spelling, so each part is looked up in the
        // directory found before it. Wildcards stay as typed for FileExists to match.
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
    SplitHostPath(path, dir, last);
    if (!HasWildcard(last)) {
        struct stat st;
        return stat(path.Chars, &st) == 0;
    }
    DIR* d = opendir(dir.Chars[0] ? dir.Chars : ".");
    if (!d) return false;
    bool found = false;
    while (dirent* e = readdir(d)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        // FNM_PERIOD keeps a leading * or ? from matching names that begin with a dot.
        if (fnmatch(last, e->d_name, FNM_CASEFOLD | FNM_PERIOD) == 0) {
            found = true;
            break;
        }
    }
    closedir(d);
    return found;
}
