// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/outputs.h"

#include <cerrno>
#include <cstring>

#include "archive/archivefile.h"
#include "model/records.h"
#include "model/visibletext.h"
#include "pc/dirlock.h"

namespace {

constexpr const char* ForceHint = " (--force writes it all the same)";

// The file at path is kept, and so is the link at path when it is one.
void keep(OutputRules& rules, const std::string& path, const std::string& what) {
    // Following the path first records the file a link leads to, and the second pass records the
    // link itself. For a plain file both passes find the same file, so it is listed twice. A
    // dangling link can still be kept by the second pass.
    for (bool follow : {true, false}) {
        os::FileInfo info;
        if (!path.empty() && os::statPath(path, info, follow) && info.kind != os::FileKind::Missing)
            rules.kept.push_back({info, what});
    }
}

}  // namespace

OutputRules outputRulesFor(const std::vector<std::string>& inputs, bool force) {
    OutputRules rules;
    rules.force = force;
    keep(rules, SettingsFileName, std::string("the settings file of T.A.V. here (") + SettingsFileName + ")");
    keep(rules, ArchiveFileName, std::string("the archive of T.A.V. here (") + ArchiveFileName + ")");
    keep(rules, DirectoryLockName, std::string("the lock file of T.A.V. here (") + DirectoryLockName + ")");
    // Inputs come after the program's own files, and mayReplace stops at the first match: an input
    // that is also the archive is reported as the archive.
    for (const std::string& input : inputs) keep(rules, input, "the input of this command (" + visibleText(input) + ")");
    return rules;
}

bool mayReplace(const OutputRules& rules, const std::string& path, std::string& error) {
    if (rules.force) return true;
    // The name itself is replaced (a link there too, not the file it leads to).
    os::FileInfo info;
    // Because the link is not followed, an output name that merely links to an input may be
    // replaced, while a hard link to that input is the same file and is refused.
    if (!os::statPath(path, info, false) || info.kind == os::FileKind::Missing) return true;
    for (const KeptFile& k : rules.kept)
        if (os::sameFile(k.file, info)) {
            error = visibleText(path) + " is " + k.what + "; it is not replaced" + ForceHint;
            return false;
        }
    return true;
}

bool beginOutput(const OutputRules& rules, Replacement& r, const std::string& path, std::string& error) {
    if (!mayReplace(rules, path, error)) return false;
    if (beginReplacement(r, path, rules.force ? OtherNames::Part : OtherNames::Refuse, error)) return true;
    os::FileInfo info;
    // The hint is added only where several names share a regular file, the case in which force
    // changes what beginReplacement is asked to do.
    if (os::statPath(path, info, false) && info.links > 1 && info.kind == os::FileKind::Regular) error += ForceHint;
    return false;
}

bool writeOutputFile(const OutputRules& rules, const std::string& path, const std::string& bytes, std::string& error) {
    Replacement r;
    if (!beginOutput(rules, r, path, error)) return false;
    if (!os::writeAll(r.fd, bytes.data(), bytes.size())) {
        // The message is made before dropReplacement, whose own calls could change errno.
        error = visibleText(path) + ": " + std::strerror(errno);
        dropReplacement(r);
        return false;
    }
    return finishReplacement(r, error);
}
