// SPDX-License-Identifier: GPL-3.0-or-later
// Starts a worker thread with every signal blocked, so that signals reach the main thread, whose
// handlers give the screen or the terminal back.
#pragma once

#include <signal.h>

#include <thread>
#include <utility>

template <class Work>
std::thread startWorkerThread(Work&& work) {
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &old);
    std::thread thread(std::forward<Work>(work));
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    return thread;
}
