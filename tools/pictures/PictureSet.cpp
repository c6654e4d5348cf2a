/*
 * Keeps pictures by name, refuses a second one under a taken name, and answers a lookup with
 * either a null pointer or an empty picture plus a note of the missing name.
 */
#include "PictureSet.h"

namespace pictures {

bool PictureSet::add(const std::string& name, pixelart::Image image, std::string& error) {
    if (!pictures_.emplace(name, std::move(image)).second) {
        error = "picture " + name + " is made twice";
        return false;
    }
    return true;
}

const pixelart::Image* PictureSet::find(const std::string& name) const {
    auto it = pictures_.find(name);
    return it == pictures_.end() ? nullptr : &it->second;
}

const pixelart::Image& PictureSet::need(const std::string& name) {
    if (const pixelart::Image* image = find(name)) return *image;
    // A name asked for twice is noted twice.
    missing_.push_back(name);
    return none_;
}

} // namespace pictures
