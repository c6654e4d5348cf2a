#pragma once

#include <string>

// Prints the map as the loader hands it over, as JSON on standard output; the exit code.
int printMapInfo(const std::string& file);
