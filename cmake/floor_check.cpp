// SPDX-License-Identifier: GPL-3.0-or-later
// The program of a floor's link check (CMakeLists.txt, tav_folder): it runs nothing; linking it
// with every object of one folder's library is the check.
int main() { return 0; }
