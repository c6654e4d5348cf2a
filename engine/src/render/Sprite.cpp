/*
 * Builds sprites from a named frame, a given frame or an image file, and draws them as one
 * textured quad. The create functions end in initWithSpriteFrame, which sets up the node and then
 * stores the frame through setDisplayFrame. That frame supplies both the content size and
 * everything draw reads: texture, pixel rectangle, rotation and trimmed placement.
 */
#include "engine/Sprite.h"

#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/SpriteFrameCache.h"

namespace engine {

namespace {
Sprite* made(Sprite* sprite, SpriteFrame* frame) {
    return autoreleasedOrNull(sprite, sprite->initWithSpriteFrame(frame));
}
// A null texture is caught before a sprite is allocated.
Sprite* withTexture(Texture2D* texture) {
    return texture ? made(new Sprite(), SpriteFrame::createWithTexture(texture)) : nullptr;
}
} // namespace

Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance().spriteFrameByName(frameName);
    if (!frame) {
        log("Sprite: no sprite for the unknown frame \"%s\"", frameName.c_str());
        return nullptr;
    }
    return made(new Sprite(), frame);
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        log("Sprite: no frame given");
        return nullptr;
    }
    return made(new Sprite(), frame);
}

Sprite* Sprite::create(const std::string& file) {
    return withTexture(TextureCache::getInstance().addImage(file));
}

Sprite* Sprite::createDecodedWhenDrawn(const std::string& file) {
    return withTexture(TextureCache::getInstance().addImageDeferred(file));
}

bool Sprite::init() {
    if (!Node::init()) return false;
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame || !init()) return false;
    setDisplayFrame(frame);
    return true;
}

// Null is ignored, so the current frame and size stay. The size is the untrimmed one, so trimming
// away transparent borders does not change the node's box.
void Sprite::setDisplayFrame(SpriteFrame* frame) {
    if (!frame) return;
    frame_ = frame;
    setContentSize(frame->getOriginalSize());
}

void Sprite::draw(Renderer& renderer, const AffineTransform& toWorld) {
    if (!frame_ || getDisplayedOpacity() == 0) return;
    Rect local = frame_->getTrimmedRectInPoints();
    // A flip mirrors the trimmed picture's place inside the untrimmed box as well.
    Size box = frame_->getOriginalSize();
    // With a box 100 wide and a picture from x 10 to 40, the flipped picture starts at 100 - 40 =
    // 60, so the margin of 10 moves to the right side.
    if (flipX_) local.origin.x = box.width - local.maxX();
    if (flipY_) local.origin.y = box.height - local.maxY();
    const Color3B& c = getDisplayedColor();
    renderer.drawTexturedQuad(frame_->getTexture(), frame_->getRectInPixels(), frame_->isRotated(), flipX_,
                              flipY_, local, toWorld, {c.r, c.g, c.b, getDisplayedOpacity()});
}

} // namespace engine
