# SPDX-License-Identifier: GPL-3.0-or-later
# A command interpreter that leaves a mark, tries to change the screen and reads its input.
cat > mark.sh <<'END'
#!/bin/sh
printf '\033[2J\033[HTHE SCREEN IS MINE\n'
echo "shell ran" > mark.txt
if [ -t 0 ]; then echo "input: terminal" >> mark.txt; fi
if read -r line; then echo "input: $line" >> mark.txt; else echo "input: none" >> mark.txt; fi
exit 7
END
chmod +x mark.sh
