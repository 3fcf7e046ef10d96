# SPDX-License-Identifier: GPL-3.0-or-later
# The free space changes from run to run: check its row's form, and compare the rest of both
# About screens with the one kept beside this check.
for n in 1 2; do
    sed -n 13p about$n.txt | grep -q '█ Free space: [0-9][0-9]* Bytes  *█' || exit 1
    sed 13d about$n.txt | cmp -s - "$(dirname "$0")/about-without-free-space.txt" || exit 1
done
