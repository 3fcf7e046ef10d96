/*
 * Words the advice that goes with a fatal I/O error when the settings file cannot be used. One
 * function handles a failed open and ends the program; the other only returns text for a file
 * already open. Both build on the same sentence.
 */
#include "app/settingsadvice.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "app/settings.h"
#include "model/records.h"
#include "pc/dosfiles.h"

namespace {

// The error_code overload doesn't throw; if no absolute path results, the bare name is shown.
std::string shownPath() {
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

// The advice is set first, since fatalIoError does not come back.
void refuseUnusableSettingsFile(int openError) {
    struct stat st{};
    if (stat(SettingsFileName, &st) != 0) return;
    if (S_ISDIR(st.st_mode)) {
        setFatalIoAdvice(advice("is a directory, not a file."));
        fatalIoError(FileAccessDenied, SettingsFileName);
    }
    if (S_ISREG(st.st_mode)) {
        setFatalIoAdvice(advice(std::string("cannot be opened: ") + std::strerror(openError) + ".",
                                openError == EACCES ? " Or give yourself permission to read and write it." : ""));
        fatalIoError(dosErrorFromErrno(openError), SettingsFileName);
    }
}

std::string unreadableSettingsAdvice(int fd) {
    struct stat st{};
    // A short file is damaged; a full-length one, or a failed fstat, is reported as a disk read
    // failure.
    if (fstat(fd, &st) == 0 && st.st_size < SettingsBytes) {
        return advice("is damaged: it holds " + std::to_string(st.st_size) + (st.st_size == 1 ? " byte" : " bytes") +
                      ", and a settings file holds " + std::to_string(SettingsBytes) + ".");
    }
    return advice("could not be read from the disk.");
}
