// SPDX-License-Identifier: GPL-3.0-or-later
// What the program asks of its operating system, as one set of functions: files and
// directories, locks, the clock, the environment, signals. pc/os_posix.cpp is the one
// implementation today; a platform without a feature (a browser: no signals, no locks)
// answers false from has() and fails the feature's functions with ENOSYS,
// so a caller can say so instead of failing. Every other file of the program reaches the
// system through these (the front-ends in host/ excepted, which are platform code themselves).
//
// The functions that can fail return false or -1 and leave the reason in errno.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace os {

enum class Feature {
    FileLocks,     // advisory whole-file locks between processes
    Signals,       // an interrupt (Ctrl-C) or a termination request can be caught
    StopContinue,  // the process can be stopped and continued by its terminal
    ChildPrograms, // other programs can be started (the OS shell)
};
bool has(Feature feature);

// ---- Files ----

enum class FileKind { Missing, Regular, Directory, Link, Fifo, CharacterDevice, Other };

struct FileInfo {
    FileKind kind = FileKind::Missing;
    int64_t size = 0;
    unsigned mode = 0;  // the permission bits (07777)
    uint64_t device = 0, inode = 0;
    unsigned owner = 0;  // the owning user's id
    unsigned links = 0;  // the names the file has
};
bool sameFile(const FileInfo& a, const FileInfo& b);

// How a file is opened: one of the first three, with any of the rest.
enum OpenFlag : unsigned {
    ReadOnly = 0,
    WriteOnly = 1,
    ReadWrite = 2,
    Create = 4,      // made when missing, with the permission bits given (less the umask)
    Exclusive = 8,   // with Create: fails when the name exists, a link of that name included
    Truncate = 16,
    NoFollow = 32,   // fails (ELOOP) when the name is a symbolic link
    NoBlock = 64,    // opening a FIFO does not wait for its other end
    DirectoryOnly = 128,
};

constexpr int AtCurrentDirectory = -100;  // for the functions that take a directory's descriptor

int openFile(const std::string& path, unsigned flags, unsigned mode = 0666);
// Opens an existing file (flags: an access and NoFollow at most) only when it is a regular file,
// told by what was opened, not by a look at the name before: a FIFO or a device swapped in
// between could make the open or the reads wait for ever. It is opened NoBlock, and waits as
// usual once it is known to be regular. -1 with errno set; when something else stood there,
// info says what (errno EISDIR for a directory, EINVAL for the rest).
int openRegularFile(const std::string& path, unsigned flags, FileInfo& info);
// name in the directory dir (a descriptor of openFile(..., DirectoryOnly) or AtCurrentDirectory).
int openFileAt(int dir, const std::string& name, unsigned flags, unsigned mode = 0666);
bool closeFile(int fd);
// One read or write as the system does it (fewer bytes than asked are no failure); -1 on failure.
long readSome(int fd, void* to, size_t count);
long writeSome(int fd, const void* from, size_t count);
// All of the bytes, through interruptions and short writes.
bool writeAll(int fd, const void* from, size_t count);
bool writeAllAt(int fd, const void* from, size_t count, int64_t offset);
bool seekTo(int fd, int64_t offset);
bool truncateFile(int fd, int64_t length);
bool syncFile(int fd);
bool setFileMode(int fd, unsigned mode);
// Clears NoBlock: reads and writes wait again as usual.
bool setBlocking(int fd);

// A stdio stream that writes to (access ReadOnly: reads from) a duplicate of fd (fd stays open;
// fclose the stream); null with errno set.
std::FILE* openStream(int fd, unsigned access = WriteOnly);

// The file path names (followLinks false: a link itself); false when it cannot be told
// (a missing file is no failure: kind Missing).
bool statPath(const std::string& path, FileInfo& info, bool followLinks = true);
bool statFile(int fd, FileInfo& info);
bool statAt(int dir, const std::string& name, FileInfo& info, bool followLinks);
// True when this process may write the file (as its effective user); false with errno set.
bool mayWrite(const std::string& path);
// The permission bits a new file gets: 0666 less the umask.
unsigned newFileMode();

bool renameFile(const std::string& from, const std::string& to);
bool removeFile(const std::string& path);
bool removeAt(int dir, const std::string& name, bool directory = false);
// The text of a symbolic link.
bool readLink(const std::string& path, std::string& target);
// The absolute path with every link followed; false when it does not exist.
bool resolvePath(const std::string& path, std::string& resolved);
// The running program's own file, "" when the system does not tell.
std::string programFile();

// A new file created exclusively, never through a link: pattern ends in "XXXXXX", which become
// six letters or digits; the descriptor, or -1.
int createUniqueFile(std::string& pattern);

// ---- Directories ----

bool makeDirectory(const std::string& path, unsigned mode = 0777);
// A new private (0700) directory: pattern ends in "XXXXXX" as for createUniqueFile.
bool makeUniqueDirectory(std::string& pattern);
bool removeDirectory(const std::string& path);
// Makes the names in a directory durable (after a rename); a file system that cannot is no failure.
bool syncDirectory(const std::string& path);
// The names in the directory (without "." and ".."); false when it cannot be read.
bool listDirectory(const std::string& path, std::vector<std::string>& names);
bool listDirectory(int dirFd, std::vector<std::string>& names);
std::string currentDirectory();
bool changeDirectory(const std::string& path);
bool changeDirectoryTo(int dirFd);
// Bytes free for this user on the file system of path; -1 when it cannot be told.
int64_t freeBytes(const std::string& path);

// ---- Locks ----

enum class LockState { Taken, HeldByOther, NotAvailable };
// An advisory lock on the whole file, kept until the descriptor is closed or the process ends.
// HeldByOther gives the holder's process id where it can be told (else 0); NotAvailable: the
// file system has no locks (errno says why).
LockState tryLockFile(int fd, long& holder);
// Waits for the lock; false when the file system has none.
bool waitLockFile(int fd);

// ---- The clock ----

struct LocalTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, hundredths = 0;
};
LocalTime localTime();
// 0 Sunday to 6 Saturday, of a date of the Gregorian calendar.
int weekdayOf(int year, int month, int day);

// ---- The process ----

// The value of an environment variable; "" when unset.
std::string environmentValue(const std::string& name);
// The whole environment, NAME=value.
std::vector<std::string> environment();
long processId();
// The user the process acts as (the owner its new files get).
unsigned userId();
// True when the descriptor (0, 1, 2) is a terminal.
bool isTerminal(int fd);
void sleepMilliseconds(int ms);
// The processors this process may run on (at least 1).
int processorCount();
// Runs work(k, result) for k = 0 .. count - 1, each in a child process of its own (a copy of
// this one, so that nothing it changes reaches the others), at most `processes` at once; the
// bytes each leaves in result come back as results[k]. False (errno set) when a child could
// not be started or ended without giving its result.
bool runInProcesses(int count, int processes, const std::function<void(int, std::string&)>& work,
                    std::vector<std::string>& results);

// ---- Signals ----

// Calls handler (which may only set a flag) on an interrupt or a termination request until
// stopCatchingInterrupts; false (ENOSYS) where the platform has no signals.
bool catchInterrupts(void (*handler)());
void stopCatchingInterrupts();

}  // namespace os
