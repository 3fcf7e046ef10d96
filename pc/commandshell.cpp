// SPDX-License-Identifier: GPL-3.0-or-later
#include "pc/commandshell.h"

#include <filesystem>
#include <optional>

#include "pc/os.h"

namespace {

// bash imports a function from an environment entry of this form (the form since 4.3).
const char* const BashExitName = "BASH_FUNC_EXIT%%";
const char* const BashExitBody = "() {  exit \"$@\"; }";

// The start-up files' names in the scratch directory.
const char* const DashFileName = "env";
const char* const ZshFileName = ".zshenv";

// The value of NAME in env; nullopt when it is not there.
std::optional<std::string> valueOf(const std::vector<std::string>& env, const std::string& name) {
    for (const std::string& entry : env)
        if (entry.size() > name.size() && entry.compare(0, name.size(), name) == 0 && entry[name.size()] == '=')
            return entry.substr(name.size() + 1);
    return std::nullopt;
}

// env with NAME set to value, in the place of any earlier NAME.
std::vector<std::string> withValue(const std::vector<std::string>& env, const std::string& name,
                                   const std::string& value) {
    std::vector<std::string> result;
    for (const std::string& entry : env)
        if (entry.compare(0, name.size() + 1, name + "=") != 0) result.push_back(entry);
    result.push_back(name + "=" + value);
    return result;
}

// text as one word of shell input: in single quotes, a quote inside as '\''.
std::string shellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// A path that no shell expands or splits: only letters, digits and / . _ -.
bool isPlainPath(const std::string& path) {
    if (path.empty() || path[0] != '/') return false;
    for (char c : path)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' || c == '.' ||
              c == '_' || c == '-'))
            return false;
    return true;
}

// A new private directory for the start-up file; "" when none can be made.
std::string makeScratchDirectory(const std::vector<std::string>& env) {
    std::string base = valueOf(env, "TMPDIR").value_or("");
    if (!isPlainPath(base)) base = "/tmp";
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    std::string pattern = base + "/tav-shell-XXXXXX";
    if (!os::makeUniqueDirectory(pattern)) return "";
    return pattern;
}

// Writes text into a file that must not exist yet; false when it cannot.
bool writeNewFile(const std::string& path, const std::string& text) {
    int fd = os::openFile(path, os::WriteOnly | os::Create | os::Exclusive | os::NoFollow, 0600);
    if (fd < 0) return false;
    bool written = os::writeAll(fd, text.data(), text.size());
    return os::closeFile(fd) && written;
}

const char* const StartFileHeading =
    "# Written by T.A.V. for the one shell it started, and removed when that shell ends:\n"
    "# EXIT ends the shell as exit does.\n"
    "EXIT() { exit \"$@\"; }\n";

// dash reads the file ENV names; ours gives ENV back and reads the user's file, if any.
std::string dashStartFile(const std::optional<std::string>& userEnv) {
    std::string text = StartFileHeading;
    if (!userEnv) return text + "unset ENV\n";
    return text + "ENV=" + shellQuoted(*userEnv) + "\nexport ENV\n" +
           "if [ -n \"$ENV\" ] && [ -r \"$ENV\" ]; then . \"$ENV\"; fi\n";
}

// zsh reads $ZDOTDIR/.zshenv, then .zshrc from ZDOTDIR as it stands then: ours gives ZDOTDIR
// back and reads the user's .zshenv, so the rest of the user's files follow as usual.
std::string zshStartFile(const std::optional<std::string>& userZdotdir) {
    std::string text = StartFileHeading;
    text += userZdotdir ? "ZDOTDIR=" + shellQuoted(*userZdotdir) + "\n" : std::string("unset ZDOTDIR\n");
    return text + "if [[ -r \"${ZDOTDIR:-$HOME}/.zshenv\" ]]; then source \"${ZDOTDIR:-$HOME}/.zshenv\"; fi\n";
}

}  // namespace

ShellKind shellKindOf(const std::string& path) {
    std::string name;
    if (!os::resolvePath(path, name)) name = path;
    name = std::filesystem::path(name).filename().string();
    if (name == "bash") return ShellKind::Bash;
    if (name == "dash") return ShellKind::Dash;
    if (name == "zsh") return ShellKind::Zsh;
    return ShellKind::Other;
}

ShellStart prepareShellStart(const std::string& path, const std::vector<std::string>& environment) {
    ShellStart start{environment, ""};
    ShellKind kind = shellKindOf(path);
    if (kind == ShellKind::Other) return start;
    if (kind == ShellKind::Bash) {
        start.environment = withValue(environment, BashExitName, BashExitBody);
        return start;
    }
    std::string dir = makeScratchDirectory(environment);
    if (dir.empty()) return start;
    const char* variable = kind == ShellKind::Dash ? "ENV" : "ZDOTDIR";
    std::optional<std::string> userValue = valueOf(environment, variable);
    std::string file = dir + "/" + (kind == ShellKind::Dash ? DashFileName : ZshFileName);
    std::string text = kind == ShellKind::Dash ? dashStartFile(userValue) : zshStartFile(userValue);
    if (!writeNewFile(file, text)) {
        ShellStart failed{environment, dir};
        finishShellStart(failed);
        return start;
    }
    start.scratchDirectory = dir;
    start.environment = withValue(environment, variable, kind == ShellKind::Dash ? file : dir);
    return start;
}

void finishShellStart(ShellStart& start) {
    if (start.scratchDirectory.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(start.scratchDirectory, ignored);
    start.scratchDirectory.clear();
}
