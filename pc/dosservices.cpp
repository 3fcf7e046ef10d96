/*
 * Gives the program its DOS-like services on top of POSIX calls. Lookups report failure through
 * their result: an empty string, -1 or an empty list. findFiles splits its pattern into a
 * directory and a name part and lets wildcardMatch judge each entry, while execProgram passes the
 * child to the active front-end and turns its status into a DOS error code.
 */
#include "pc/dosservices.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdlib>

#include "pc/dosfiles.h"
#include "pc/frontend.h"

namespace {

char upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 32) : c; }

// DOS wildcards: '*' any run of characters, '?' exactly one, letters in either case.
bool wildcardMatch(const std::string& pattern, const std::string& name) {
    // starP and starN remember the latest '*' and where its run ends. On a mismatch that run grows
    // by one character and matching resumes behind the star: "*.PAS" on "A.B.PAS" first tries the
    // dot after A, fails at B, then succeeds at the second dot.
    size_t p = 0, n = 0, starP = std::string::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() && (pattern[p] == '?' || upper(pattern[p]) == upper(name[n]))) {
            ++p;
            ++n;
        } else if (starP != std::string::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

}  // namespace

std::string environmentVariable(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    return value ? value : "";
}

std::vector<std::string> environmentStrings() {
    std::vector<std::string> all;
    for (char** e = environ; *e; ++e) all.push_back(*e);
    return all;
}

int64_t freeDiskBytes() {
    struct statvfs fs{};
    if (statvfs(".", &fs) != 0) return -1;
    return int64_t(fs.f_bavail) * int64_t(fs.f_frsize);
}

std::vector<FoundFile> findFiles(const std::string& pattern) {
    std::vector<FoundFile> found;
    size_t slash = pattern.rfind('/');
    // The slash stays in the directory part, so "/X*" searches "/" rather than an empty path.
    std::string directory = slash == std::string::npos ? "." : pattern.substr(0, slash + 1);
    std::string namePattern = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
    DIR* dir = opendir(directory.c_str());
    if (!dir) return found;
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (!wildcardMatch(namePattern, name)) continue;
        struct stat st{};
        // Flag 0 follows symbolic links, so a link to a regular file is listed with its target's
        // size; "." and ".." drop out as directories.
        if (fstatat(dirfd(dir), entry->d_name, &st, 0) != 0 || !S_ISREG(st.st_mode)) continue;
        found.push_back({name, int64_t(st.st_size)});
    }
    closedir(dir);
    return found;
}

int execProgram(const std::string& path) { return execProgram(path, environmentStrings()); }

int execProgram(const std::string& path, const std::vector<std::string>& environment) {
    std::vector<char*> envp;
    // The pointers borrow the strings of environment, which must stay unchanged until runChild
    // returns.
    for (const std::string& s : environment) envp.push_back(const_cast<char*>(s.c_str()));
    envp.push_back(nullptr);
    int status = activeFrontend().runChild(path.c_str(), envp.data());
    // The child had the screen: show the program's own screen in full again.
    platformInvalidate();
    return status >= 0 ? 0 : dosErrorFromErrno(-status);
}
