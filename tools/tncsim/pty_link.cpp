// tools/tncsim/pty_link.cpp
#include "pty_link.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace tncsim {

bool MakeLink(const std::string& link, const std::string& target) {
    struct stat status {};
    // lstat looks at the link itself, so one whose pseudo-terminal is gone is still found and
    // replaced.
    if (lstat(link.c_str(), &status) == 0) {
        if (!S_ISLNK(status.st_mode)) {
            std::fprintf(stderr, "tncsim: %s exists and is not a symbolic link: left alone\n",
                         link.c_str());
            return false;
        }
        // symlink fails on a name that exists, so the old link goes first.
        unlink(link.c_str());
    }
    if (symlink(target.c_str(), link.c_str()) != 0) {
        std::fprintf(stderr, "tncsim: cannot link %s: %s\n", link.c_str(), std::strerror(errno));
        return false;
    }
    return true;
}

void RemoveLink(const std::string& link, const std::string& target) {
    char points[256];
    ssize_t size = readlink(link.c_str(), points, sizeof points);
    // readlink adds no terminating null, so size bounds the text; it is -1 on failure, which must
    // not become a length.
    if (size > 0 && std::string_view(points, size) == target) unlink(link.c_str());
}

}  // namespace tncsim
