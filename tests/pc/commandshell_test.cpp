// SPDX-License-Identifier: GPL-3.0-or-later
// The command interpreters taught the word EXIT: the real bash, dash and zsh, run interactively on
// a pseudo-terminal with the environment prepared for them, end on EXIT with its status and still
// read the user's own start-up files, which stay untouched; the scratch files go afterwards.
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "host/childprocess.h"
#include "pc/commandshell.h"
#include "pc/dosservices.h"
#include "tests/harness.h"

namespace {

struct ShellRun {
    int status = -1;
    std::string output;
};

// Starts the shell at path interactively on a pseudo-terminal in environment, types the
// input and collects what it shows until it ends (at most ten seconds).
ShellRun runInteractively(const std::string& path, const std::vector<std::string>& environment,
                          const std::string& input) {
    std::vector<char*> envp;
    for (const std::string& s : environment) envp.push_back(const_cast<char*>(s.c_str()));
    envp.push_back(nullptr);
    int master = -1;
    ShellRun run;
    pid_t pid = startChildProgram(path.c_str(), ChildFiles::PseudoTerminal, envp.data(), &master);
    if (pid < 0) return run;
    if (write(master, input.data(), input.size()) != ssize_t(input.size())) ADD_FAILURE() << "typing failed";
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < until) {
        pollfd p{master, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) continue;
        char buffer[4096];
        ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0) break;  // EIO: the shell and everything on its terminal have ended
        run.output.append(buffer, size_t(n));
    }
    close(master);
    run.status = waitChildProgram(pid);
    return run;
}

// Our environment without the variables the shells take their start-up files from, with
// HOME (and TMPDIR) in the scratch directory, plus the settings given.
std::vector<std::string> testEnvironment(const std::vector<std::string>& settings) {
    std::vector<std::string> env;
    for (const std::string& entry : environmentStrings()) {
        std::string name = entry.substr(0, entry.find('='));
        if (name != "HOME" && name != "ENV" && name != "ZDOTDIR" && name != "TMPDIR" && name != "BASH_ENV" &&
            name.rfind("BASH_FUNC_", 0) != 0)
            env.push_back(entry);
    }
    std::string here = std::filesystem::current_path().string();
    env.push_back("HOME=" + here);
    env.push_back("TMPDIR=" + here + "/tmp");
    for (const std::string& s : settings) env.push_back(s);
    return env;
}

std::vector<std::string> scratchDirectoriesIn(const std::string& dir) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) found.push_back(entry.path().string());
    return found;
}

TEST(CommandShell, KnowsTheShellsByTheFileTheirPathResolvesTo) {
    ScratchDirectory dir;
    std::filesystem::create_symlink("/bin/bash", "sh-linked-to-bash");
    struct Case {
        std::string path;
        ShellKind kind;
    };
    const Case cases[] = {
        {"/bin/bash", ShellKind::Bash},
        {"/bin/dash", ShellKind::Dash},
        {std::filesystem::current_path().string() + "/sh-linked-to-bash", ShellKind::Bash},
        {"/opt/nowhere/zsh", ShellKind::Zsh},
        {"/opt/nowhere/fish", ShellKind::Other},
        {"/bin/true", ShellKind::Other},
        {"", ShellKind::Other},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(shellKindOf(c.path), c.kind);
    }
    EXPECT_EQ(shellKindOf("/bin/sh"), shellKindOf(std::filesystem::canonical("/bin/sh").string()));
}

