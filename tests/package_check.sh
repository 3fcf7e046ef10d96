#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package as a user gets it: unpacked (dpkg -x, no installation) into a scratch folder,
# its tav run from there (--version, a short headless session in an empty directory that ends as
# "Exit" does and leaves the settings file), its manual page, desktop entry and AppStream record
# validated, and lintian without errors.
set -euo pipefail
build=${1:-build}
deb=$(ls -t "$build"/tav_*.deb | head -n 1)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

dpkg -x "$deb" "$work/root"
tav="$work/root/usr/bin/tav"
version=$(dpkg-deb -f "$deb" Version)
[ "$("$tav" --version)" = "tav $version" ] || { echo "package: tav --version is not 'tav $version'"; exit 1; }
dpkg-deb -f "$deb" Depends | grep -q console-data || { echo "package: console-data is not a dependency"; exit 1; }
# tav render --video encodes through FFmpeg's libraries.
for lib in libavcodec libavformat libswscale libavutil; do
    dpkg-deb -f "$deb" Depends | grep -q "$lib[0-9]" || { echo "package: $lib is not a dependency"; exit 1; }
done
# MPFR (and GMP under it) judges the tests only: neither the package nor its program needs them.
! dpkg-deb -f "$deb" Depends | grep -E 'libmpfr|libgmp' >/dev/null || { echo "package: depends on MPFR or GMP"; exit 1; }
! readelf -d "$tav" | grep -E 'NEEDED.*(libmpfr|libgmp)' >/dev/null || { echo "package: tav links MPFR or GMP"; exit 1; }

mkdir "$work/home"
printf 'wait\nkey Esc\n' > "$work/script"
(cd "$work/home" && "$tav" --headless --script "$work/script" --screen-at-exit "$work/farewell")
[ "$(stat -c %s "$work/home/TAVCO87.DAT")" = 6271 ] || { echo "package: no settings file written"; exit 1; }
grep -q . "$work/farewell"

# The example systems are found where the package puts them: --examples lists them under "Load",
# and the directory it was started in stays empty.
mkdir "$work/fresh"
printf 'wait\nkey l\nwait\nscreen %s\nkey Esc\nwait\nkey Esc\n' "$work/list" > "$work/script"
(cd "$work/fresh" && "$tav" --examples --headless --script "$work/script")
grep -q 'Systems saved (1-' "$work/list" || { echo "package: --examples lists no example systems"; exit 1; }
[ -z "$(ls -A "$work/fresh")" ] || { echo "package: --examples wrote into the directory it started in"; exit 1; }

MANWIDTH=80 man -l "$work/root/usr/share/man/man1/tav.1.gz" 2>&1 >/dev/null | { ! grep .; } ||
    { echo "package: the manual page has faults"; exit 1; }
desktop-file-validate "$work/root/usr/share/applications/tav.desktop"
appstreamcli validate --no-net "$work/root/usr/share/metainfo/"*.metainfo.xml
for size in 16 32 48 64 128 256; do
    identify -format '%wx%h' "$work/root/usr/share/icons/hicolor/${size}x${size}/apps/tav.png" |
        grep -qx "${size}x${size}" || { echo "package: the ${size}px icon is missing or the wrong size"; exit 1; }
done

lintian --fail-on error --tag-display-limit 0 "$deb"
echo "package: $deb checked"
