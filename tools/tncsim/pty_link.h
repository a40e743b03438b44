// tools/tncsim/pty_link.h — the symbolic link --link makes to the pseudo-terminal.
#pragma once

#include <string>

namespace tncsim {

// Only a symbolic link, left by an earlier run, is replaced: a file or a directory of that name
// is somebody's data. False, told on standard error, when the link cannot be made.
bool MakeLink(const std::string& link, const std::string& target);
// The link is removed at the end only while it still points at this run's pseudo-terminal.
void RemoveLink(const std::string& link, const std::string& target);

}  // namespace tncsim
