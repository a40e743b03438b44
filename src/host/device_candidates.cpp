// src/host/device_candidates.cpp — the serial devices of this machine a station may be on
#include "host/device_candidates.h"

#include <dirent.h>
#include <limits.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

constexpr int Seen = 64;  // devices looked at in one folder

struct Names {
    char Chars[Seen][NAME_MAX + 32];
    int Count = 0;
};

// The entries of a folder whose names begin with prefix, in name order, as full paths.
void Entries(const char* folder, std::string_view prefix, Names& names) {
    names.Count = 0;
    DIR* dir = opendir(folder);
    if (!dir) return;
    while (dirent* e = readdir(dir)) {
        std::string_view name = e->d_name;
        if (name == "." || name == ".." || name.substr(0, prefix.size()) != prefix) continue;
        if (names.Count == Seen) break;
        // A path longer than a device name the program keeps is left out.
        int length = std::snprintf(names.Chars[names.Count], sizeof names.Chars[0], "%s/%s", folder,
                                   e->d_name);
        if (length > 0 && length <= 255) ++names.Count;
    }
    closedir(dir);
    std::qsort(names.Chars, static_cast<std::size_t>(names.Count), sizeof names.Chars[0],
               [](const void* a, const void* b) {
                   return std::strcmp(static_cast<const char*>(a), static_cast<const char*>(b));
               });
}

// The devices listed so far, by what each path stands for.
char targets[Seen][PATH_MAX];
int targetCount = 0;

void Add(const char* path, Text<255>* paths, int max, int& count) {
    char target[PATH_MAX];
    if (count == max || !realpath(path, target)) return;  // realpath fails for a missing one
    for (int i = 0; i < targetCount; ++i)
        if (std::strcmp(targets[i], target) == 0) return;  // named already, by its link
    if (targetCount < Seen) std::memcpy(targets[targetCount++], target, sizeof target);
    paths[count++] = path;
}

}  // namespace

int FindDeviceCandidates(Text<255>* paths, int max, const char* devices) {
    targetCount = 0;
    int count = 0;
    static Names names;
    char path[NAME_MAX + 32];
    std::snprintf(path, sizeof path, "%s/serial/by-id", devices);
    Entries(path, "", names);
    for (int i = 0; i < names.Count; ++i) Add(names.Chars[i], paths, max, count);
    for (const char* prefix : {"ttyUSB", "ttyACM"}) {
        Entries(devices, prefix, names);
        for (int i = 0; i < names.Count; ++i) Add(names.Chars[i], paths, max, count);
    }
    for (const char* serial : {"ttyS0", "ttyS1"}) {
        std::snprintf(path, sizeof path, "%s/%s", devices, serial);
        Add(path, paths, max, count);
    }
    return count;
}
