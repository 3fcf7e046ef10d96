// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/examples.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/settings.h"
#include "archive/archivefile.h"
#include "pc/dirlock.h"
#include "model/records.h"
#include "model/visibletext.h"
#include "pc/os.h"
#include "pc/replacement.h"

#ifndef TAV_DATA_DIR
#define TAV_DATA_DIR ""
#endif
#ifndef TAV_SOURCE_DIR
#define TAV_SOURCE_DIR ""
#endif

namespace {

// Kept here for removeExampleDirectory, which runs as the process ends and is handed nothing.
// The directory is held by descriptor, and its parent too: whatever is renamed or linked in
// their place meanwhile, only what is in the directory the program made goes.
struct ExampleDirectory {
    std::string path;       // "" while the program runs in the user's directory
    int fd = -1;            // the directory made
    int parentFd = -1;      // the directory it was made in
    std::string name;       // its name there
    os::FileInfo made;      // which directory it is
    long owner = 0;         // the process that made it (a child never removes it)
    std::string startDirectory;   // where the program was started: its archive keeps what was saved
    std::string examplesArchive;  // the archive the copy was made from
};
ExampleDirectory examples;

std::string programDirectory() {
    std::string path = os::programFile();
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash);
}

bool isRegularFile(const std::string& path) {
    os::FileInfo info;
    return os::statPath(path, info) && info.kind == os::FileKind::Regular;
}

