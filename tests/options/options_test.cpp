// SPDX-License-Identifier: GPL-3.0-or-later
// The OS shell: the command interpreter it runs, the screen it hands over and restores, the
// memory message; the DOS error of a start that failed.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/mainprogram.h"
#include "app/settings.h"
#include "host/headless/frontend.h"
#include "host/snapshot.h"
#include "options/optionsmenu.h"
#include "options/shell.h"
#include "pc/dosfiles.h"
#include "pc/dosservices.h"
#include "pc/frontend.h"
#include "pc/keyboard.h"
#include "pc/textdisplay.h"
#include "tests/harness.h"
#include "tui/desktop.h"
#include "tui/menu.h"
#include "tui/textscreen.h"

namespace {

// What the screen and cursor looked like when the child was started.
struct ChildStart {
    std::string path;
    std::vector<std::string> environment;
    std::string screen;
    uint8_t cornerAttr = 0, bannerAttr = 0;
    bool cursorVisible = false;
    // No cursor position is negative, so a child that never started cannot pass for one that found
    // the cursor at column 0.
    int cursorColumn = -1, cursorRow = -1;
};

// runChild is a plain function pointer and can carry no state, so fakeChild reports through
// childStart and takes its return value from childResult. Both outlive a single test and must be
// set again before each use.
ChildStart childStart;
// A negative value stands for a start that failed with that errno, such as -ENOENT; zero or more
// is the exit code of a child that ran.
int childResult = 0;

// A child that records what it was handed and then scribbles over the whole screen.
int fakeChild(const char* path, char* const* environment) {
    childStart.path = path;
    childStart.environment.clear();
    // The environment is an array of pointers ended by a null one; a null array is recorded as an
    // empty environment.
    for (char* const* e = environment; e && *e; ++e) childStart.environment.push_back(*e);
    childStart.screen = screenText();
    childStart.cornerAttr = attrAt(1, 1);
    // The banner is 20 characters centred on 80 columns, so its first letter stands in column 31
    // of row 2.
    childStart.bannerAttr = attrAt(31, 2);
    childStart.cursorVisible = textDisplay.cursorVisible;
    childStart.cursorColumn = textDisplay.cursorColumn;
    childStart.cursorRow = textDisplay.cursorRow;
    // Each cell is two bytes, the character and then its attribute. Overwriting all of them means
    // a shell that forgot to restore the screen cannot go unnoticed.
    for (int i = 0; i < TextColumns * TextRows; ++i) {
        textDisplay.cells[2 * i] = 'X';
        textDisplay.cells[2 * i + 1] = 0x4F;
    }
    return childResult;
}

// Runs fn on the headless front-end with the script queued and children run by fakeChild.
template <class Fn>
void runWithFakeChild(const std::string& script, Fn fn) {
    // Static, because useFrontend is given its address. It is copied anew from the headless
    // front-end on every run, so everything but runChild behaves as there.
    static Frontend fake;
    useScript(script);
    fake = *headlessFrontend();
    fake.runChild = fakeChild;
    useFrontend(&fake);
    try {
        fn();
    } catch (...) {  // the harness turns the end of the program into an exception
        ADD_FAILURE() << "the program ended: the script was used up while it waited";
    }
    // Reached after an exception too, since the handler swallows it; otherwise the fake would stay
    // installed for the next test.
    useFrontend(nullptr);
}

// Sets (or, for nullopt, unsets) an environment variable for one scope.
struct EnvironmentSetting {
    std::string name;
    std::optional<std::string> previous;

    EnvironmentSetting(const std::string& n, const std::optional<std::string>& value) : name(n) {
        // The old value is copied into a string first, because setenv may invalidate the pointer
        // that getenv returned. A variable that was unset leaves previous empty, which the
        // destructor tells apart from one set to an empty string.
        if (const char* p = std::getenv(n.c_str())) previous = p;
        if (value) setenv(n.c_str(), value->c_str(), 1);
        else unsetenv(n.c_str());
    }
    // Settings of the same variable may be nested: the inner one is destroyed first and puts back
    // the value of the outer one.
    ~EnvironmentSetting() {
        if (previous) setenv(name.c_str(), previous->c_str(), 1);
        else unsetenv(name.c_str());
    }
};



class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetMachine();
        optionsMenu.current = 2;
        showDesktopWithBothMenus(session, rootMenu, optionsMenu);
        // Clears what an earlier test recorded, so that the expectations can be met only by a
        // child started in this one.
        childStart = ChildStart{};
        childResult = 0;
    }
    ScratchDirectory dir;
    // A member, so it is in force before SetUp and until the fixture goes. This path is one for
    // which nothing is added to the child's environment.
    EnvironmentSetting comspec{"COMSPEC", "/opt/tav-test/command"};
    Session session;
    Menu rootMenu = RootMenu, optionsMenu = OptionsMenu;
};

