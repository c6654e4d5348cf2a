/*
 * Plays an Animation on a sprite by turning progress into a picture index. Starting records the
 * sprite's current picture, update shows the one that is due, and stop puts the recorded picture
 * back if the animation asks for it. A target that is not a sprite is logged and then left alone.
 */
#include "ActionMath.h"
#include "engine/Actions.h"
#include "engine/Log.h"
#include "engine/Sprite.h"

#include <algorithm>
#include <cmath>

namespace engine {

Animate* Animate::create(Animation* animation) {
    if (!animation) {
        log("Animate::create: null animation");
        return nullptr;
    }
    auto* animate = new Animate();
    animate->animation_ = animation;
    animate->setDuration(animation->getDuration());
    animate->autorelease();
    return animate;
}

Animate* Animate::clone() const { return create(animation_); }

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // No picture has index -1, so the first update of a run sets its picture even if the last run
    // ended on the same one.
    shownIndex_ = -1;
    auto* sprite = dynamic_cast<Sprite*>(target);
    if (!sprite) log("Animate: %s is not a sprite; nothing to animate", target->describe().c_str());
    originalFrame_ = sprite ? sprite->getDisplayFrame() : nullptr;
}

void Animate::stop() {
    auto* sprite = dynamic_cast<Sprite*>(getTarget());
    // The target has to be read before ActionInterval::stop ends the run.
    if (sprite && originalFrame_ && animation_->getRestoreOriginalFrame())
        sprite->setDisplayFrame(originalFrame_);
    originalFrame_ = nullptr;
    ActionInterval::stop();
}

void Animate::update(float t) {
    auto* sprite = dynamic_cast<Sprite*>(getTarget());
    const auto& pictures = animation_->getFrames();
    if (!sprite || pictures.empty()) return;
    const long long count = static_cast<long long>(pictures.size());
    // A loop count of 0 plays once, as 1 does.
    const long long shows = count * std::max(animation_->getLoops(), 1u);
    const int frames = getFrames();
    long long index = count - 1;
    if (t < 1.0f && frames > 0) {
        // A frame shows the picture due at its own start: the first picture from the first step on.
        double frame = std::max(0.0, actionmath::framePosition(t, frames) - 1.0);
        // With 3 pictures, 2 loops and 12 frames there are 6 shows. Step 7 gives frame 6, show 6 *
        // 6 / 12 = 3, and so picture 0 of the second loop. Integer arithmetic keeps whole frames
        // free of rounding.
        long long show = frame == std::floor(frame)
                             ? static_cast<long long>(frame) * shows / frames
                             : static_cast<long long>(std::floor(frame * shows / frames));
        index = std::clamp(show, 0LL, shows - 1) % count;
    }
    if (index == shownIndex_) return;
    shownIndex_ = static_cast<int>(index);
    sprite->setDisplayFrame(pictures[static_cast<std::size_t>(index)]);
}

} // namespace engine