// Copies from into a new file to (which must not exist yet); false with errno set.
bool copyFile(const std::string& from, const std::string& to) {
    int in = os::openFile(from, os::ReadOnly);
    if (in < 0) return false;
    int out = os::openFile(to, os::WriteOnly | os::Create | os::Exclusive, 0600);
    if (out < 0) {
        int e = errno;
        os::closeFile(in);
        errno = e;
        return false;
    }
    char buffer[65536];
    bool ok = true;
    for (;;) {
        long n = os::readSome(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        if (!os::writeAll(out, buffer, size_t(n))) {
            ok = false;
            break;
        }
    }
    int e = errno;
    os::closeFile(in);
    if (!os::closeFile(out)) ok = false;
    errno = e;
    return ok;
}

// The whole file; false with errno set.
bool readWholeFile(int fd, std::string& bytes) {
    if (fd < 0) return false;
    char buffer[65536];
    for (;;) {
        long n = os::readSome(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        bytes.append(buffer, size_t(n));
    }
}

// The records of the copy that are not the examples' as they came: those "Save" added, and
// those "F1 Expand" changed.
std::string recordsSavedInCopy(const std::string& copy, const std::string& original) {
    std::string kept;
    for (size_t at = 0; at + SystemDesignBytes <= copy.size(); at += SystemDesignBytes)
        if (copy.compare(at, SystemDesignBytes, original, at < original.size() ? at : original.size(),
                         SystemDesignBytes) != 0)
            kept.append(copy, at, SystemDesignBytes);
    return kept;
}

// Adds the records to the archive at path after its last whole record, under the archive's
// lock (as "Save" does); the code of the first, or -1 with errno set.
long long appendRecordsTo(const std::string& path, const std::string& records) {
    int fd = os::openFile(path, os::ReadWrite | os::Create, 0666);
    if (fd < 0) return -1;
    os::waitLockFile(fd);
    os::FileInfo info;
    bool ok = os::statFile(fd, info);
    long long first = ok ? info.size / SystemDesignBytes : -1;
    ok = ok && os::writeAllAt(fd, records.data(), records.size(), first * SystemDesignBytes);
    int e = errno;
    if (!os::closeFile(fd)) ok = false;
    errno = e;
    return ok ? first : -1;
}

// What was saved in the copy goes to the start directory's archive, and standard error says how
// many and where. False when it could not be written there: the copy is then kept.
bool keepWhatWasSaved(const ExampleDirectory& e) {
    std::string copy, original;
    int fd = os::openFileAt(e.fd, ArchiveFileName, os::ReadOnly | os::NoFollow);
    bool read = readWholeFile(fd, copy);
    if (fd >= 0) os::closeFile(fd);
    fd = os::openFile(e.examplesArchive, os::ReadOnly);
    read = readWholeFile(fd, original) && read;
    if (fd >= 0) os::closeFile(fd);
    if (!read) return true;  // nothing that can be told apart from the examples
    std::string kept = recordsSavedInCopy(copy, original);
    if (kept.empty()) return true;
    size_t count = kept.size() / SystemDesignBytes;
    std::string where = e.startDirectory + "/" + ArchiveFileName;
    long long first = appendRecordsTo(where, kept);
    if (first < 0) {
        std::fprintf(stderr, "T.A.V.: the %zu record%s saved in the examples could not be added to %s: %s\n", count,
                     count == 1 ? "" : "s", visibleText(where).c_str(), std::strerror(errno));
        return false;
    }
    std::string codes = count == 1 ? "record " + std::to_string(first)
                                   : "records " + std::to_string(first) + " to " + std::to_string(first + count - 1);
    std::fprintf(stderr, "T.A.V.: %zu record%s saved in the examples %s added to %s as %s.\n", count,
                 count == 1 ? "" : "s", count == 1 ? "was" : "were", visibleText(where).c_str(), codes.c_str());
    return true;
}

// The files the program made in the example directory: regular files of this user, removed
// through the directory's descriptor; anything else there is left, and so is the directory.
// What was saved there goes to the start directory's archive first; when it cannot, the copy stays.
void removeExampleDirectory() {
    ExampleDirectory& e = examples;
    if (e.path.empty() || os::processId() != e.owner) return;
    if (!e.startDirectory.empty() && !keepWhatWasSaved(e)) {
        std::fprintf(stderr, "T.A.V.: they are kept in %s/%s\n", visibleText(e.path).c_str(), ArchiveFileName);
        os::closeFile(e.fd);
        os::closeFile(e.parentFd);
        e = ExampleDirectory{};
        return;
    }
    std::vector<std::string> names;
    os::listDirectory(e.fd, names);
    for (const std::string& name : names) {
        bool ours = name == SettingsFileName || name == ArchiveFileName || name == DirectoryLockName ||
                    isTemporaryName(name, SettingsFileName);
        os::FileInfo info;
        if (ours && os::statAt(e.fd, name, info, false) && info.kind == os::FileKind::Regular &&
            info.owner == os::userId())
            os::removeAt(e.fd, name);
    }
    os::FileInfo named;
    bool kept = !os::listDirectory(e.fd, names) || !names.empty();
    if (!kept && os::statAt(e.parentFd, e.name, named, false) && os::sameFile(named, e.made))
        kept = !os::removeAt(e.parentFd, e.name, true);
    if (kept)
        std::fprintf(stderr, "T.A.V.: %s is kept: it holds files that are not the examples'.\n",
                     visibleText(e.path).c_str());
    os::closeFile(e.fd);
    os::closeFile(e.parentFd);
    e = ExampleDirectory{};
}

}  // namespace

std::string findExampleArchive() {
    std::string here = programDirectory();
    std::vector<std::string> candidates;
    if (!here.empty()) candidates.push_back(here + "/../share/tav/examples");
    // A build that defines no directory leaves "" here, whose first character is the terminator,
    // so the candidate is skipped.
    if (*TAV_DATA_DIR) candidates.push_back(std::string(TAV_DATA_DIR) + "/examples");
    if (!here.empty()) {
        candidates.push_back(here + "/examples");
        candidates.push_back(here + "/../examples");
    }
    if (*TAV_SOURCE_DIR) candidates.push_back(std::string(TAV_SOURCE_DIR) + "/examples");
    for (const std::string& dir : candidates) {
        std::string path = dir + "/" + ArchiveFileName;
        if (isRegularFile(path)) return path;
    }
    return "";
}

bool enterExampleDirectory(std::string& error) {
    std::string archive = findExampleArchive();
    if (archive.empty()) {
        error = "the example systems are not installed here (no examples/VUVUVA87.DAT was found)";
        return false;
    }
    std::string tmp = os::environmentValue("TMPDIR"), parent;
    if (tmp.empty() || !os::resolvePath(tmp, parent)) parent = "/tmp";
    std::string pattern = parent + "/tav-examples-XXXXXX", dir = pattern;
    if (!os::makeUniqueDirectory(dir)) {
        error = "cannot make a directory for the examples: " + visibleText(pattern) + ": " + std::strerror(errno);
        return false;
    }
    ExampleDirectory e;
    e.path = dir;
    e.startDirectory = os::currentDirectory();
    e.examplesArchive = archive;
    e.name = baseNameOf(dir);
    e.parentFd = os::openFile(parent, os::ReadOnly | os::DirectoryOnly);
    e.fd = e.parentFd < 0 ? -1 : os::openFileAt(e.parentFd, e.name, os::ReadOnly | os::DirectoryOnly | os::NoFollow);
    bool entered = e.fd >= 0 && os::statFile(e.fd, e.made) && os::changeDirectoryTo(e.fd);
    if (!entered || !copyFile(archive, ArchiveFileName)) {
        error = (entered ? "cannot copy " + visibleText(archive) : "cannot enter " + visibleText(dir)) + ": " +
                std::strerror(errno);
        e.owner = os::processId();
        examples = e;
        removeExampleDirectory();
        return false;
    }
    e.owner = os::processId();
    examples = e;
    std::atexit(removeExampleDirectory);
    return true;
}
