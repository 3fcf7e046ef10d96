#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# `tav render` as a user runs it: silent when its stderr is no terminal, the same bytes twice,
# a picture that `identify` reads at the mode's size, and SIGINT (Ctrl-C) or SIGTERM in the middle
# of a long render ending it with status 130, the frames so far kept and no picture, whole or
# partial, left behind.
#
# Usage: render_command.sh TAV_BINARY SYSTEM.json
set -u
tav=$(realpath "$1")
system=$(realpath "$2")
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir" || exit 1
fail() { echo "render_command: $*" >&2; exit 1; }

"$tav" render --from "$system" --steps 3000 -o a.png 2> said.txt || fail "render failed: $(cat said.txt)"
[ -s said.txt ] && fail "a render off a terminal said: $(cat said.txt)"
"$tav" render --from "$system" --steps 3000 -o b.png || fail "second render failed"
cmp -s a.png b.png || fail "two renders of the same system differ"
size=$(identify -format '%w %h' a.png) || fail "identify cannot read the picture"
[ "$size" = "800 600" ] || fail "the picture is $size, not 800 600"

for signal in INT TERM; do
    "$tav" render --from "$system" --steps 4000000000 --every 1000 --frames frames -o long.png 2> said.txt &
    pid=$!
    for _ in $(seq 100); do [ -e frames/frame000002.png ] && break; sleep 0.05; done
    kill -"$signal" "$pid"
    wait "$pid"
    status=$?
    [ "$status" = 130 ] || fail "SIG$signal: status $status, not 130"
    [ -e long.png ] || [ -e long.png.part ] && fail "SIG$signal: a picture was left behind"
    [ -e frames/frame000002.png ] || fail "SIG$signal: the frames written were not kept"
    grep -q "stopped before the last step" said.txt || fail "SIG$signal: it said: $(cat said.txt)"
    rm -rf frames
done
echo "render_command: ok"
