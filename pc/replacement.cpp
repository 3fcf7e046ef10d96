// SPDX-License-Identifier: GPL-3.0-or-later
#include "pc/replacement.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include "model/visibletext.h"
#include "pc/os.h"

namespace {

// Writes new content into a uniquely named temporary beside the target and renames it into place,
// or straight into a FIFO or character device. An empty temporary in the Replacement marks the
// straight case, and finishing and dropping both branch on it. After a successful beginReplacement
// the caller writes through fd or the stream, then calls finishReplacement to commit or
// dropReplacement to give up. removeStaleTemporaries finds leftovers by the same mark that
// createTemporaryFor puts into the name.
constexpr const char* TemporaryMark = ".~tav~";

// An err of 0 is reported as EIO, since strerror(0) would describe a success.
std::string failure(const std::string& path, int err) {
    return visibleText(path) + ": " + std::strerror(err ? err : EIO);
}

}  // namespace

std::string directoryOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseNameOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string replacementTarget(const std::string& name) {
    std::string path = name;
    for (int hops = 0; hops < 40; ++hops) {  // as many as the kernel follows
        os::FileInfo info;
        std::string link;
        if (!os::statPath(path, info, false) || info.kind != os::FileKind::Link) return path;
        if (!os::readLink(path, link) || link.empty()) return path;  // changed under us: replace the link
        // A relative link counts from the directory that holds it: "a/b" linking to "c" leads to
        // "a/c".
        path = link[0] == '/' ? link : directoryOf(path) + "/" + link;
    }
    // A cycle of links ends here, with the path the fortieth hop reached.
    return path;
}

int createTemporaryFor(const std::string& target, std::string& temporary) {
    os::FileInfo old;
    unsigned mode = os::statPath(target, old, false) && old.kind == os::FileKind::Regular ? old.mode : os::newFileMode();
    // isTemporaryName expects exactly six characters after the mark, so the number of X here and
    // its 6 must change together.
    temporary = target + TemporaryMark + "XXXXXX";
    int fd = os::createUniqueFile(temporary);
    if (fd < 0) return -1;
    os::setFileMode(fd, mode);  // when this fails the file stays its owner's alone, which loses nothing
    return fd;
}

