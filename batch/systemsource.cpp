// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/systemsource.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "model/records.h"
#include "archive/archivefile.h"
#include "batch/jsonsystem.h"
#include "batch/systempicture.h"
#include "pc/os.h"

namespace {

// All of size bytes at offset of the open file; false with the reason.
bool readBytesAt(int fd, const std::string& path, int64_t offset, size_t size, std::vector<uint8_t>& bytes,
                 std::string& error) {
    // A read may return fewer bytes than asked, so the loop goes on until all have arrived. A read
    // cut short by a signal is repeated; the end of the file before size bytes counts as a
    // failure.
    bytes.assign(size, 0);
    size_t done = 0;
    bool ok = os::seekTo(fd, offset);
    while (ok && done < size) {
        long n = os::readSome(fd, bytes.data() + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += size_t(n);
    }
    if (!ok) error = path + ": cannot read " + std::to_string(size) + " bytes at " + std::to_string(offset);
    return ok;
}

// The whole open file as text, at most limit bytes; false with the reason.
bool readText(int fd, const std::string& path, size_t limit, std::string& text, std::string& error) {
    // Reads on to the end of the file instead of relying on its reported size. The limit is tested
    // after each piece is appended, so the text can exceed it by at most one buffer before it is
    // refused.
    char buffer[65536];
    for (;;) {
        long n = os::readSome(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = path + ": " + std::strerror(errno);
            return false;
        }
        if (n == 0) return true;
        text.append(buffer, size_t(n));
        if (text.size() > limit) {
            error = path + ": larger than 1 MiB, too large for a system";
            return false;
        }
    }
}

// A picture or a text of systems, from the open file.
bool loadFromFile(int fd, const std::string& path, LoadedSystem& loaded, std::string& error) {
    // The kind is told by the first eight bytes, not by the file's name. A file shorter than that
    // fails the read, which only means it is no picture: the reason is ignored and the file is
    // tried as text.
    std::vector<uint8_t> head;
    std::string ignored;
    if (readBytesAt(fd, path, 0, 8, head, ignored) && std::memcmp(head.data(), "\x89PNG\r\n\x1a\n", 8) == 0) {
        // The signature test has moved the file position, and the picture reader starts from where
        // the file stands, so it is set back to the beginning first.
        std::FILE* f = os::seekTo(fd, 0) ? os::openStream(fd, os::ReadOnly) : nullptr;
        if (!f) {
            error = path + ": " + std::strerror(errno);
            return false;
        }
        PictureSystem picture;
        bool read = readPictureSystem(f, path, picture, error);
        std::fclose(f);
        if (!read) return false;
        loaded.design = picture.design;
        loaded.fromPicture = true;
        loaded.steps = picture.steps;
        loaded.zoomed = picture.zoomed;
        return true;
    }
    std::string text;
    // Back to the start for the same reason: the text must include the bytes already looked at.
    if (!os::seekTo(fd, 0)) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    if (!readText(fd, path, MaxSystemTextBytes, text, error)) return false;
    if (!parseSystemsJson(text, loaded.list, error, &loaded.notices)) {
        error = path + ": " + error;
        return false;
    }
    // Relies on parseSystemsJson succeeding only with at least one system in the list. The first
    // one is the system to draw; the whole list stays available in loaded.list.
    loaded.design = loaded.list[0];
    return true;
}

constexpr const char* StandardInputName = "standard input";

// Standard input whole: a text of a system or a picture. A picture goes to a private file
// that the picture reader opens (and that is gone at once).
bool loadFromStandardInput(LoadedSystem& loaded, std::string& error) {
    // 64 * 1048576 bytes. The larger limit applies while reading, as the kind of input is not yet
    // examined; a text is then held to MaxSystemTextBytes below.
    constexpr size_t MaxPictureBytes = size_t(64) << 20;
    std::string bytes;
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) {
        bytes.append(buffer, n);
        if (bytes.size() > MaxPictureBytes) {
            error = std::string(StandardInputName) + ": larger than 64 MiB, neither a system nor a picture of one";
            return false;
        }
    }
    // fread returns 0 both at the end and on an error, and this tells the two apart.
    if (std::ferror(stdin)) {
        error = std::string(StandardInputName) + ": " + std::strerror(errno);
        return false;
    }
    // Input shorter than eight bytes compares as different and goes the way of text.
    if (bytes.compare(0, 8, "\x89PNG\r\n\x1a\n", 8) != 0) {
        if (bytes.size() > MaxSystemTextBytes) {
            error = std::string(StandardInputName) + ": larger than 1 MiB, too large for a system";
            return false;
        }
        if (!parseSystemsJson(bytes, loaded.list, error, &loaded.notices)) {
            error = std::string(StandardInputName) + ": " + error;
            return false;
        }
        loaded.design = loaded.list[0];
        return true;
    }
    // The directory comes from TMPDIR, or is /tmp when that is empty. createUniqueFile replaces
    // the X's in path, and the same string then serves to open and remove the file.
    std::string dir = os::environmentValue("TMPDIR");
    std::string path = (dir.empty() ? std::string("/tmp") : dir) + "/tav-picture-XXXXXX";
    int fd = os::createUniqueFile(path);
    if (fd < 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    bool written = os::writeAll(fd, bytes.data(), bytes.size());
    os::closeFile(fd);
    PictureSystem picture;
    // The file is not read back if writing it failed; that case gets its own message two lines
    // below.
    bool ok = written && readPictureSystem(path, picture, error);
    // Removed before the outcome is looked at, so the file goes away on success and on failure
    // alike.
    os::removeFile(path);
    if (!written) error = path + ": cannot write the picture read from standard input";
    if (!ok) {
        // The user never named the temporary file, so its path at the front of a message is
        // replaced: "/tmp/tav-picture-abc123: reason" becomes "standard input: reason".
        if (error.compare(0, path.size(), path) == 0) error = StandardInputName + error.substr(path.size());
        return false;
    }
    loaded.design = picture.design;
    loaded.fromPicture = true;
    loaded.steps = picture.steps;
    loaded.zoomed = picture.zoomed;
    return true;
}

}  // namespace

// Returns a descriptor that the caller must close, or -1 with the reason. On failure the kind left
// in info picks the message, and errno is consulted only when the kind is Missing.
int openInputFile(const std::string& path, os::FileInfo& info, std::string& error) {
    int fd = os::openRegularFile(path, os::ReadOnly, info);
    if (fd >= 0) return fd;
    error = path + (info.kind == os::FileKind::Directory ? ": a directory, not a file"
                    : info.kind == os::FileKind::Fifo    ? ": a FIFO, not a file; only a regular file is read"
                    : info.kind != os::FileKind::Missing ? ": not a regular file"
                                                         : ": " + std::string(std::strerror(errno)));
    return -1;
}

namespace {

// The system of the source's file, open as fd.
bool loadFromOpenFile(const SystemSource& source, int fd, const os::FileInfo& info, LoadedSystem& loaded,
                      std::string& error) {
    // The order is from, then archive or record, then settings. loadSystemFrom picks the path to
    // open by the same order, so the two must be changed together, or fd would be read as the
    // wrong kind of file.
    if (!source.from.empty()) return loadFromFile(fd, source.from, loaded, error);
    std::vector<uint8_t> bytes;
    if (!source.archive.empty() || source.record >= 0) {
        const std::string& path = source.archive.empty() ? ArchiveFileName : source.archive;
        // Counts whole records; an incomplete one at the end is left out. With 6206 bytes a
        // record, a file of 20000 bytes holds 3, with codes 0 to 2, and record 2 starts at byte
        // 12412.
        long long count = info.size / SystemDesignBytes;
        if (source.record >= count) {
            error = path + ": no record " + std::to_string(source.record) + " (the archive holds " +
                    std::to_string(count) + (count == 1 ? " record, code 0)" : count == 0 ? " records)" :
                    " records, codes 0 to " + std::to_string(count - 1) + ")");
            return false;
        }
        if (!readBytesAt(fd, path, source.record * SystemDesignBytes, SystemDesignBytes, bytes, error)) return false;
        decodeSystemDesign(bytes.data(), loaded.design);
        return true;
    }
    const std::string& path = source.settings.empty() ? SettingsFileName : source.settings;
    // A longer file is accepted, and just its first SettingsBytes are read.
    if (info.size < SettingsBytes) {
        error = path + ": " + std::to_string(info.size) + " bytes; a settings file holds " +
                std::to_string(SettingsBytes);
        return false;
    }
    if (!readBytesAt(fd, path, 0, SettingsBytes, bytes, error)) return false;
    Settings s;
    decodeSettings(bytes.data(), s);
    // Of all the settings decoded, the design alone is passed on.
    loaded.design = s.design;
    return true;
}

}  // namespace

bool loadSystemFrom(const SystemSource& source, LoadedSystem& loaded, std::string& error) {
    // Starts from an empty result, so no list, notices or picture data from an earlier load
    // remain.
    loaded = LoadedSystem{};
    if (source.from == "-") return loadFromStandardInput(loaded, error);
    // A record number without an archive name is enough to choose the archive, under its default
    // name. A name in from overrides both.
    bool fromArchive = source.from.empty() && (!source.archive.empty() || source.record >= 0);
    std::string path = !source.from.empty() ? source.from
                       : fromArchive        ? (source.archive.empty() ? ArchiveFileName : source.archive)
                       : source.settings.empty() ? SettingsFileName : source.settings;
    // Refused before anything is opened: an archive named without a record does not say which
    // system is meant.
    if (fromArchive && source.record < 0) {
        error = "which record of " + path + "? Give --record CODE";
        return false;
    }
    // Opened once, and read only when what was opened is a regular file.
    os::FileInfo info;
    int fd = openInputFile(path, info, error);
    if (fd < 0) return false;
    // The result is held until the descriptor is closed, so both outcomes release it.
    bool loadedIt = loadFromOpenFile(source, fd, info, loaded, error);
    os::closeFile(fd);
    return loadedIt;
}
