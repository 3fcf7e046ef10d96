#include "app/examples.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/settings.h"
#include "archive/archivefile.h"
#include "pc/dirlock.h"
#include "pc/os.h"

#ifndef TAV_DATA_DIR
#define TAV_DATA_DIR ""
#endif
#ifndef TAV_SOURCE_DIR
#define TAV_SOURCE_DIR ""
#endif

namespace {

// Kept here for removeExampleDirectory, which runs as the process ends and is handed nothing.
std::string exampleDirectory;  // "" while the program runs in the user's directory
long examplesOwner = 0;        // the process that made it (a child never removes it)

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

// The program's own files in the example directory; anything else there is the user's.
void removeExampleDirectory() {
    if (exampleDirectory.empty() || os::processId() != examplesOwner) return;
    for (const char* name : {SettingsFileName, ArchiveFileName, "TAVCO87.DAT.new", DirectoryLockName})
        os::removeFile(exampleDirectory + "/" + name);
    if (!os::removeDirectory(exampleDirectory) && (errno == ENOTEMPTY || errno == EEXIST))
        std::fprintf(stderr, "T.A.V.: %s is kept: it holds files that are not the examples'.\n",
                     exampleDirectory.c_str());
    exampleDirectory.clear();
}

}  // namespace

std::string findExampleArchive() {
    std::string here = programDirectory();
    std::vector<std::string> candidates;
    if (!here.empty()) candidates.push_back(here + "/../share/tav/examples");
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
    std::string tmp = os::environmentValue("TMPDIR");
    std::string pattern = (tmp.empty() ? std::string("/tmp") : tmp) + "/tav-examples-XXXXXX";
    std::string dir = pattern;
    if (!os::makeUniqueDirectory(dir)) {
        error = "cannot make a directory for the examples: " + pattern + ": " + std::strerror(errno);
        return false;
    }
    std::string copy = dir + "/" + ArchiveFileName;
    if (!copyFile(archive, copy)) {
        error = "cannot copy " + archive + ": " + std::strerror(errno);
        os::removeFile(copy);
        os::removeDirectory(dir);
        return false;
    }
    if (!os::changeDirectory(dir)) {
        error = "cannot enter " + dir + ": " + std::strerror(errno);
        os::removeFile(copy);
        os::removeDirectory(dir);
        return false;
    }
    exampleDirectory = dir;
    examplesOwner = os::processId();
    std::atexit(removeExampleDirectory);
    return true;
}
