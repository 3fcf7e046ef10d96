// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's places: the pictures directory as user-dirs.dirs names it, the data directory
// from the environment.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/places.h"

namespace {

TEST(Places, PicturesDirectoryAsUserDirsNamesIt) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", "/home/u/Pictures"},
        {"# xdg-user-dirs-update writes this\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
         "/home/u/Bilder"},
        {"XDG_PICTURES_DIR=\"/srv/photos/\"\n", "/srv/photos"},
        {"  XDG_PICTURES_DIR=\"$HOME/Images\"\r\n", "/home/u/Images"},
        {"XDG_PICTURES_DIR=\"$HOME/A\"\nXDG_PICTURES_DIR=\"$HOME/B\"\n", "/home/u/B"},  // the last one counts
        {"XDG_PICTURES_DIR=\"$HOME\"\n", ""},             // the home directory itself: not set
        {"XDG_PICTURES_DIR=\"$HOMEWORK/x\"\n", ""},       // not $HOME
        {"XDG_PICTURES_DIR=\"Pictures\"\n", ""},          // neither form
        {"#XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", ""},
        {"XDG_MUSIC_DIR=\"$HOME/Music\"\n", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(picturesDirectoryIn(c.text, "/home/u"), c.expected) << c.text;
}

TEST(Places, DataDirectoryFromTheEnvironment) {
    std::string home = std::getenv("HOME") ? std::getenv("HOME") : "", xdg = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
    setenv("HOME", "/home/u", 1);
    setenv("XDG_DATA_HOME", "/data/u", 1);
    EXPECT_EQ(desktopDataDirectory(), "/data/u/tav");
    setenv("XDG_DATA_HOME", "relative", 1);  // not absolute: ignored, as the XDG rules say
    EXPECT_EQ(desktopDataDirectory(), "/home/u/.local/share/tav");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(desktopDataDirectory(), "/home/u/.local/share/tav");
    unsetenv("HOME");
    EXPECT_EQ(desktopDataDirectory(), "");
    EXPECT_EQ(desktopPicturesDirectory(), "");
    if (!home.empty()) setenv("HOME", home.c_str(), 1);
    if (!xdg.empty()) setenv("XDG_DATA_HOME", xdg.c_str(), 1);
}

}  // namespace
