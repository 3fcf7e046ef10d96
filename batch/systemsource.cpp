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

// Reads `size` bytes at `offset` of a regular file; false with the reason.
bool readBytesAt(const std::string& path, long long offset, size_t size, std::vector<uint8_t>& bytes,
                 long long& fileSize, std::string& error) {
    os::FileInfo info;
    if (!os::statPath(path, info) || info.kind == os::FileKind::Missing) {
        error = path + ": " + std::strerror(info.kind == os::FileKind::Missing ? ENOENT : errno);
        return false;
    }
    if (info.kind != os::FileKind::Regular) {
        error = path + (info.kind == os::FileKind::Directory ? ": a directory, not a file"
                        : info.kind == os::FileKind::Fifo    ? ": a FIFO, not a file; only a regular file is read"
                                                             : ": not a regular file");
        return false;
    }
    fileSize = info.size;
    bytes.clear();
    if (size == 0) return true;  // only the size was asked for: the read that follows opens it
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    bytes.assign(size, 0);
    bool ok = offset + (long long)size <= fileSize && std::fseek(f, long(offset), SEEK_SET) == 0 &&
              std::fread(bytes.data(), 1, size, f) == size;
    std::fclose(f);
    if (!ok) error = path + ": cannot read " + std::to_string(size) + " bytes at " + std::to_string(offset);
    return ok;
}

constexpr const char* StandardInputName = "standard input";

// Standard input whole: a text of a system or a picture. A picture goes to a private file
// that the picture reader opens (and that is gone at once).
bool loadFromStandardInput(LoadedSystem& loaded, std::string& error) {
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
    if (std::ferror(stdin)) {
        error = std::string(StandardInputName) + ": " + std::strerror(errno);
        return false;
    }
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
    bool ok = written && readPictureSystem(path, picture, error);
    os::removeFile(path);
    if (!written) error = path + ": cannot write the picture read from standard input";
    if (!ok) {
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

bool looksLikePng(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    unsigned char head[8] = {};
    bool png = std::fread(head, 1, 8, f) == 8 && std::memcmp(head, "\x89PNG\r\n\x1a\n", 8) == 0;
    std::fclose(f);
    return png;
}

bool loadSystemFrom(const SystemSource& source, LoadedSystem& loaded, std::string& error) {
    loaded = LoadedSystem{};
    std::vector<uint8_t> bytes;
    long long fileSize = 0;
    if (source.from == "-") return loadFromStandardInput(loaded, error);
    if (!source.from.empty()) {
        // Only a regular file is read: a FIFO would wait for a writer, a directory is no text.
        if (!readBytesAt(source.from, 0, 0, bytes, fileSize, error)) return false;
        if (looksLikePng(source.from)) {
            PictureSystem picture;
            if (!readPictureSystem(source.from, picture, error)) return false;
            loaded.design = picture.design;
            loaded.fromPicture = true;
            loaded.steps = picture.steps;
            loaded.zoomed = picture.zoomed;
            return true;
        }
        if (!readSystemsJson(source.from, loaded.list, error, &loaded.notices)) return false;
        loaded.design = loaded.list[0];
        return true;
    }
    if (!source.archive.empty() || source.record >= 0) {
        std::string path = source.archive.empty() ? ArchiveFileName : source.archive;
        if (source.record < 0) {
            error = "which record of " + path + "? Give --record CODE";
            return false;
        }
        long long offset = source.record * SystemDesignBytes;
        if (!readBytesAt(path, 0, 0, bytes, fileSize, error)) return false;
        long long count = fileSize / SystemDesignBytes;
        if (source.record >= count) {
            error = path + ": no record " + std::to_string(source.record) + " (the archive holds " +
                    std::to_string(count) + (count == 1 ? " record, code 0)" : count == 0 ? " records)" :
                    " records, codes 0 to " + std::to_string(count - 1) + ")");
            return false;
        }
        if (!readBytesAt(path, offset, SystemDesignBytes, bytes, fileSize, error)) return false;
        decodeSystemDesign(bytes.data(), loaded.design);
        return true;
    }
    std::string path = source.settings.empty() ? SettingsFileName : source.settings;
    if (!readBytesAt(path, 0, 0, bytes, fileSize, error)) return false;
    if (fileSize < SettingsBytes) {
        error = path + ": " + std::to_string(fileSize) + " bytes; a settings file holds " +
                std::to_string(SettingsBytes);
        return false;
    }
    if (!readBytesAt(path, 0, SettingsBytes, bytes, fileSize, error)) return false;
    Settings s;
    decodeSettings(bytes.data(), s);
    loaded.design = s.design;
    return true;
}
