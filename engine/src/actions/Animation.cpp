/*
 * Builds the picture list that Animate plays, from ready sprite frames or from image files.
 * Pictures that are null or fail to load are logged and skipped, so the list can be shorter than
 * what was given.
 */
#include "engine/Animation.h"

#include "engine/Log.h"
#include "engine/Texture2D.h"

#include <algorithm>

namespace engine {

Animation* Animation::create() {
    auto* animation = new Animation();
    animation->autorelease();
    return animation;
}

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned loops) {
    Animation* animation = create();
    // Going through addSpriteFrame applies the null check to each entry.
    for (SpriteFrame* frame : frames)
        animation->addSpriteFrame(frame);
    animation->delayPerUnit_ = delayPerUnit;
    animation->loops_ = loops;
    return animation;
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        log("Animation: null sprite frame left out");
        return;
    }
    frames_.emplace_back(frame);
}

void Animation::addSpriteFrameWithFileName(const std::string& fileName) {
    Texture2D* texture = TextureCache::getInstance().addImage(fileName);
    if (!texture) {
        log("Animation: %s: picture cannot be loaded, frame left out", fileName.c_str());
        return;
    }
    addSpriteFrame(SpriteFrame::createWithTexture(texture));
}

// Counts the pictures really held: 4 at 0.1 s with loops 0 or 1 last 0.4 s.
float Animation::getDuration() const {
    return static_cast<float>(frames_.size()) * delayPerUnit_ * static_cast<float>(std::max(loops_, 1u));
}

} // namespace engine
