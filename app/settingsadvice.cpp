// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/settingsadvice.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "app/settings.h"
#include "model/records.h"
#include "pc/dosfiles.h"
#include "pc/os.h"

namespace {

std::string shownPath() {
    // With an error code passed, absolute() reports failure as an empty path instead of throwing;
    // the bare file name is shown then.
    std::error_code ignored;
    std::filesystem::path path = std::filesystem::absolute(SettingsFileName, ignored);
    return path.empty() ? std::string(SettingsFileName) : path.string();
}

std::string advice(const std::string& whatIsWrong, const std::string& orElse = "") {
    return "The settings file " + shownPath() + " " + whatIsWrong +
           "\n\nMove it away (rename or delete it) and T.A.V. starts with the default settings; it "
           "writes a new settings file when it ends." + orElse;
}

}  // namespace

// openError is passed in because the stat call below may overwrite errno. Returning lets
// loadSettings go on to the defaults.
void refuseUnusableSettingsFile(int openError) {
    os::FileInfo info;
    if (!os::statPath(SettingsFileName, info) || info.kind == os::FileKind::Missing) return;
    if (info.kind == os::FileKind::Directory) {
        // The advice is set first, since fatalIoError ends the program.
        setFatalIoAdvice(advice("is a directory, not a file."));
        fatalIoError(FileAccessDenied, SettingsFileName);
    }
    if (info.kind == os::FileKind::Regular) {
        // Only EACCES adds the second way out, as changing permissions would not cure another
        // error.
        setFatalIoAdvice(advice(std::string("cannot be opened: ") + std::strerror(openError) + ".",
                                openError == EACCES ? " Or give yourself permission to read and write it." : ""));
        fatalIoError(dosErrorFromErrno(openError), SettingsFileName);
    }
}

// Written before the read is tried, because a failing read ends the program; loadSettings clears
// it after a good one.
std::string unreadableSettingsAdvice(int fd) {
    os::FileInfo info;
    // A file of 100 bytes is reported as damaged with both sizes. A longer one is not, since only
    // its first record is read.
    if (os::statFile(fd, info) && info.size < SettingsBytes) {
        return advice("is damaged: it holds " + std::to_string(info.size) + (info.size == 1 ? " byte" : " bytes") +
                      ", and a settings file holds " + std::to_string(SettingsBytes) + ".");
    }
    return advice("could not be read from the disk.");
}
