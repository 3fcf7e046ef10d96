# SPDX-License-Identifier: GPL-3.0-or-later
# What killed runs left: a half-written temporary, and a link at the name an older version used.
printf 'victim\n' > victim
printf 'half a record' > TAVCO87.DAT.aB3xY9
ln -s victim TAVCO87.DAT.new
