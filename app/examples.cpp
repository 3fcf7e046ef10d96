/*
 * Finds the example archive, copies it into a fresh temporary directory and makes that the current
 * directory, so file names without a path resolve there from then on. A failure after the
 * directory is made takes the copy and the directory away again. Only a complete success records
 * the directory and its process in the two variables below and registers the clean-up that reads
 * them at exit.
 */
#include "app/examples.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/settings.h"
#include "archive/archivefile.h"
#include "pc/dirlock.h"

#ifndef TAV_DATA_DIR
#define TAV_DATA_DIR ""
#endif
#ifndef TAV_SOURCE_DIR
#define TAV_SOURCE_DIR ""
#endif

namespace {

// Kept here for removeExampleDirectory, which runs as the process ends and is handed nothing.
std::string exampleDirectory;  // "" while the program runs in the user's directory
pid_t examplesOwner = 0;       // the process that made it (a child never removes it)

// Gives the directory of the running executable, "/usr/bin" for "/usr/bin/tav", or "" when the
// link cannot be read. readlink adds no terminator, which is why one byte of the buffer is held
// back for it.
std::string programDirectory() {
    char path[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return "";
    path[n] = '\0';
    char* slash = std::strrchr(path, '/');
    if (!slash) return "";
    *slash = '\0';
    return path;
}

bool isRegularFile(const std::string& path) {
    struct stat st{};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Copies from into a new file to (which must not exist yet); false with errno set.
bool copyFile(const std::string& from, const std::string& to) {
    int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    // O_EXCL makes the open fail on a name that is already there instead of overwriting it.
    int out = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0) {
        // close may change errno, and the caller builds its message from the reason the open
        // failed.
        int e = errno;
        close(in);
        errno = e;
        return false;
    }
    char buffer[65536];
    bool ok = true;
    for (;;) {
        ssize_t n = read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        // write may take fewer bytes than asked: after 4096 of 65536 the next round starts at
        // buffer + 4096.
        for (ssize_t done = 0; ok && done < n;) {
            ssize_t w = write(out, buffer + done, size_t(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) ok = false;
            else done += w;
        }
        if (!ok) break;
    }
    int e = errno;
    close(in);
    if (close(out) != 0) ok = false;
    errno = e;
    return ok;
}

// The program's own files in the example directory; anything else there is the user's.
void removeExampleDirectory() {
    // A forked child that ends through exit runs this handler too; its process id differs, so it
    // leaves the directory to the parent.
    if (exampleDirectory.empty() || getpid() != examplesOwner) return;
    for (const char* name : {SettingsFileName, ArchiveFileName, "TAVCO87.DAT.new", DirectoryLockName})
        unlink((exampleDirectory + "/" + name).c_str());
    // rmdir removes only an empty directory, so a file beyond the names above makes it fail and is
    // kept.
    if (rmdir(exampleDirectory.c_str()) != 0 && (errno == ENOTEMPTY || errno == EEXIST))
        std::fprintf(stderr, "T.A.V.: %s is kept: it holds files that are not the examples'.\n",
                     exampleDirectory.c_str());
    exampleDirectory.clear();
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
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tav-examples-XXXXXX";
    // mkdtemp replaces the six X's in place, so it needs a writable, terminated buffer. The name
    // it made is read back from there; pattern keeps the X's.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!mkdtemp(name.data())) {
        error = "cannot make a directory for the examples: " + pattern + ": " + std::strerror(errno);
        return false;
    }
    std::string dir = name.data();
    std::string copy = dir + "/" + ArchiveFileName;
    if (!copyFile(archive, copy)) {
        error = "cannot copy " + archive + ": " + std::strerror(errno);
        // A failed copy can leave a partial file, which has to go before rmdir can succeed.
        unlink(copy.c_str());
        rmdir(dir.c_str());
        return false;
    }
    if (chdir(dir.c_str()) != 0) {
        error = "cannot enter " + dir + ": " + std::strerror(errno);
        unlink(copy.c_str());
        rmdir(dir.c_str());
        return false;
    }
    exampleDirectory = dir;
    examplesOwner = getpid();
    // Registered after exampleDirectory was constructed, so at exit the handler runs before that
    // string is destroyed.
    std::atexit(removeExampleDirectory);
    return true;
}
