// SPDX-License-Identifier: GPL-3.0-or-later
#include "pc/dosservices.h"

#include "pc/dosfiles.h"
#include "pc/frontend.h"
#include "pc/os.h"

namespace {

// Serves DOS-style requests from the host: environment and free-space queries pass straight to the
// os layer, while a file search splits its pattern, lists the directory and keeps matching regular
// files. Running a program goes through the active front-end, and the next tick is then made to
// present. Failure comes back as an empty list or a DOS error code.
char upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 32) : c; }

// DOS wildcards: '*' any run of characters, '?' exactly one, letters in either case.
bool wildcardMatch(const std::string& pattern, const std::string& name) {
    size_t p = 0, n = 0, starP = std::string::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            // The star first matches nothing; on a later mismatch it takes one more character and
            // matching resumes just after it. With "*b" and "abb" it takes "a", then "ab", and the
            // last b matches.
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

std::string environmentVariable(const std::string& name) { return os::environmentValue(name); }

std::vector<std::string> environmentStrings() { return os::environment(); }

int64_t freeDiskBytes() { return os::freeBytes("."); }

std::vector<FoundFile> findFiles(const std::string& pattern) {
    std::vector<FoundFile> found;
    size_t slash = pattern.rfind('/');
    // The slash stays with the directory, so "/A*" searches "/" and not an empty path.
    std::string directory = slash == std::string::npos ? "." : pattern.substr(0, slash + 1);
    std::string namePattern = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
    std::vector<std::string> names;
    if (!os::listDirectory(directory, names)) return found;
    for (const std::string& name : names) {
        if (!wildcardMatch(namePattern, name)) continue;
        os::FileInfo info;
        if (!os::statPath(directory + "/" + name, info) || info.kind != os::FileKind::Regular) continue;
        found.push_back({name, info.size});
    }
    return found;
}

int execProgram(const std::string& path) { return execProgram(path, environmentStrings()); }

int execProgram(const std::string& path, const std::vector<std::string>& environment) {
    std::vector<char*> envp;
    // The pointers borrow from environment, so its strings must stay unchanged until runChild
    // returns.
    for (const std::string& s : environment) envp.push_back(const_cast<char*>(s.c_str()));
    envp.push_back(nullptr);
    int status = activeFrontend().runChild(path.c_str(), envp.data());
    // The child had the screen: show the program's own screen in full again.
    platformInvalidate();
    // An exit status of 3 gives 0 here; only a negative value, a failed start, becomes an error.
    return status >= 0 ? 0 : dosErrorFromErrno(-status);
}
