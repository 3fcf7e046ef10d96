// SPDX-License-Identifier: GPL-3.0-or-later
// The Options menu: colours, a temporary command interpreter, the About box.
#pragma once

#include "model/session.h"
#include "tui/menu.h"

// The Options menu as the program starts with it.
extern const Menu OptionsMenu;

// Opens optionsMenu over rootMenu and runs its choices until Esc or "Exit", then closes it; the
// screen under it is as before.
void runOptionsMenu(Session& session, Menu& rootMenu, Menu& optionsMenu);
