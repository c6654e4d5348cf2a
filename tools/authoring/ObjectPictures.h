#pragma once

#include "Image.h"

#include <string>

// The picture a kind of stage object shows when a stage starts, as the game makes it: the factory
// builds the object inside a running stage, and its sprite frame is cut from the atlas page with the
// object's tint. Objects without a picture of their own (a darkness, a flash) get a marked box.
class ObjectPictures {
public:
    // Starts the game on the pack in `packDir` with a stage running; false with the reason.
    bool start(const std::string& packDir, std::string& error);
    ~ObjectPictures();

    // The picture of `kind` made with `param1`, at the atlases' pixel scale.
    pixelart::Image pictureOf(const std::string& kind, const std::string& param1);

private:
    std::string saveDir_;
};
