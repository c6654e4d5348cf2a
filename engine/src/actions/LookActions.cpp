/*
 * Changes a node's colour, opacity and visibility over time. Tints and fades read the starting
 * value from the node when they start and blend each byte towards a stored end value, so one
 * action can run again from wherever the node then is. Blink instead flips visibility relative to
 * the state it found and restores that state when stopped. Show and Hide ignore progress and set
 * visibility on each update.
 */
#include "ActionMath.h"
#include "engine/Actions.h"

#include <algorithm>
#include <cmath>

namespace engine {

using actionmath::lerpByte;

TintTo* TintTo::create(float duration, const Color3B& color) {
    auto* action = new TintTo();
    action->setDuration(duration);
    action->end_ = color;
    action->autorelease();
    return action;
}

TintTo* TintTo::create(float duration, uint8_t red, uint8_t green, uint8_t blue) {
    return create(duration, Color3B{red, green, blue});
}

// The copy gets duration and end colour only; the starting colour is read anew when the copy
// starts.
TintTo* TintTo::clone() const { return create(getDuration(), end_); }

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getColor();
}

void TintTo::update(float t) {
    if (Node* node = getTarget())
        node->setColor(
            {lerpByte(start_.r, end_.r, t), lerpByte(start_.g, end_.g, t), lerpByte(start_.b, end_.b, t)});
}

// Shared by the three fades, which differ just in their end opacity.
void FadeTo::init(float duration, uint8_t opacity) {
    setDuration(duration);
    end_ = opacity;
}

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    auto* action = new FadeTo();
    action->init(duration, opacity);
    action->autorelease();
    return action;
}

FadeTo* FadeTo::clone() const { return create(getDuration(), end_); }

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getOpacity();
}

void FadeTo::update(float t) {
    // From 0 to 255 at t = 0.5 gives 127.5, rounded to 128. Progress outside 0 to 1 is clamped to
    // the byte range instead of wrapping.
    if (Node* node = getTarget()) node->setOpacity(lerpByte(start_, end_, t));
}

namespace {
constexpr uint8_t kOpaque = 255;
constexpr uint8_t kTransparent = 0;
} // namespace

FadeIn* FadeIn::create(float duration) {
    auto* action = new FadeIn();
    action->init(duration, kOpaque);
    action->autorelease();
    return action;
}

// Creates a FadeIn again, so the copy keeps its own type.
FadeIn* FadeIn::clone() const { return create(getDuration()); }

FadeOut* FadeOut::create(float duration) {
    auto* action = new FadeOut();
    action->init(duration, kTransparent);
    action->autorelease();
    return action;
}

FadeOut* FadeOut::clone() const { return create(getDuration()); }

Blink* Blink::create(float duration, int blinks) {
    auto* action = new Blink();
    action->setDuration(duration);
    action->blinks_ = blinks;
    action->autorelease();
    return action;
}

Blink* Blink::clone() const { return create(getDuration(), blinks_); }

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Toggling is relative to this, so a hidden node blinks into view instead of out of it.
    originalVisible_ = target->isVisible();
}

void Blink::stop() {
    // Must come before the base stop, while the target can still be read; a blink cut short then
    // leaves the node as it was found.
    if (Node* node = getTarget()) node->setVisible(originalVisible_);
    ActionInterval::stop();
}

void Blink::update(float t) {
    Node* node = getTarget();
    if (!node) return;
    int frames = getFrames();
    bool toggled = false;
    if (t < 1.0f && blinks_ > 0 && frames > 0) {
        // A frame shows the state of its own start, so every slice gets the same number of frames
        // hidden and shown and the last frame is back to the original.
        double frame = std::max(0.0, actionmath::framePosition(t, frames) - 1.0);
        if (frame == std::floor(frame)) {
            // The remainder tells how far into its slice the frame is, scaled by the blink count.
            // With 12 frames and 3 blinks, frames 0 to 3 give 0, 3, 6, 9: two toggled, two
            // original, and frame 4 starts over at 0.
            long long into = (static_cast<long long>(frame) * blinks_) % frames;
            toggled = 2 * into < frames;
        } else {
            // Between frames, as under easing, the fraction of the slice decides: frame 1.5 of the
            // same blink gives 0.375, still toggled.
            double slices = frame * blinks_ / frames;
            toggled = slices - std::floor(slices) < 0.5;
        }
    }
    node->setVisible(toggled ? !originalVisible_ : originalVisible_);
}

Show* Show::create() {
    auto* action = new Show();
    action->autorelease();
    return action;
}

Show* Show::clone() const { return create(); }

void Show::update(float) {
    if (Node* node = getTarget()) node->setVisible(true);
}

Hide* Hide::create() {
    auto* action = new Hide();
    action->autorelease();
    return action;
}

Hide* Hide::clone() const { return create(); }

void Hide::update(float) {
    if (Node* node = getTarget()) node->setVisible(false);
}

} // namespace engine
