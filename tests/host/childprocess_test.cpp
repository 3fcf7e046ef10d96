// SPDX-License-Identifier: GPL-3.0-or-later
// The headless front-end's child: no terminal, its output dropped, the path run itself without
// a shell, and a start that failed reported as -errno (the child-process start the three
// front-ends share).
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "host/headless/frontend.h"
#include "pc/frontend.h"
#include "tests/harness.h"

namespace {

// Runs the headless child with our own standard output and error caught in a file.
int runHeadlessChild(const std::string& path, std::string& printed) {
    fflush(stdout);
    fflush(stderr);
    int savedOut = dup(1), savedErr = dup(2);
    int caught = open("printed", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(caught, 1);
    dup2(caught, 2);
    int status = headlessFrontend()->runChild(path.c_str(), nullptr);
    dup2(savedOut, 1);
    dup2(savedErr, 2);
    close(savedOut);
    close(savedErr);
    close(caught);
    printed = readFileBytes("printed");
    return status;
}

void writeProgram(const std::string& path, const std::string& body, mode_t mode = 0755) {
    writeFileBytes(path, "#!/bin/sh\n" + body);
    chmod(path.c_str(), mode);
}

TEST(HeadlessChild, RunsWithNoTerminalAndReturnsItsStatus) {
    ScratchDirectory dir;
    writeProgram("child.sh",
                 "echo to-stdout; echo to-stderr >&2\n"
                 "if [ -t 0 ]; then echo terminal > mark; else echo none > mark; fi\n"
                 "cat >> mark\n"
                 "exit 7\n");
    std::string printed;
    EXPECT_EQ(runHeadlessChild(dir.path + "/child.sh", printed), 7);
    EXPECT_EQ(readFileBytes("mark"), "none\n") << "no terminal and nothing to read";
    EXPECT_EQ(printed, "") << "the child's output is dropped";
}

TEST(HeadlessChild, RunsThePathItselfWithoutAShell) {
    ScratchDirectory dir;
    // A name a shell would split into two commands.
    std::string name = dir.path + "/odd name; touch injected";
    writeProgram(name, "echo ran > mark\n");
    std::string printed;
    EXPECT_EQ(runHeadlessChild(name, printed), 0);
    EXPECT_EQ(readFileBytes("mark"), "ran\n");
    EXPECT_FALSE(fileExists("injected"));
}

TEST(HeadlessChild, ReportsAFailedStartAsMinusErrno) {
    ScratchDirectory dir;
    writeProgram("plain.txt", "exit 0\n", 0644);
    writeProgram("killed.sh", "kill -9 $$\n");
    struct Case {
        std::string path;
        int result;
    };
    const Case cases[] = {
        {dir.path + "/missing", -ENOENT},
        {dir.path + "/plain.txt", -EACCES},
        {dir.path + "/killed.sh", 128 + 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string printed;
        EXPECT_EQ(runHeadlessChild(c.path, printed), c.result);
    }
}

}  // namespace
