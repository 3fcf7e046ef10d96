set -e
[ ! -e VUVUVA87.DAT ]
cmp -s before.txt after.txt