TEST_F(ShellTest, HandsOverABlankScreenWithItsBannerAndRestoresEverything) {
    // The whole cell array is compared here, the bottom row included, unlike in the tests that use
    // rowsAbove25.
    std::vector<uint8_t> before(textDisplay.cells, textDisplay.cells + sizeof textDisplay.cells);
    runWithFakeChild("", [] { runShell(); });
    std::string blank(80, ' ');
    // Row 1 is blank, row 2 is 30 spaces, 20 characters of banner and 30 spaces, and rows 3 to 25
    // are blank: 25 rows of 80 columns.
    EXPECT_EQ(childStart.screen, blank + "\n" + std::string(30, ' ') + "Type EXIT for TAVing" + std::string(30, ' ') +
                                     "\n" + [&] {
                                         std::string rest;
                                         for (int y = 3; y <= 25; ++y) rest += blank + "\n";
                                         return rest;
                                     }());
    EXPECT_EQ(childStart.cornerAttr, 0x07);
    EXPECT_EQ(childStart.bannerAttr, DefaultColorScheme.light());
    EXPECT_TRUE(childStart.cursorVisible);
    // The cursor column counts from 0, whereas attrAt counts columns from 1.
    EXPECT_EQ(childStart.cursorColumn, 0);
    EXPECT_EQ(childStart.cursorRow, 3);
    // The child scribbled over every cell; the screen is back as it was, menus included.
    EXPECT_EQ(std::vector<uint8_t>(textDisplay.cells, textDisplay.cells + sizeof textDisplay.cells), before);
    EXPECT_FALSE(textDisplay.cursorVisible);
}

TEST_F(ShellTest, RunsComspecElseShellElseBinSh) {
    struct Case {
        std::optional<std::string> comspec, shell;
        const char* expected;
    };
    // The third case shows that an empty COMSPEC counts as unset; the last one leaves neither
    // variable, so the fixed path is used.
    const Case cases[] = {
        {"/opt/a/command", "/opt/a/login", "/opt/a/command"},
        {std::nullopt, "/opt/a/login", "/opt/a/login"},
        {"", "/opt/a/login", "/opt/a/login"},
        {std::nullopt, std::nullopt, "/bin/sh"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EnvironmentSetting comspecNow("COMSPEC", c.comspec), shellNow("SHELL", c.shell);
        runWithFakeChild("", [] { runShell(); });
        EXPECT_EQ(childStart.path, c.expected);
    }
}

TEST_F(ShellTest, TheShellIsStartedSoThatItKnowsExitAndItsFilesGoAfterwards) {
    struct Case {
        const char* comspec;
        std::string added;  // the start of the entry the child finds added to our environment
        bool file;          // a start-up file of ours, gone once the shell has ended
    };
    // Bash imports functions from variables named BASH_FUNC_name%%, so no file is needed; dash
    // reads the file named by ENV when it starts interactively. For another interpreter nothing is
    // added.
    const Case cases[] = {
        {"/bin/bash", "BASH_FUNC_EXIT%%=() {", false},
        {"/bin/dash", "ENV=/", true},
        {"/opt/tav-test/command", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.comspec);
        EnvironmentSetting comspecNow("COMSPEC", c.comspec);
        runWithFakeChild("", [] { runShell(); });
        // Our own environment is read after the run, so an entry that leaked into this process
        // would not count as added for the child.
        std::vector<std::string> ours = environmentStrings(), added;
        for (const std::string& entry : childStart.environment)
            if (std::find(ours.begin(), ours.end(), entry) == ours.end()) added.push_back(entry);
        if (c.added.empty()) {
            EXPECT_EQ(childStart.environment, ours);
            continue;
        }
        ASSERT_EQ(added.size(), 1u);
        EXPECT_EQ(added[0].rfind(c.added, 0), 0u) << added[0];
        if (c.file) {
            // Dropping the four characters of "ENV=" leaves the path of the start-up file.
            EXPECT_FALSE(std::filesystem::exists(added[0].substr(4))) << added[0];
        }
    }
}

TEST_F(ShellTest, OnlyLackOfMemoryIsReported) {
    struct Case {
        int result;
        bool message;
    };
    const Case cases[] = {{-ENOMEM, true}, {-ENOENT, false}, {-EACCES, false}, {0, false}, {7, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        // Run again for each case, so that the message box of one cannot affect the screen or
        // keyboard of the next.
        SetUp();
        std::vector<uint8_t> before = rowsAbove25();
        childResult = c.result;
        // Without a message the script is empty: a box that wrongly waited for a key would use it
        // up and fail the test.
        std::string script = c.message ? "wait\nscreen message.txt\nkey X\n" : "";
        runWithFakeChild(script, [] { runShell(); });
        EXPECT_EQ(rowsAbove25(), before);
        EXPECT_EQ(keyboard.count, 0);
        if (!c.message) continue;
        // The box stands over the restored screen and its key is taken.
        std::string shown = readFileBytes("message.txt");
        EXPECT_EQ(screenSpan(shown, 9, 20, 42), "█ Insufficient memory █") << shown;
        EXPECT_EQ(screenSpan(shown, 10, 20, 42), "█    press any key    █") << shown;
        EXPECT_NE(shown.find("╔══════ Options ══════╗"), std::string::npos);
    }
}

TEST(DosServices, ExecProgramGivesTheDosErrorOfAFailedStart) {
    resetMachine();
    struct Case {
        int childResult;
        int dosError;
    };
    // An exit code of 7 still gives 0, as the result tells only whether the child could be
    // started.
    const Case cases[] = {{-ENOMEM, InsufficientMemory}, {-ENOENT, FileNotFound}, {0, 0}, {7, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.childResult);
        childResult = c.childResult;
        // If the run ends in an exception this stays -1, which then fails the comparison as well.
        int error = -1;
        runWithFakeChild("", [&] { error = execProgram("/opt/tav-test/child"); });
        EXPECT_EQ(error, c.dosError);
    }
}

}  // namespace
