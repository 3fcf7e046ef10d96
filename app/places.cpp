// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/places.h"

#include <cerrno>
#include <cstring>

#include "model/visibletext.h"
#include "pc/os.h"

namespace {

std::string home() { return os::environmentValue("HOME"); }

// An absolute directory from the environment, or "".
std::string absoluteFromEnvironment(const char* name) {
    // A relative value counts as unset, so both callers fall back to a path built from HOME.
    std::string v = os::environmentValue(name);
    return !v.empty() && v[0] == '/' ? v : "";
}

// A file that cannot be opened reads as empty text, which picturesDirectoryIn treats like a file
// without the setting, so the caller ends up at ~/Pictures.
std::string readSmallFile(const std::string& path) {
    std::string text;
    int fd = os::openFile(path, os::ReadOnly);
    if (fd < 0) return text;
    char buffer[4096];
    long n;
    // The size is tested before each read, so the text can pass 65536 by less than one buffer. A
    // read interrupted by a signal (EINTR) is repeated; any other error ends the loop and keeps
    // what was read so far.
    while (text.size() < 65536 && ((n = os::readSome(fd, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)))
        if (n > 0) text.append(buffer, size_t(n));
    os::closeFile(fd);
    return text;
}

}  // namespace

std::string desktopDataDirectory() {
    std::string data = absoluteFromEnvironment("XDG_DATA_HOME");
    if (!data.empty()) return data + "/tav";
    std::string h = home();
    return h.empty() ? "" : h + "/.local/share/tav";
}

std::string picturesDirectoryIn(const std::string& userDirs, const std::string& home) {
    std::string value;
    size_t at = 0;
    while (at < userDirs.size()) {
        size_t end = userDirs.find('\n', at);
        std::string line = userDirs.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? userDirs.size() : end + 1;
        size_t start = line.find_first_not_of(" \t");
        // 17 is the length of "XDG_PICTURES_DIR=". The name must be the first thing after the
        // blanks, so a line that starts with # does not match.
        if (start == std::string::npos || line.compare(start, 17, "XDG_PICTURES_DIR=") != 0) continue;
        std::string v = line.substr(start + 17);
        size_t last = v.find_last_not_of(" \t\r");
        v = last == std::string::npos ? "" : v.substr(0, last + 1);
        if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
        // The file's two forms: "$HOME/Pictures" and an absolute path.
        if (v.compare(0, 5, "$HOME") == 0 && (v.size() == 5 || v[5] == '/')) v = home + v.substr(5);
        else if (v.empty() || v[0] != '/') continue;
        // The last usable line wins; a later unusable one leaves the earlier value standing.
        value = v;
    }
    while (value.size() > 1 && value.back() == '/') value.pop_back();
    // The trailing slashes had to go first: "$HOME/" expands to home plus "/", and would otherwise
    // not equal home.
    return value == home ? "" : value;
}

std::string desktopPicturesDirectory() {
    std::string h = home();
    if (h.empty()) return "";
    std::string config = absoluteFromEnvironment("XDG_CONFIG_HOME");
    if (config.empty()) config = h + "/.config";
    std::string set = picturesDirectoryIn(readSmallFile(config + "/user-dirs.dirs"), h);
    return set.empty() ? h + "/Pictures" : set;
}

bool makeDirectories(const std::string& dir, std::string& error) {
    // Starting at 1 steps over a leading slash. "/a/b" is made as "/a", then "/a/b", parents first
    // because a directory cannot be made inside a missing one.
    for (size_t slash = 1;; ++slash) {
        slash = dir.find('/', slash);
        std::string part = dir.substr(0, slash);
        if (!part.empty() && !os::makeDirectory(part) && errno != EEXIST) {
            error = "cannot make the directory " + visibleText(part) + ": " + std::strerror(errno);
            return false;
        }
        if (slash == std::string::npos) break;
    }
    // EEXIST is also what a plain file of that name gives, so only this look at the full path
    // shows that a directory is there.
    os::FileInfo info;
    if (!os::statPath(dir, info) || info.kind != os::FileKind::Directory) {
        error = visibleText(dir) + " is not a directory";
        return false;
    }
    return true;
}

bool enterDataDirectory(const std::string& dir, std::string& error) {
    if (dir.empty()) {
        error = "no data directory: HOME is not set";
        return false;
    }
    // A relative dir is resolved against the old current directory here and in the change below,
    // so nothing may change directory in between.
    if (!makeDirectories(dir, error)) return false;
    if (!os::changeDirectory(dir)) {
        error = "cannot work in " + visibleText(dir) + ": " + std::strerror(errno);
        return false;
    }
    return true;
}
