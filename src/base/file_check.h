// src/base/file_check.h — whether a file the operator named is there
#pragma once

#include <string_view>

enum class FileCheck { Present, Missing };
// Whether a file of that name is there, by the same find-first search as FileExists.
FileCheck CheckFile(std::string_view name);
