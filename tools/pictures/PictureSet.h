#pragma once

#include "Image.h"

#include <map>
#include <string>
#include <vector>

namespace pictures {

// Every picture of the pack by file name, whether read from a grid or drawn by code.
class PictureSet {
public:
    // False when the name is taken already (two sources drawing the same picture is a mistake).
    bool add(const std::string& name, pixelart::Image image, std::string& error);
    // Null when there is no such picture.
    const pixelart::Image* find(const std::string& name) const;
    // The picture, or an empty one after noting the name in `missing`.
    const pixelart::Image& need(const std::string& name);
    const std::vector<std::string>& missing() const { return missing_; }
    const std::map<std::string, pixelart::Image>& all() const { return pictures_; }

private:
    std::map<std::string, pixelart::Image> pictures_;
    std::vector<std::string> missing_;
    pixelart::Image none_;
};

} // namespace pictures
