// SPDX-License-Identifier: GPL-3.0-or-later
// A child program (the shell of "DOS shell", an editor) in a terminal drawn in the window:
// libvterm on a pseudo-terminal (host/window/vterm.h), shown on the PC's text display.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "host/childprocess.h"
#include "host/window/vterm.h"
#include "host/window/window.h"

namespace window {

int runChild(const char* path, char* const* environment) {
    if (!win.open) return -ENXIO;
    int master = -1;
    pid_t pid = startChildProgram(path, ChildFiles::PseudoTerminal, environment, &master);
    if (pid < 0) return pid;
    if (win.captured) setCaptured(false);
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    ChildTerminal* child = openChildTerminal(master, bell);

    int wstatus = 0;
    bool ended = false, hungUp = false;
    // The program ends as soon as the child has: it is told to hang up, once.
    auto hangUp = [&] {
        win.quitPending = true;
        if (!hungUp) kill(pid, SIGHUP);
        hungUp = true;
    };
    while (!ended) {
        pollfd p{master, POLLIN, 0};
        poll(&p, 1, 10);
        readChildOutput(*child);
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT: hangUp(); break;
                case SDL_KEYDOWN:
                    trackModifiers(e.key, true);
                    if (hostKey(e.key)) win.textTaken = true;
                    else win.textTaken = childKeyDown(*child, e.key);
                    break;
                case SDL_KEYUP: trackModifiers(e.key, false); break;
                case SDL_TEXTINPUT:
                    if (!win.textTaken) childText(*child, e.text.text);
                    break;
                case SDL_WINDOWEVENT: windowEvent(e.window); break;
                default: break;
            }
        }
        if (hangupSignalled) hangUp();
        pid_t done = waitpid(pid, &wstatus, WNOHANG);
        if (done == pid) {
            ended = true;
            readChildOutput(*child);
        }
        showChildTerminal(*child);
        present();
    }
    closeChildTerminal(child);
    close(master);
    win.shownValid = false;
    return childExitStatus(wstatus);
}

}  // namespace window
