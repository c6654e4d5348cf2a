/*
 * Moves a node by a distance, to a point, or along a row of hops. Each action reads the node's
 * position when it starts and computes every later position from that start, not from the previous
 * step, so rounding does not pile up and position changes made by others meanwhile are
 * overwritten.
 */
#include "ActionMath.h"
#include "engine/Actions.h"

#include <cmath>

namespace engine {

using actionmath::lerp;

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    auto* action = new MoveBy();
    action->setDuration(duration);
    action->delta_ = delta;
    action->autorelease();
    return action;
}

MoveBy* MoveBy::clone() const { return create(getDuration(), delta_); }

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
    // Fixed at the start, so a repeated MoveBy goes on from where its last run ended.
    end_ = start_ + delta_;
}

void MoveBy::update(float t) {
    if (Node* node = getTarget()) node->setPosition(lerp(start_, end_, t));
}

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    auto* action = new MoveTo();
    action->setDuration(duration);
    action->end_ = position;
    action->autorelease();
    return action;
}

MoveTo* MoveTo::clone() const { return create(getDuration(), end_); }

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

void MoveTo::update(float t) {
    if (Node* node = getTarget()) node->setPosition(lerp(start_, end_, t));
}

JumpBy* JumpBy::create(float duration, const Vec2& delta, float height, int jumps) {
    auto* action = new JumpBy();
    action->setDuration(duration);
    action->delta_ = delta;
    action->height_ = height;
    action->jumps_ = jumps;
    action->autorelease();
    return action;
}

JumpBy* JumpBy::clone() const { return create(getDuration(), delta_, height_, jumps_); }

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

void JumpBy::update(float t) {
    Node* node = getTarget();
    if (!node) return;
    Vec2 ground = lerp(start_, start_ + delta_, t);
    double arc = 0;
    // At or beyond either end there is no arc, so the node lands exactly on the ground line, even
    // under an eased overshoot.
    if (jumps_ > 0 && t > 0.0f && t < 1.0f) {
        double hops = static_cast<double>(t) * jumps_;
        double frac = hops - std::floor(hops);
        // A parabola that is 0 at both ends of a hop and height_ in its middle. With height 50 and
        // 2 jumps, t = 0.25 is halfway through the first hop and gives 4 * 50 * 0.5 * 0.5 = 50; t
        // = 0.5 gives 0.
        arc = 4.0 * height_ * frac * (1.0 - frac);
    }
    node->setPosition(ground.x, ground.y + static_cast<float>(arc));
}

} // namespace engine
