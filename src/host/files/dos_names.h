// src/host/files/dos_names.h — DOS file names on the host: drives mapped to directories, and
// every part found whatever the case of its name
#pragma once

#include <string_view>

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

// Splits a resolved path into its directory (empty: the current one) and its last part, which
// points into path.
void SplitHostPath(const HostPath& path, HostPath& dir, const char*& last);
