#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# check_includes.sh itself: a tree whose includes run downwards passes; an upward include, one
# between two folders of a floor, a subsystem or a batch command that includes a front-end, a
# front-end that includes another, the shared part that includes a front-end and a folder
# without a floor each fail it.
set -u
checker=$(dirname "$0")/check_includes.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# tree NAME: a small house whose files include downwards only.
tree() {
    rm -rf "$work/$1"
    mkdir -p "$work/$1/numeric" "$work/$1/model" "$work/$1/pc" "$work/$1/tui" "$work/$1/draw" "$work/$1/app"
    printf '#include <cstdint>\n' > "$work/$1/numeric/real80.h"
    printf '#include "numeric/real80.h"\n' > "$work/$1/model/model.h"
    printf '#include "numeric/real80.h"\n' > "$work/$1/pc/mouse.h"
    printf '#include "pc/mouse.h"\n#include "model/model.h"\n' > "$work/$1/tui/input.cpp"
    printf '#include "tui/input.h"\n#include "draw/cursor.h"\n' > "$work/$1/draw/drawrun.cpp"
    printf '#include "draw/drawrun.h"\n' > "$work/$1/app/main.cpp"
}

expect() {  # expect STATUS NAME WHAT
    sh "$checker" "$work/$2" > "$work/out" 2>&1
    got=$?
    if [ "$got" -ne "$1" ]; then
        echo "FAILED: $3: status $got, wanted $1"; cat "$work/out"; failures=$((failures + 1))
    fi
}

tree good
expect 0 good "includes that run downwards"

tree upward
printf '#include "tui/menu.h"\n' >> "$work/upward/pc/mouse.h"
expect 1 upward "a device that includes the toolkit"

tree sideways
printf '#include "pc/mouse.h"\n' >> "$work/sideways/model/model.h"
expect 1 sideways "the data model and the devices, one floor, side by side"
tree sideways
printf '#include "archive/browser.h"\n' >> "$work/sideways/draw/drawrun.cpp"
mkdir -p "$work/sideways/archive"
printf '#include "draw/drawrun.h"\n' > "$work/sideways/archive/browser.cpp"
expect 1 sideways "two subsystems of one floor that include each other"

tree frontend
mkdir -p "$work/frontend/host"
printf '#include "pc/mouse.h"\n' > "$work/frontend/host/frontend_window.h"
printf '#include "host/frontend_window.h"\n' >> "$work/frontend/draw/drawrun.cpp"
expect 1 frontend "a subsystem that includes a front-end"
printf '#include "draw/drawrun.h"\n' > "$work/frontend/draw/drawrun.cpp"
printf '#include "host/frontend_window.h"\n' >> "$work/frontend/app/main.cpp"
expect 0 frontend "the start that chooses a front-end"

tree pictures
mkdir -p "$work/pictures/batch" "$work/pictures/host"
printf '#include "pc/mouse.h"\n' > "$work/pictures/host/snapshot.h"
printf '#include "host/snapshot.h"\n' > "$work/pictures/batch/render.cpp"
expect 1 pictures "a batch command that includes the front-ends' shared part"

tree frontends
mkdir -p "$work/frontends/host/window" "$work/frontends/host/terminal"
printf '#include "pc/mouse.h"\n' > "$work/frontends/host/pointer.h"
printf '#include "host/pointer.h"\n' > "$work/frontends/host/window/mouse.cpp"
printf '#include "host/pointer.h"\n' > "$work/frontends/host/terminal/input.cpp"
expect 0 frontends "front-ends that include what they share"
printf '#include "host/window/mouse.h"\n' >> "$work/frontends/host/terminal/input.cpp"
expect 1 frontends "a front-end that includes another"
printf '#include "host/pointer.h"\n' > "$work/frontends/host/terminal/input.cpp"
printf '#include "host/window/mouse.h"\n' >> "$work/frontends/host/pointer.h"
expect 1 frontends "the shared part that includes a front-end"
printf '#include "pc/mouse.h"\n' > "$work/frontends/host/pointer.h"
mkdir -p "$work/frontends/host/browser2"
printf '#include "host/pointer.h"\n' > "$work/frontends/host/browser2/a.cpp"
expect 1 frontends "a front-end folder the checker does not know"

tree unplaced
mkdir -p "$work/unplaced/extras"
printf '#include "model/model.h"\n' > "$work/unplaced/extras/a.cpp"
expect 1 unplaced "a folder without a floor"

tree posix
printf '#include <unistd.h>\n' >> "$work/posix/app/main.cpp"
expect 1 posix "a POSIX header outside the seam"
printf '#include "draw/drawrun.h"\n' > "$work/posix/app/main.cpp"
printf '#include <sys/stat.h>\n#include <fcntl.h>\n' > "$work/posix/pc/os_posix.cpp"
mkdir -p "$work/posix/host"
printf '#include <termios.h>\n' > "$work/posix/host/terminal.cpp"
expect 0 posix "POSIX headers in the seam and the front-ends"

[ $failures -eq 0 ] && echo "check_includes.sh: all cases as expected"
exit $failures
