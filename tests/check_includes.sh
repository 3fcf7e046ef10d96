#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The house's floors: a file includes only files of its own folder and of folders on lower
# floors. So no include runs upward and no two folders include each other. A folder missing
# from the table fails too: a new folder gets its floor here. host/ is included only by app/,
# which chooses a front-end: the rest reach the front-ends through pc/. In host/ the front-ends
# (host/window, host/terminal, host/headless, host/web) include what they share (host/ itself) and never
# one another, and the shared part includes none of them. (The build links each folder and
# front-end with only the libraries below it, so a call that runs up fails to link as well;
# this check names the include.) The operating system is reached through pc/os.h: only its implementations
# (pc/os_*.cpp) and the front-ends (host/) include a POSIX header.
#
#   check_includes.sh SOURCE_DIR
set -u
cd "${1:-.}" || exit 2

floor() {
    case $1 in
        numeric) echo 0 ;;           # pure arithmetic, the real type: it includes nothing of ours
        model) echo 1 ;;             # the data model: reals, bodies, systems, records
        pc) echo 2 ;;                # the PC's devices, DOS services, the Frontend record, the tick
        formats) echo 2 ;;           # other programs' file formats: PNG, GIF, code page 437 text
        tui | host) echo 3 ;;        # the toolkit on the PC; the front-ends that show the PC
        draw | archive | options) echo 4 ;;  # the subsystems
        batch) echo 5 ;;             # the commands without a screen (render, import, export)
        app) echo 6 ;;               # start, the root loop, the parameter dialogs
        *) echo "" ;;
    esac
}

# The front-end a file of host/ belongs to: window, terminal, headless, web, or "" for the shared part.
frontendOf() {
    case $1 in
        host/*/*) rest=${1#host/}; echo "${rest%%/*}" ;;
        *) echo "" ;;
    esac
}

status=0
for file in $(find . -path ./build -prune -o -path './build-*' -prune -o -path ./tests -prune -o -path ./bench -prune -o -path ./cmake -prune \
                   -o -path './.*' -prune -o \( -name '*.cpp' -o -name '*.h' \) -print | sed 's#^\./##' | sort); do
    folder=${file%%/*}
    [ "$folder" = "$file" ] && continue  # a file at the top (generated headers)
    own=$(floor "$folder")
    if [ -z "$own" ]; then
        echo "$file: folder $folder/ has no floor in tests/check_includes.sh"
        status=1
        continue
    fi
    case $file in
        pc/os_* | host/*) ;;
        *)
            for header in $(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*<\(unistd\.h\|fcntl\.h\|sys\/[a-z_]*\.h\|signal\.h\|dirent\.h\|termios\.h\|spawn\.h\|poll\.h\|pwd\.h\)>.*/\1/p' "$file" | sort -u); do
                echo "$file includes <$header>: the operating system is reached through pc/os.h"
                status=1
            done
            ;;
    esac
    for target in $(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([a-z0-9_]*\)\/[^"]*".*/\1/p' "$file" | sort -u); do
        [ "$target" = "$folder" ] && continue
        theirs=$(floor "$target")
        if [ -z "$theirs" ]; then
            echo "$file includes $target/, which has no floor in tests/check_includes.sh"
            status=1
        elif [ "$theirs" -ge "$own" ]; then
            echo "$file ($folder/, floor $own) includes $target/ (floor $theirs): includes run downwards only"
            status=1
        elif [ "$target" = host ] && [ "$folder" != app ]; then
            echo "$file includes host/: only app/ knows the front-ends; the program reaches them through pc/"
            status=1
        fi
    done
    [ "$folder" = host ] || continue
    mine=$(frontendOf "$file")
    case $mine in
        "" | window | terminal | headless | web) ;;
        *) echo "$file: host/$mine/ is no front-end tests/check_includes.sh knows"; status=1 ;;
    esac
    for theirs in $(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"host\/\([a-z0-9_]*\)\/[^"]*".*/\1/p' "$file" | sort -u); do
        [ "$theirs" = "$mine" ] && continue
        if [ -z "$mine" ]; then
            echo "$file (what the front-ends share) includes host/$theirs/: the shared part knows no front-end"
        else
            echo "$file (host/$mine/) includes host/$theirs/: a front-end includes no other front-end"
        fi
        status=1
    done
done
[ $status -eq 0 ] && echo "includes run downwards only"
exit $status
