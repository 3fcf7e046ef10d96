// SPDX-License-Identifier: GPL-3.0-or-later
#include "pc/speaker.h"

#include "pc/frontend.h"

// Passes sounds to the active front-end; one without the matching function stays silent.
void soundTone(int frequencyHz, int durationMs) {
    if (activeFrontend().tone) activeFrontend().tone(frequencyHz, durationMs);
}

void soundBell() {
    if (activeFrontend().bell) activeFrontend().bell();
}
