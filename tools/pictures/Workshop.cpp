/*
 * Looks up parts for the composing code, as either the image or the grid of a picture, notes the
 * names it cannot find, and passes finished pictures on to the set.
 */
#include "Compose.h"

namespace pictures {

const pixelart::Image& Workshop::part(const std::string& name) {
    if (const pixelart::Picture* p = parts.find(name)) return p->image;
    missingParts.push_back(name);
    return none_;
}

const pixelart::Image& Workshop::partGrid(const std::string& name) {
    if (const pixelart::Picture* p = parts.find(name)) return p->grid;
    missingParts.push_back(name);
    return none_;
}

// The reason for a refusal stays in `error`, so composers need only return false.
bool Workshop::add(const std::string& name, pixelart::Image image) {
    return out.add(name, std::move(image), error);
}

} // namespace pictures
