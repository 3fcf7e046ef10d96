set -e
grep -q "run-time I/O error 5 (file access denied) on file VUVUVA87.DAT" .stderr
[ ! -e TAVCO87.DAT ]
