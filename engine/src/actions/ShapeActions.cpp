/*
 * Rotates, scales and orbits a node. RotateBy and ScaleTo read the node's values when they start
 * and blend from there, while OrbitCamera works purely from the angles it was given and takes
 * nothing from the node.
 */
#include "ActionMath.h"
#include "engine/Actions.h"

namespace engine {

using actionmath::lerp;

RotateBy* RotateBy::create(float duration, float deltaAngle) {
    auto* action = new RotateBy();
    action->setDuration(duration);
    action->delta_ = deltaAngle;
    action->autorelease();
    return action;
}

RotateBy* RotateBy::clone() const { return create(getDuration(), delta_); }

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
}

void RotateBy::update(float t) {
    // The angle is not wrapped: starting at 30 with a delta of 360 passes through the whole turn
    // and ends at 390, not back at 30.
    if (Node* node = getTarget()) node->setRotation(lerp(start_, start_ + delta_, t));
}

// A uniform scale is stored as two equal ends, so clone and update need no separate case.
ScaleTo* ScaleTo::create(float duration, float scale) { return create(duration, scale, scale); }

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    auto* action = new ScaleTo();
    action->setDuration(duration);
    action->endX_ = scaleX;
    action->endY_ = scaleY;
    action->autorelease();
    return action;
}

ScaleTo* ScaleTo::clone() const { return create(getDuration(), endX_, endY_); }

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The axes are kept apart because the node may start unevenly scaled, even when both ends are
    // equal.
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
    Node* node = getTarget();
    if (!node) return;
    node->setScaleX(lerp(startX_, endX_, t));
    node->setScaleY(lerp(startY_, endY_, t));
}

OrbitCamera* OrbitCamera::create(float duration, float radius, float deltaRadius, float angleZ,
                                 float deltaAngleZ, float angleX, float deltaAngleX) {
    auto* action = new OrbitCamera();
    action->setDuration(duration);
    action->radius_ = radius;
    action->deltaRadius_ = deltaRadius;
    action->angleZ_ = angleZ;
    action->deltaAngleZ_ = deltaAngleZ;
    action->angleX_ = angleX;
    action->deltaAngleX_ = deltaAngleX;
    action->autorelease();
    return action;
}

OrbitCamera* OrbitCamera::clone() const {
    return create(getDuration(), radius_, deltaRadius_, angleZ_, deltaAngleZ_, angleX_, deltaAngleX_);
}

void OrbitCamera::update(float t) {
    Node* node = getTarget();
    if (!node) return;
    // Computed in double so that quarter turns arrive at cosDegrees as exact values. From 0 with a
    // delta of 360, t = 0.25 gives 90 and a factor of exactly 0, and t = 1 gives 360 and exactly
    // 1.
    double z = static_cast<double>(angleZ_) + static_cast<double>(deltaAngleZ_) * t;
    double x = static_cast<double>(angleX_) + static_cast<double>(deltaAngleX_) * t;
    // The Z angle goes in as its cosine, the X angle as plain degrees.
    node->setOrbitSquash(actionmath::cosDegrees(z), static_cast<float>(x));
}

} // namespace engine
