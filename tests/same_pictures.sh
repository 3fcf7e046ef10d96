#!/usr/bin/env bash
# Every example system drawn by `tav render` with two builds of the program (the x87 one and
# one on the software real, natively or under an emulator): the same pictures, byte for byte.
#
# Usage: same_pictures.sh REFERENCE_TAV STEPS OTHER_TAV [RUNNER...]
#   RUNNER: a command that runs OTHER_TAV (e.g. qemu-aarch64 -L /usr/aarch64-linux-gnu)
set -u
reference=$(realpath "$1")
steps=$2
other=$(realpath "$3")
shift 3
runner=("$@")
archive=$(realpath "$(dirname "$0")/../examples/VUVUVA87.DAT")
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
records=$(( $(stat -c %s "$archive") / 6206 ))
[ "$records" -gt 0 ] || { echo "same_pictures: no examples in $archive"; exit 1; }
failed=0
for code in $(seq 0 $((records - 1))); do
    "$reference" render --archive "$archive" --record "$code" --steps "$steps" -o "$dir/reference.png" ||
        { echo "same_pictures: example $code: the reference build failed"; failed=1; continue; }
    "${runner[@]}" "$other" render --archive "$archive" --record "$code" --steps "$steps" -o "$dir/other.png" ||
        { echo "same_pictures: example $code: $other failed"; failed=1; continue; }
    if cmp -s "$dir/reference.png" "$dir/other.png"; then
        echo "same_pictures: example $code, $steps steps: the same picture"
    else
        echo "same_pictures: example $code, $steps steps: the pictures differ"
        failed=1
    fi
done
[ $failed = 0 ] && echo "same_pictures: all $records examples the same"
exit $failed
