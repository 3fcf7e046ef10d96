#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# End-to-end scripts: each folder here is one run of the real program, headless.
#
#   NAME/script      the headless script (run in a fresh scratch directory)
#   NAME/args        optional: more options for tav, on one line (e.g. --mono --no-mouse)
#   NAME/setup.sh    optional: run first in the scratch directory (to lay down files)
#   NAME/env         optional: VAR=value lines added to the program's environment
#   NAME/status      optional: the expected exit status (default 3: script used up)
#   NAME/expected/   every file in it must equal the file of the same name left in the
#                    scratch directory (screens, attributes, data files)
#   NAME/check.sh    optional: run last in the scratch directory; must exit 0
#
# Usage: run.sh TAV_BINARY E2E_DIRECTORY [NAME...]
set -u
tav=$(realpath "$1")
here=$(realpath "$2")
shift 2
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for d in "$here"/*/; do [ -f "$d/script" ] && names+=("$(basename "$d")"); done
fi

passed=0
failed=0
for name in "${names[@]}"; do
  case_dir="$here/$name"
  scratch=$(mktemp -d)
  ok=1
  (cd "$scratch" && { [ ! -f "$case_dir/setup.sh" ] || bash "$case_dir/setup.sh"; }) || ok=0
  args=()
  [ -f "$case_dir/args" ] && read -r -a args < "$case_dir/args"
  envs=()
  [ -f "$case_dir/env" ] && mapfile -t envs < "$case_dir/env"
  (cd "$scratch" && timeout 60 env "${envs[@]}" "$tav" --headless --script "$case_dir/script" "${args[@]}" \
      >"$scratch/.stdout" 2>"$scratch/.stderr" </dev/null)
  status=$?
  want=3
  [ -f "$case_dir/status" ] && want=$(cat "$case_dir/status")
  if [ "$status" != "$want" ]; then
    echo "$name: exit status $status, expected $want"; sed 's/^/  stderr: /' "$scratch/.stderr"; ok=0
  fi
  if [ -d "$case_dir/expected" ]; then
    for f in "$case_dir"/expected/*; do
      out="$scratch/$(basename "$f")"
      if ! cmp -s "$f" "$out"; then
        echo "$name: $(basename "$f") differs"
        if [ -f "$out" ]; then diff "$f" "$out" | head -20 | sed 's/^/  /'; else echo "  (not written)"; fi
        ok=0
      fi
    done
  fi
  if [ -f "$case_dir/check.sh" ]; then
    (cd "$scratch" && bash "$case_dir/check.sh") || { echo "$name: check.sh failed"; ok=0; }
  fi
  if [ $ok = 1 ]; then passed=$((passed + 1)); echo "ok $name"; else failed=$((failed + 1)); echo "FAILED $name (scratch kept in $scratch)"; fi
  [ $ok = 1 ] && rm -rf "$scratch"
done
echo "$passed passed, $failed failed"
[ $failed = 0 ]
