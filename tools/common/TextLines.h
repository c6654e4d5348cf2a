#pragma once

#include <fstream>
#include <string>
#include <vector>

namespace pixelart {

// The lines of a generator's text source, without their line ends; line n of the file is
// lines[n - 1], for messages that name it. False, with "PATH: cannot be read" in `error`, when the
// file cannot be opened.
inline bool readLines(const std::string& path, std::vector<std::string>& lines, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return true;
}

} // namespace pixelart
