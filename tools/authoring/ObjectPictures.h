#pragma once

#include "Image.h"
#include "PixelFont.h"

#include <string>

// The picture a kind of stage object shows when a stage starts, as the game makes it: the factory
// builds the object inside a running stage, and its sprite frame is cut from the atlas page with the
// object's tint. An object that starts hidden (a hidden block, a generator) shows its picture faded
// inside a frame; one without a picture of its own (a darkness, a flash) a framed box with its name.
class ObjectPictures {
public:
    // Starts the game on the pack in `packDir` with a stage running, and reads the pixel font that
    // names the objects without a picture; false with the reason.
    bool start(const std::string& packDir, const std::string& fontFile, std::string& error);
    ~ObjectPictures();

    // The picture of `kind` made with `param1`, at the atlases' pixel scale.
    pixelart::Image pictureOf(const std::string& kind, const std::string& param1);

private:
    pixelart::Image namedBox(const std::string& kind) const;

    std::string saveDir_;
    pixelart::PixelFont font_;
};
