// The Options menu: colours, a temporary command interpreter, the About box.
#pragma once

#include "model/session.h"

// Opens the Options menu over the root menu and runs its choices until Esc or "Exit", then
// closes it; the screen under it is as before.
void runOptionsMenu(Session& session);
