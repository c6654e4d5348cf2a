#pragma once

#include <map>
#include <string>

namespace pictures {

// The picture sizes in points that assets/PICTURES.md promises: every table row whose first
// cell is a picture name in backticks and whose second cell is "W x H".
bool readSizeTable(const std::string& path, std::map<std::string, std::pair<double, double>>& sizes,
                   std::string& error);

} // namespace pictures
