// SPDX-License-Identifier: GPL-3.0-or-later
// The one way the program writes a whole file: the bytes go into a temporary of its own beside
// the file, created exclusively and never through a link, with the old file's permission bits;
// once complete it is synced, renamed over the file, and the directory synced. A failure on the
// way leaves the old file as it was and removes the temporary, which is the program's own.
//
// A temporary's name carries a mark no user would choose ("NAME.~tav~" and six letters or
// digits), so that what a killed run left can be told from the user's files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

struct Replacement {
    int fd = -1;            // the temporary, open for writing
    std::FILE* stream = nullptr;  // a stdio stream into it, once replacementStream opened one
    std::string path;       // the name given, shown in messages
    std::string target;     // the name it takes the place of: path, or with its links followed
    std::string temporary;  // the temporary's path, beside target ("" when written straight)
};

// What to do when the file has other names (hard links): a new file takes the place of this name
// only, and the other names keep the old content.
enum class OtherNames { Refuse, Part };
// What to do when the name is a symbolic link: the link itself is replaced by the new file (what
// an output does: a link someone placed at the name leads the writer nowhere), or the file it
// leads to is replaced and the link stays (the settings file, which a user may keep elsewhere).
enum class LinkAtName { Replace, Follow };

// A name that leads to a FIFO or a character device (/dev/null, /dev/stdout, a pipe) is written
// straight into, as every tool does: such a file has no content to keep and cannot be replaced
// by a regular file without breaking it.
//
// Creates the temporary for path. False with a message naming path when it cannot be made, and
// (Refuse) when path has other names.
bool beginReplacement(Replacement& r, const std::string& path, OtherNames otherNames, std::string& error,
                      LinkAtName link = LinkAtName::Replace);
// A stdio stream into the temporary (opened once, closed by finishReplacement or
// dropReplacement); null with errno set.
std::FILE* replacementStream(Replacement& r);
// Puts the complete temporary in the file's place; false with a message, the old file kept.
bool finishReplacement(Replacement& r, std::string& error);
// Gives the temporary up (nothing when none is open).
void dropReplacement(Replacement& r);
// The three in one, for bytes in memory.
bool replaceWholeFile(const std::string& path, const void* bytes, size_t size, OtherNames otherNames,
                      std::string& error, LinkAtName link = LinkAtName::Replace);

// The file a replacement of name would replace: name with its symbolic links followed (also a
// link that leads nowhere yet); name itself when it is no link.
std::string replacementTarget(const std::string& name);
// A new temporary for target (its permission bits, or a new file's), created exclusively; -1
// with errno set.
int createTemporaryFor(const std::string& target, std::string& temporary);
// True when entry is the name of a temporary for a file named base.
bool isTemporaryName(const std::string& entry, const std::string& base);
// Removes what killed runs left of replacements of the file base in directory: regular files
// with the temporary's mark, owned by this user, with no other name. Links, directories and
// anything else stay. Call only while this process holds the directory's lock.
void removeStaleTemporaries(const std::string& directory, const std::string& base);

// The directory part of a path ("." for a bare name) and the name in it.
std::string directoryOf(const std::string& path);
std::string baseNameOf(const std::string& path);
