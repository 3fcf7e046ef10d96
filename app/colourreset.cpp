/*
 * Overwrites the two colour schemes at the front of an existing settings file, in place. The
 * defaults are encoded as a whole record and only its leading bytes are written, so the byte
 * layout stays with encodeSettings. The checks on the open descriptor come before the write, and
 * each way out sets message to match the returned status.
 */
#include "app/colourreset.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "model/model.h"
#include "model/records.h"

namespace {

constexpr int SchemeBytes = 2 * 12;  // monoScheme, then colorScheme, at the start of the file

}  // namespace

int resetColourSchemes(const std::string& path, std::string& message) {
    // Without O_CREAT a missing file is an error, and O_NONBLOCK keeps the open from waiting on a
    // FIFO.
    int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        message = path + ": " + std::strerror(errno) + "; nothing was changed";
        return 1;
    }
    struct stat st{};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < SettingsBytes) {
        message = path + " is no settings file (one of " + std::to_string(SettingsBytes) +
                  " bytes or more); nothing was changed";
        close(fd);
        return 1;
    }
    Settings defaults{};
    defaults.monoScheme = DefaultMonoScheme;
    defaults.colorScheme = DefaultColorScheme;
    uint8_t record[SettingsBytes];
    encodeSettings(defaults, record);
    // One write of 24 bytes at the start: the rest of the file is never rewritten.
    ssize_t written = pwrite(fd, record, SchemeBytes, 0);
    // A short write, say 10 of the 24 bytes, sets no errno, so it is reported as EIO.
    int error = written < 0 ? errno : written != SchemeBytes ? EIO : 0;
    if (close(fd) != 0 && !error) error = errno;
    if (error) {
        message = path + ": the colour schemes could not be written (" + std::strerror(error) + ")";
        return 1;
    }
    message = "the colour schemes in " + path + " are the defaults again; the stored system is as it was";
    return 0;
}
