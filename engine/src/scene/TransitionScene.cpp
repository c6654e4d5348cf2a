/*
 * Draws an outgoing and an incoming scene together for a number of frames, then hands the incoming
 * one to the director. onEnter() starts the incoming scene and warns the outgoing one, advance()
 * counts frames, and finish() takes the outgoing scene down, either when the count is reached or
 * early through finishNow().
 */
#include "engine/Transition.h"

#include "engine/Director.h"

#include <algorithm>

namespace engine {

bool TransitionScene::initWithDuration(float seconds, Scene* incoming) {
    if (!incoming || !Scene::init()) return false;
    in_ = incoming;
    durationFrames_ = secondsToFrames(seconds);
    return true;
}

float TransitionScene::getProgress() const {
    if (durationFrames_ <= 0) return 1.0f;
    return std::min(1.0f, static_cast<float>(elapsed_) / static_cast<float>(durationFrames_));
}

void TransitionScene::onEnter() {
    Node::onEnter();
    // The frame in which the transition enters is not counted by advance().
    startFrame_ = Director::getInstance().getFrameCount();
    in_->onEnter();
    if (out_) out_->onExitTransitionDidStart();
}

void TransitionScene::onExit() { Node::onExit(); }

void TransitionScene::cleanup() { Node::cleanup(); }

void TransitionScene::advance() {
    if (finished_ || Director::getInstance().getFrameCount() == startFrame_) return;
    ++elapsed_;
    // A duration of zero still takes one counted frame.
    if (elapsed_ >= std::max(1, durationFrames_)) finish();
}

void TransitionScene::finishNow() {
    if (!finished_) finish();
}

void TransitionScene::finish() {
    finished_ = true;
    // Holds the transition until the last line here, in case the director lets go of it in
    // transitionFinished().
    RefPtr<TransitionScene> self = this;
    RefPtr<Scene> out = std::move(out_);
    if (out) {
        out->onExit();
        out->cleanup();
    }
    Director::getInstance().transitionFinished(in_);
    in_->onEnterTransitionDidFinish();
    Node::onExit();
}

void TransitionScene::visit(Renderer& renderer, const AffineTransform&, uint8_t, const Color3B&) {
    drawTransition(renderer);
}

void TransitionScene::drawTransition(Renderer& renderer) {
    if (out_) drawScene(out_, renderer);
    drawScene(in_, renderer);
}

void TransitionScene::drawScene(Scene* scene, Renderer& renderer) {
    if (scene) scene->visit(renderer, AffineTransform::identity(), 255, Color3B{});
}

} // namespace engine
