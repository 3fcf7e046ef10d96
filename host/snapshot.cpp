// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/snapshot.h"

#include <sys/stat.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <cstdio>
#include <cstring>

#include "formats/cp437.h"
#include "pc/frontend.h"
#include "pc/graphics.h"
#include "pc/replacement.h"
#include "pc/textdisplay.h"

namespace {

// Saves the shared display state, textDisplay for text and graphics for pictures, as UTF-8 text,
// hexadecimal attributes or PNG. Content reaches its file through a replacement that is begun,
// filled and finished, or dropped when a step fails. The writers use the path they are given; only
// the numbered screen shot and the screen at exit resolve names through hostPath. The directories
// and the exit path are kept here as shared settings, so they must be set before the calls that
// read them.
std::string screenAtExitPath;
std::string hostDirectory;
std::string picturesDirectory;

void writeScreenAtExit() {
    if (!screenAtExitPath.empty()) writeScreenText(hostPath(screenAtExitPath));
}

// The files a front-end writes go by the safe writer (pc/replacement.h) too.
bool writeFile(const std::string& path, const std::string& text) {
    std::string error;
    return replaceWholeFile(path, text.data(), text.size(), OtherNames::Part, error);
}

// Lets write fill the replacement's stream and finishes only if it returned true; on failure the
// half-written data is dropped. A replacement that could not begin needs no drop.
bool writeStream(const std::string& path, const std::function<bool(std::FILE*)>& write) {
    Replacement r;
    std::string error;
    if (!beginReplacement(r, path, OtherNames::Part, error)) return false;
    std::FILE* stream = replacementStream(r);
    if (!stream || !write(stream)) {
        dropReplacement(r);
        return false;
    }
    return finishReplacement(r, error);
}

PngExtras (*shotExtras)() = nullptr;

}  // namespace

std::string screenText() {
    std::string text;
    for (int row = 0; row < TextRows; ++row) {
        // Each cell is two bytes, character then attribute: row 1, column 2 of 80 columns is at
        // (80 + 2) * 2 = 164, its attribute at 165.
        for (int col = 0; col < TextColumns; ++col)
            text += cp437ToUtf8(textDisplay.cells[(row * TextColumns + col) * 2]);
        text += '\n';
    }
    return text;
}

bool writeScreenText(const std::string& path) { return writeFile(path, screenText()); }

bool writeScreenAttributes(const std::string& path) {
    std::string text;
    char hex[4];
    for (int row = 0; row < TextRows; ++row) {
        for (int col = 0; col < TextColumns; ++col) {
            std::snprintf(hex, sizeof hex, "%02X", textDisplay.cells[(row * TextColumns + col) * 2 + 1]);
            text += hex;
        }
        text += '\n';
    }
    return writeFile(path, text);
}

void setGraphicsShotExtras(PngExtras (*provider)()) { shotExtras = provider; }

bool writePicturePng(const std::string& path, const Picture& picture) {
    return writeStream(path, [&](std::FILE* f) { return writeRgbaPng(f, picture.width, picture.height, picture.rgba.data()); });
}

bool writeScreenShot(const std::string& path) {
    if (!graphics.active) {
        Picture picture;
        renderTextScreen(picture, true, false);
        return writePicturePng(path, picture);
    }
    // The provider is asked at each graphics shot, so the extras describe the moment of the
    // picture.
    PngExtras extras = shotExtras ? shotExtras() : PngExtras{};
    return writeStream(path, [&](std::FILE* f) {
        return writeIndexedPng(f, graphics.width, graphics.height, graphics.pixels.data(), graphics.palette, extras);
    });
}

std::string writeNumberedScreenShot() {
    if (!picturesDirectory.empty()) mkdir(picturesDirectory.c_str(), 0777);  // fails harmlessly when there
    for (int n = 1; n <= 9999; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "tav%04d.png", n);
        // The user's directory, also for --examples, unless the pictures have one of their own.
        std::string path = picturesDirectory.empty() ? hostPath(name) : picturesDirectory + "/" + name;
        // O_EXCL makes the test for a free name and its claim one step, so two running programs
        // cannot take the same number. Only EEXIST moves on to the next; any other error would
        // meet the later names too.
        int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            break;
        }
        close(fd);
        if (writeScreenShot(path)) return path;
        // Removes the empty file that claimed the name.
        unlink(path.c_str());
        break;
    }
    return "";
}

void setHostDirectory(const std::string& path) { hostDirectory = path; }

void setPicturesDirectory(const std::string& path) { picturesDirectory = path; }

std::string hostPath(const std::string& name) {
    if (hostDirectory.empty() || name.empty() || name[0] == '/') return name;
    return hostDirectory + "/" + name;
}

void setScreenAtExit(const std::string& path) {
    screenAtExitPath = path;
    // The hook reads the path when it runs, so a host directory set after this call still counts.
    setBeforeExitHook(path.empty() ? nullptr : writeScreenAtExit);
}
