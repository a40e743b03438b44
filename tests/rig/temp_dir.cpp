// tests/rig/temp_dir.cpp — a fresh current directory for a test, removed afterwards
#include "rig/temp_dir.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

// Makes an empty directory the current one, so that relative file names used during a test land
// there, and goes back to the previous one at the end. Write, Read and Exists build on Path, not
// on the current directory.
TempDir::TempDir() {
    char pattern[] = "/tmp/tidemark-test-XXXXXX";
    Path = mkdtemp(pattern);
    Previous = std::filesystem::current_path().string();
    std::filesystem::current_path(Path);
}

TempDir::~TempDir() {
    // Leaves the directory before it is removed.
    std::filesystem::current_path(Previous);
    std::error_code ignored;
    // The error_code form reports a failed removal without throwing, which a destructor must not
    // do.
    std::filesystem::remove_all(Path, ignored);
}

void TempDir::Write(std::string_view name, std::string_view bytes) const {
    std::ofstream(Path + "/" + std::string(name), std::ios::binary) << bytes;
}

std::string TempDir::Read(std::string_view name) const {
    std::ifstream in(Path + "/" + std::string(name), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool TempDir::Exists(std::string_view name) const {
    return std::filesystem::exists(Path + "/" + std::string(name));
}
