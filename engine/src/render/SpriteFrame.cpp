/*
 * Describes one picture inside a texture: its rectangle in pixels and where that trimmed part sits
 * in the untrimmed original. Values are stored in pixels and divided by the content scale factor
 * on each request.
 */
#include "engine/SpriteFrame.h"

#include "engine/Director.h"
#include "engine/Log.h"

namespace engine {

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rectPixels, bool rotated,
                                 const Vec2& offsetPixels, const Size& originalSizePixels) {
    if (!texture) {
        log("SpriteFrame: no texture");
        return nullptr;
    }
    auto* frame = new SpriteFrame();
    frame->texture_ = texture;
    frame->rect_ = rectPixels;
    frame->rotated_ = rotated;
    frame->offset_ = offsetPixels;
    frame->originalSize_ = originalSizePixels;
    frame->autorelease();
    return frame;
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture) {
    if (!texture) {
        log("SpriteFrame: no texture");
        return nullptr;
    }
    float w = static_cast<float>(texture->getPixelsWide()), h = static_cast<float>(texture->getPixelsHigh());
    // The whole texture counts as an untrimmed frame, so offset is zero and both sizes agree.
    return create(texture, {0, 0, w, h}, false, {}, {w, h});
}

Size SpriteFrame::getOriginalSize() const {
    float scale = Director::getInstance().getContentScaleFactor();
    return {originalSize_.width / scale, originalSize_.height / scale};
}

Rect SpriteFrame::getTrimmedRectInPoints() const {
    float scale = Director::getInstance().getContentScaleFactor();
    // The offset is measured from the centred position. Original width 100, trimmed width 60,
    // offset 5 and scale 2 give 20 + 5 = 25 pixels, or 12.5 points.
    float x = (originalSize_.width - rect_.size.width) * 0.5f + offset_.x;
    float y = (originalSize_.height - rect_.size.height) * 0.5f + offset_.y;
    return {x / scale, y / scale, rect_.size.width / scale, rect_.size.height / scale};
}

} // namespace engine
