// The program's spine: start-up, the root menu loop and the orderly exit.
#pragma once

// Checks for a mouse, reads the settings, paints the desktop. False when there is no mouse
// (the message has been shown and a key pressed).
bool startUp();
// Runs the whole program on the chosen front-end; returns the exit status.
int runProgram();