bool isTemporaryName(const std::string& entry, const std::string& base) {
    std::string head = base + TemporaryMark;
    // For base "a.txt" the head has 11 characters, so an entry must have 17.
    if (entry.size() != head.size() + 6 || entry.compare(0, head.size(), head) != 0) return false;
    for (size_t i = head.size(); i < entry.size(); ++i) {
        char c = entry[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

void removeStaleTemporaries(const std::string& directory, const std::string& base) {
    std::vector<std::string> names;
    if (!os::listDirectory(directory, names)) return;
    // Checking and removing go through this one descriptor, so both act on the same directory even
    // if its path is renamed meanwhile.
    int dir = os::openFile(directory, os::ReadOnly | os::DirectoryOnly);
    if (dir < 0) return;
    for (const std::string& entry : names) {
        if (!isTemporaryName(entry, base)) continue;
        os::FileInfo info;
        if (os::statAt(dir, entry, info, false) && info.kind == os::FileKind::Regular && info.owner == os::userId() &&
            info.links == 1)
            os::removeAt(dir, entry);
    }
    os::closeFile(dir);
}

namespace {

bool isStream(const os::FileInfo& info) {
    return info.kind == os::FileKind::Fifo || info.kind == os::FileKind::CharacterDevice;
}

bool leadsToStream(const std::string& path) {
    os::FileInfo reached;
    return os::statPath(path, reached, true) && isStream(reached);
}

enum class Straight { Opened, NoStream, Failed };

// Opens a FIFO or device to write straight into, told by what was opened: a regular file put in
// its place meanwhile is left as it was, and replaced as any other (NoStream).
Straight beginStraight(Replacement& r, const std::string& path, std::string& error) {
    int fd = os::openFile(path, os::WriteOnly);
    if (fd < 0) {
        error = failure(path, errno);
        return Straight::Failed;
    }
    os::FileInfo opened;
    if (!os::statFile(fd, opened) || !isStream(opened)) {
        os::closeFile(fd);
        return Straight::NoStream;
    }
    r.target = path;
    r.fd = fd;
    return Straight::Opened;
}

}  // namespace

bool beginReplacement(Replacement& r, const std::string& path, OtherNames otherNames, std::string& error,
                      LinkAtName link) {
    r = Replacement{};
    r.path = path;
    // This look by path is only a first guess; beginStraight checks the opened descriptor again,
    // and NoStream falls through to the temporary.
    if (leadsToStream(path)) {
        Straight straight = beginStraight(r, path, error);
        if (straight != Straight::NoStream) return straight == Straight::Opened;
    }
    r.target = link == LinkAtName::Follow ? replacementTarget(path) : path;
    os::FileInfo old;
    os::statPath(r.target, old, false);
    // The link count includes this name itself: 3 links are reported as 2 other names.
    if (otherNames == OtherNames::Refuse && old.kind == os::FileKind::Regular && old.links > 1) {
        error = visibleText(path) + ": the file has " + std::to_string(old.links - 1) +
                (old.links == 2 ? " other name" : " other names") +
                " (hard links), which a new file would leave with the old content";
        return false;
    }
    // Refused before a temporary exists, as a rename cannot put a regular file over a directory.
    if (old.kind == os::FileKind::Directory) {
        error = failure(path, EISDIR);
        return false;
    }
    r.fd = createTemporaryFor(r.target, r.temporary);
    if (r.fd < 0) {
        error = failure(path, errno);
        return false;
    }
    return true;
}

std::FILE* replacementStream(Replacement& r) {
    // finishReplacement still syncs and closes fd after fclose, which relies on the stream having
    // a descriptor of its own.
    if (!r.stream && r.fd >= 0) r.stream = os::openStream(r.fd);
    return r.stream;
}

bool finishReplacement(Replacement& r, std::string& error) {
    int fd = r.fd, err = 0;
    // Cleared first, so that a dropReplacement after this call finds nothing to close or remove.
    r.fd = -1;
    bool whole = true;
    if (std::FILE* stream = r.stream) {
        r.stream = nullptr;
        // fclose writes out what is still buffered, so a full disk may show only here; it must
        // come before the sync.
        whole = std::fclose(stream) == 0;
        err = errno;
    }
    if (whole && !r.temporary.empty()) {
        whole = os::syncFile(fd);
        err = errno;
    }
    // Closes in any case, but an earlier error keeps its place in the message.
    if (!os::closeFile(fd) && whole) whole = false, err = errno;
    if (r.temporary.empty()) {  // written straight into a FIFO or device: nothing to put in place
        if (!whole) error = failure(r.path, err);
        return whole;
    }
    if (!whole || !os::renameFile(r.temporary, r.target)) {
        // Taken before removeFile, which may change errno.
        if (whole) err = errno;
        os::removeFile(r.temporary);
        error = failure(r.path, err);
        return false;
    }
    // The new name is an entry in the directory, so that is synced too. The rename is already done
    // and is not undone when this fails.
    if (!os::syncDirectory(directoryOf(r.target))) {
        error = failure(r.path, errno);
        return false;
    }
    return true;
}

void dropReplacement(Replacement& r) {
    if (r.stream) std::fclose(r.stream);
    r.stream = nullptr;
    if (r.fd < 0) return;
    os::closeFile(r.fd);
    r.fd = -1;
    if (!r.temporary.empty()) os::removeFile(r.temporary);
}

bool replaceWholeFile(const std::string& path, const void* bytes, size_t size, OtherNames otherNames,
                      std::string& error, LinkAtName link) {
    Replacement r;
    if (!beginReplacement(r, path, otherNames, error, link)) return false;
    if (!os::writeAll(r.fd, bytes, size)) {
        // The message is made before dropReplacement, whose closing and removing may change errno.
        error = failure(path, errno);
        dropReplacement(r);
        return false;
    }
    return finishReplacement(r, error);
}
