// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/colourreset.h"

#include <cerrno>
#include <cstring>

#include "model/model.h"
#include "model/records.h"
#include "pc/os.h"

namespace {

// Overwrites just the two colour schemes of an existing settings file in place. The file is opened
// and checked first, then a full default record is encoded in memory and only its leading bytes
// are written.
constexpr int SchemeBytes = 2 * 12;  // monoScheme, then colorScheme, at the start of the file

}  // namespace

int resetColourSchemes(const std::string& path, std::string& message) {
    // Without a create flag a missing file fails here instead of being made; NoBlock keeps a FIFO
    // at this path from hanging the open before its kind is checked.
    int fd = os::openFile(path, os::WriteOnly | os::NoBlock);
    if (fd < 0) {
        message = path + ": " + std::strerror(errno) + "; nothing was changed";
        return 1;
    }
    os::FileInfo info;
    if (!os::statFile(fd, info) || info.kind != os::FileKind::Regular || info.size < SettingsBytes) {
        message = path + " is no settings file (one of " + std::to_string(SettingsBytes) +
                  " bytes or more); nothing was changed";
        os::closeFile(fd);
        return 1;
    }
    Settings defaults{};
    defaults.monoScheme = DefaultMonoScheme;
    defaults.colorScheme = DefaultColorScheme;
    uint8_t record[SettingsBytes];
    // Encodes the whole record, so the buffer needs SettingsBytes although only the first 24 are
    // written.
    encodeSettings(defaults, record);
    // One write of 24 bytes at the start: the rest of the file is never rewritten.
    int error = os::writeAllAt(fd, record, SchemeBytes, 0) ? 0 : errno;
    // The close runs even after a failed write, whose error is kept; a failed close alone also
    // counts, since delayed write errors can surface there.
    if (!os::closeFile(fd) && !error) error = errno;
    if (error) {
        message = path + ": the colour schemes could not be written (" + std::strerror(error) + ")";
        return 1;
    }
    message = "the colour schemes in " + path + " are the defaults again; the stored system is as it was";
    return 0;
}
