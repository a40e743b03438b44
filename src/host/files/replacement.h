// src/host/files/replacement.h — a text file rewritten whole, so that a failure never leaves
// half of it
#pragma once

#include <string_view>

#include "host/files/text_file.h"

// The new text goes to a temporary file with an unguessable name, made beside the file that the
// name points to (through symbolic links, which stay links) without following a link itself;
// Commit gives it the old file's permission bits (and its owner and group, where the user may
// give them) and puts it in the old one's place. A file without write permission is read-only,
// as under DOS: access denied. Every failure removes the temporary and leaves the old file as it
// was. One file is replaced at a time.
bool TryOpenReplacement(TextFile& file, std::string_view dosName);
// Closes it and puts it in the old one's place; false, with the temporary removed, when this
// or any write before failed.
bool TryCommitReplacement(TextFile& file);
// Gives the replacement up: its temporary goes, and the old file stays as it was.
void AbandonReplacement(TextFile& file);
// The same, for a file whose errors end the program by the file error rule.
void OpenReplacement(TextFile& file, std::string_view dosName);
void CommitReplacement(TextFile& file);
// The temporary file being written, or empty: a fatal signal removes it with unlink(2).
const char* PendingTemporary();
// Removes the temporary file being written, if any: the program ends by a file error.
void RemovePendingTemporary();
