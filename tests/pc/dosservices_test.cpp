// SPDX-License-Identifier: GPL-3.0-or-later
// DOS services: the directory search with DOS wildcards in any case of the letters.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "pc/dosservices.h"
#include "tests/harness.h"

namespace {

TEST(FindFiles, MatchesDosWildcardsWithoutRegardToCase) {
    ScratchDirectory dir;
    for (const char* name : {"TAVCO87.DAT", "vuvuva87.dat", "Mixed.Dat", "notes.txt", "v1.DAT", "v12.DAT"})
        writeFileBytes(name, "1234");
    // Its name fits *.DAT, yet no row lists it: the search must return files and leave directories
    // out.
    std::filesystem::create_directory("ALSO.DAT");
    struct Case {
        const char* pattern;
        std::vector<std::string> names;
    };
    // V?.dat takes v1.DAT but not v12.DAT, as ? stands for one character here. Names are expected
    // without the pattern's ./ prefix, and a directory that doesn't exist gives an empty list.
    const Case cases[] = {
        {"*.DAT", {"Mixed.Dat", "TAVCO87.DAT", "v1.DAT", "v12.DAT", "vuvuva87.dat"}},
        {"V?.dat", {"v1.DAT"}},
        {"v*7.DAT", {"vuvuva87.dat"}},
        {"*.TXT", {"notes.txt"}},
        {"./m*", {"Mixed.Dat"}},
        {"nowhere/*.DAT", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        std::vector<std::string> names;
        for (const FoundFile& f : findFiles(c.pattern)) {
            names.push_back(f.name);
            EXPECT_EQ(f.sizeBytes, 4);
        }
        // Makes the comparison independent of the search order. Sorting is by byte, capitals
        // before small letters and '.' before '2', so each row must list its names that way.
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, c.names);
    }
}

}  // namespace
