#pragma once

#include "engine/Node.h"
#include "engine/SpriteFrame.h"

#include <string>

namespace engine {

// A picture node; anchor (0.5, 0.5) by default, content size = the frame's untrimmed size. A trimmed
// frame is drawn at its place inside that box; flips mirror the picture inside the box.
class Sprite : public Node {
public:
    ENGINE_CREATE_FUNC(Sprite)
    // From the sprite-frame cache; null (with a log line) when the frame is unknown.
    static Sprite* createWithSpriteFrameName(const std::string& frameName);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // From a picture file resolved by FileUtils (or a full path); null when it cannot be loaded.
    static Sprite* create(const std::string& file);
    // The same, with the picture decoded only when it is first drawn (its size comes from the
    // file's header): for a large picture shown at start-up. A file that then fails to decode draws
    // nothing, with a log line.
    static Sprite* createDecodedWhenDrawn(const std::string& file);

    bool init() override;
    bool initWithSpriteFrame(SpriteFrame* frame);

    void setDisplayFrame(SpriteFrame* frame);
    SpriteFrame* getDisplayFrame() const { return frame_; }
    Texture2D* getTexture() const { return frame_ ? frame_->getTexture() : nullptr; }
    bool isFrameDisplayed(const SpriteFrame* frame) const { return frame_ == frame; }
    void setFlipX(bool flip) { flipX_ = flip; }
    void setFlipY(bool flip) { flipY_ = flip; }
    bool isFlipX() const { return flipX_; }
    bool isFlipY() const { return flipY_; }

    void draw(Renderer& renderer, const AffineTransform& toWorld) override;

private:
    RefPtr<SpriteFrame> frame_;
    bool flipX_ = false, flipY_ = false;
};

} // namespace engine
