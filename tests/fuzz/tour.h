// The walk through the program that the fuzz targets take with their input in place.
#pragma once

inline const char* const ProgramTour =
    "wait\n"
    "key Esc\n";
