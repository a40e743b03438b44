// src/base/file_check.cpp — whether a file the operator named is there
#include "base/file_check.h"

#include "host/files/dos_names.h"

FileCheck CheckFile(std::string_view name) {
    return FileExists(name) ? FileCheck::Present : FileCheck::Missing;
}
