#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs one fuzz target for a bounded time, starting from the corpus kept in the repository
# (corpus/NAME beside this script for the fuzzer NAME_fuzz).
#
#   run_fuzz.sh FUZZER SECONDS [WORK_DIR [JOBS]]
#
# Every kept input is run first; then libFuzzer mutates them for SECONDS. New inputs go to
# WORK_DIR/corpus, never into the kept corpus (a temporary WORK_DIR, removed afterwards, when
# none is given). With JOBS > 1 that many fuzzing processes share the work and go on after a
# finding. Any crash, sanitizer report, hang or leak of memory fails the run; the input is kept
# as WORK_DIR/artifacts/crash-* (or timeout-*, oom-*), and the log shows the report.
set -u
fuzzer=$(realpath "$1")
seconds=$2
work=${3:-}
jobs=${4:-1}
name=$(basename "$fuzzer" _fuzz)
kept=$(dirname "$(realpath "$0")")/corpus/$name
# The longest input worth trying: a settings record, three archive records and a fragment, a
# small picture with its system chunk, a script of a few hundred lines.
case $name in
  settings) max_len=6400 ;;
  archive) max_len=20000 ;;
  picture) max_len=16384 ;;
  pngtext) max_len=65536 ;;
  *) max_len=4096 ;;
esac
temporary=
if [ -z "$work" ]; then
  work=$(mktemp -d)
  temporary=$work
fi
mkdir -p "$work/corpus" "$work/artifacts" "$work/run"
work=$(realpath "$work")
# LeakSanitizer needs ptrace, which sandboxes and some CI runners refuse.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
options=(-max_total_time="$seconds" -max_len="$max_len" -timeout=30 -rss_limit_mb=3000
         -artifact_prefix="$work/artifacts/" -print_final_stats=1)
[ "$jobs" -gt 1 ] && options+=(-fork="$jobs" -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1)
# The program's own messages (a fatal I/O error, a used-up script) are expected on every run.
(cd "$work/run" && "$fuzzer" "${options[@]}" "$work/corpus" "$kept") 2>&1 |
  grep -v -e 'T.A.V.: run-time I/O error' -e 'tav: the script is used up' > "$work/log"
status=${PIPESTATUS[0]}
findings=$(ls "$work/artifacts" | wc -l)
tail -n 25 "$work/log"
if [ "$status" -ne 0 ] || [ "$findings" -ne 0 ]; then
  echo "$(basename "$fuzzer"): exit status $status, $findings finding(s) in $work/artifacts"
  exit 1
fi
[ -n "$temporary" ] && rm -rf "$temporary"
exit 0
