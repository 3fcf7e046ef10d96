// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/childprocess.h"

#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "pc/textdisplay.h"

extern char** environ;

namespace {

// Signals the front-ends catch or ignore; a child finds them at their defaults.
constexpr int ResetSignals[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGPIPE, SIGCHLD, SIGWINCH,
                                SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// The environment given, with TERM for the terminal the child runs in.
std::vector<std::string> pseudoTerminalEnvironment(char* const* environment) {
    std::vector<std::string> env;
    // An inherited COLUMNS or LINES could override the pseudo-terminal's real size in the child.
    for (char* const* e = environment; *e; ++e)
        if (std::strncmp(*e, "TERM=", 5) != 0 && std::strncmp(*e, "COLUMNS=", 8) != 0 && std::strncmp(*e, "LINES=", 6) != 0)
            env.push_back(*e);
    env.push_back("TERM=xterm-256color");
    return env;
}

// In the child, after the fork: only async-signal-safe calls. Reports errno on the pipe if
// the program does not start.
[[noreturn]] void execInChild(const char* path, ChildFiles files, char* const* envp, int reportFd) {
    // Exec resets caught signals by itself but leaves ignored ones ignored, so they are set to
    // default here.
    for (int sig : ResetSignals) signal(sig, SIG_DFL);
    if (files == ChildFiles::NullDevice) {
        int in = open("/dev/null", O_RDONLY), out = open("/dev/null", O_WRONLY);
        if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(out, 2) < 0) {
            int err = errno;
            ssize_t ignored = write(reportFd, &err, sizeof err);
            (void)ignored;
            _exit(127);
        }
        // If a standard descriptor was closed beforehand, open may have returned 0 to 2, and
        // closing that would undo the dup2.
        if (in > 2) close(in);
        if (out > 2) close(out);
    }
    char* argv[] = {const_cast<char*>(path), nullptr};
    execve(path, argv, envp);
    int err = errno;
    ssize_t ignored = write(reportFd, &err, sizeof err);
    (void)ignored;
    _exit(127);
}

}  // namespace

pid_t startChildProgram(const char* path, ChildFiles files, char* const* environment, int* master) {
    if (!environment) environment = environ;
    std::vector<std::string> env;
    std::vector<char*> envp;
    if (files == ChildFiles::PseudoTerminal) {
        env = pseudoTerminalEnvironment(environment);
        // These pointers lead into env's strings, so env must stay unchanged until the exec. Both
        // vectors are built before the fork because allocating in the child is not
        // async-signal-safe.
        for (std::string& s : env) envp.push_back(s.data());
        envp.push_back(nullptr);
    }
    char* const* childEnv = files == ChildFiles::PseudoTerminal ? envp.data() : environment;

    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return -errno;
    pid_t pid;
    if (files == ChildFiles::PseudoTerminal) {
        winsize size{TextRows, TextColumns, 0, 0};
        // forkpty makes the new terminal the child's standard files, so execInChild has nothing to
        // redirect. It stores the master descriptor through the pointer, which therefore must not
        // be null here.
        pid = forkpty(master, nullptr, nullptr, &size);
    } else {
        pid = fork();
    }
    if (pid == 0) {
        close(report[0]);
        execInChild(path, files, childEnv, report[1]);
    }
    // Saved now because the close calls below may overwrite errno.
    int forkError = errno;
    // While the parent held this end open, the read below would never see end of file.
    close(report[1]);
    if (pid < 0) {
        close(report[0]);
        return -forkError;
    }
    int err = 0;
    ssize_t got;
    do got = read(report[0], &err, sizeof err);
    while (got < 0 && errno == EINTR);
    close(report[0]);
    // A whole int means failure; the child is reaped here because the caller gets no pid to wait
    // for.
    if (got == ssize_t(sizeof err)) {  // it never started
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        if (files == ChildFiles::PseudoTerminal) close(*master);
        return -err;
    }
    return pid;
}

int waitChildProgram(pid_t pid) {
    int wstatus = 0;
    while (waitpid(pid, &wstatus, 0) < 0)
        if (errno != EINTR) return -errno;
    return childExitStatus(wstatus);
}

// An exit with 3 gives 3; a death by SIGKILL (9) gives 137.
int childExitStatus(int wstatus) { return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus); }
