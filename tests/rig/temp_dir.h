// tests/rig/temp_dir.h — a fresh current directory for a test, removed afterwards
#pragma once

#include <string>
#include <string_view>

struct TempDir {
    std::string Path;
    std::string Previous;
    TempDir();
    ~TempDir();
    void Write(std::string_view name, std::string_view bytes) const;
    std::string Read(std::string_view name) const;
    bool Exists(std::string_view name) const;
};
