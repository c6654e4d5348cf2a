#pragma once

#include "engine/Ref.h"
#include "engine/Texture2D.h"
#include "engine/Types.h"

#include <string>

namespace engine {

// A picture inside a texture. `rect` is in texture pixels (origin top left) with the picture's
// upright size; a rotated frame is stored turned 90 degrees clockwise, so that it covers
// rect.height columns and rect.width rows of the texture. `offset` (pixels, y up) moves the trimmed
// picture's centre away from the centre of the untrimmed box of `originalSize` pixels.
class SpriteFrame : public Ref {
public:
    static SpriteFrame* create(Texture2D* texture, const Rect& rectPixels, bool rotated,
                               const Vec2& offsetPixels, const Size& originalSizePixels);
    static SpriteFrame* createWithTexture(Texture2D* texture); // the whole picture

    Texture2D* getTexture() const { return texture_; }
    const Rect& getRectInPixels() const { return rect_; }
    bool isRotated() const { return rotated_; }
    const Vec2& getOffsetInPixels() const { return offset_; }
    const Size& getOriginalSizeInPixels() const { return originalSize_; }
    // Untrimmed size in points (the sprite's content size).
    Size getOriginalSize() const;
    // Trimmed rectangle in points, inside the untrimmed box (origin lower left).
    Rect getTrimmedRectInPoints() const;

private:
    RefPtr<Texture2D> texture_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
};

} // namespace engine