// Each shell, with and without a start-up setting of the user's: the typed line ends the shell
// with the status EXIT gives only when the user's files were read (they set the numbers) and
// ENV or ZDOTDIR is the user's again.
TEST(CommandShell, EachShellEndsOnExitAndStillReadsTheUsersFiles) {
    struct Case {
        const char* what;
        const char* shell;
        std::vector<std::string> settings;                          // NAME=value, HOME-relative paths as ~/
        std::vector<std::pair<std::string, std::string>> files;     // the user's start-up files
        std::string typed;
        int status;
    };
    const Case cases[] = {
        {"bash", "/bin/bash", {}, {{".bashrc", "A=5\n"}}, "EXIT $A\n", 5},
        {"bash, the word with no status after a failing command", "/bin/bash", {}, {},
         "false\nEXIT\nexit 3\n", 1},
        {"dash without ENV", "/bin/dash", {}, {}, "[ -z \"${ENV+x}\" ] && EXIT 6\nexit 3\n", 6},
        {"dash with the user's ENV", "/bin/dash", {"ENV=~/.shrc"}, {{".shrc", "A=4\n"}},
         "[ \"$ENV\" = ~/.shrc ] && EXIT $A\nexit 3\n", 4},
        {"dash with an ENV that is shell code as a file name", "/bin/dash", {"ENV=~/it's $(touch ran)"},
         {{"it's $(touch ran)", "A=8\n"}}, "[ ! -e ran ] && EXIT $A\nexit 3\n", 8},
        {"zsh without ZDOTDIR", "/usr/bin/zsh", {}, {{".zshenv", "A=2\n"}, {".zshrc", "B=3\n"}},
         "[[ -z ${ZDOTDIR+x} ]] && EXIT $((A + B))\nexit 3\n", 5},
        {"zsh with the user's ZDOTDIR", "/usr/bin/zsh", {"ZDOTDIR=~/dots"},
         {{"dots/.zshenv", "A=4\n"}, {"dots/.zshrc", "B=5\n"}, {".zshrc", "B=50\n"}},
         "[[ $ZDOTDIR = ~/dots ]] && EXIT $((A + B))\nexit 3\n", 9},
        {"lower-case exit still works", "/usr/bin/zsh", {}, {}, "exit 4\n", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!std::filesystem::exists(c.shell)) {
            ADD_FAILURE() << c.shell << " is not installed";
            continue;
        }
        ScratchDirectory dir;
        const std::string home = std::filesystem::current_path().string();
        std::filesystem::create_directories("tmp");
        std::filesystem::create_directories("dots");
        // Every start-up file that any shell could read is there, so that none asks to make one.
        for (const char* name : {".zshenv", ".zshrc", "dots/.zshenv", "dots/.zshrc", ".bashrc"})
            writeFileBytes(name, "");
        for (const auto& [name, text] : c.files) writeFileBytes(name, text);
        std::vector<std::string> settings;
        for (std::string s : c.settings) {
            size_t tilde = s.find("=~/");
            if (tilde != std::string::npos) s.replace(tilde + 1, 1, home);
            settings.push_back(s);
        }
        std::vector<std::pair<std::string, std::string>> before;
        for (const auto& entry : std::filesystem::recursive_directory_iterator("."))
            if (entry.is_regular_file()) before.emplace_back(entry.path().string(), readFileBytes(entry.path()));

        ShellStart start = prepareShellStart(c.shell, testEnvironment(settings));
        ShellRun run = runInteractively(c.shell, start.environment, c.typed);
        EXPECT_EQ(run.status, c.status) << run.output;
        finishShellStart(start);
        EXPECT_TRUE(scratchDirectoriesIn(home + "/tmp").empty()) << "the scratch directory is left";
        for (const auto& [name, text] : before) EXPECT_EQ(readFileBytes(name), text) << name;
    }
}

TEST(CommandShell, OnlyTheKnownShellsGetAnythingAndTheScratchPlaceIsPlain) {
    ScratchDirectory dir;
    const std::string here = std::filesystem::current_path().string();
    std::filesystem::create_directories("plain");
    std::filesystem::create_directories("with $(x)");
    const std::vector<std::string> env = {"PATH=/usr/bin:/bin", "ENV=/etc/user-shrc"};
    // Any other program starts with the environment as it was and nothing written.
    ShellStart other = prepareShellStart("/bin/true", env);
    EXPECT_EQ(other.environment, env);
    EXPECT_EQ(other.scratchDirectory, "");
    // bash needs no file: one exported function, and ENV stays as it was.
    ShellStart bash = prepareShellStart("/bin/bash", env);
    EXPECT_EQ(bash.scratchDirectory, "");
    EXPECT_EQ(bash.environment,
              (std::vector<std::string>{"PATH=/usr/bin:/bin", "ENV=/etc/user-shrc", "BASH_FUNC_EXIT%%=() {  exit \"$@\"; }"}));

    struct Case {
        std::string tmpdir;
        std::string under;
    };
    const Case cases[] = {
        {here + "/plain", here + "/plain/tav-shell-"},
        {here + "/plain/", here + "/plain/tav-shell-"},
        {here + "/with $(x)", "/tmp/tav-shell-"},
        {"relative", "/tmp/tav-shell-"},
        {"", "/tmp/tav-shell-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tmpdir);
        std::vector<std::string> withTmp = env;
        withTmp.push_back("TMPDIR=" + c.tmpdir);
        ShellStart dash = prepareShellStart("/bin/dash", withTmp);
        EXPECT_EQ(dash.scratchDirectory.rfind(c.under, 0), 0u) << dash.scratchDirectory;
        EXPECT_EQ(dash.environment.back(), "ENV=" + dash.scratchDirectory + "/env");
        EXPECT_EQ(std::filesystem::status(dash.scratchDirectory).permissions() & std::filesystem::perms::all,
                  std::filesystem::perms::owner_all);
        std::string kept = dash.scratchDirectory;
        finishShellStart(dash);
        EXPECT_FALSE(std::filesystem::exists(kept));
    }
}

}  // namespace
