/*
 * Finds what a touch could press on the running screen by walking the scene's nodes from the top.
 * A node counts only if it is visible, with all its parents, and registered with the touch
 * dispatcher. Both queries find nothing during a transition, and their results hold only for the
 * moment of the call.
 */
#include "desktop/TouchableButtons.h"

#include "ControlLayer.h"
#include "GameView.h"
#include "SpriteBtn.h"

#include "engine/Director.h"

#include <algorithm>

namespace {

void collect(const engine::Node* node, std::vector<TouchableButton>& out) {
    // Returning here leaves out the children as well, since a hidden node hides all below it.
    if (!node->isVisible()) return;
    if (auto* b = dynamic_cast<const SpriteBtn*>(node)) {
        if (engine::Director::getInstance().getTouchDispatcher().hasDelegate(b)) {
            const engine::Size s = b->getContentSize();
            // All four corners are converted because a mirrored or turned button can have any of
            // them leftmost or lowest. If the left edge lands at x 100 and the right at 60, the
            // bounds start at 60 and are 40 wide.
            engine::Vec2 corners[4] = {b->convertToWorldSpace({0, 0}), b->convertToWorldSpace({s.width, 0}),
                                       b->convertToWorldSpace({0, s.height}),
                                       b->convertToWorldSpace({s.width, s.height})};
            float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
            for (const engine::Vec2& c : corners) {
                x0 = std::min(x0, c.x);
                x1 = std::max(x1, c.x);
                y0 = std::min(y0, c.y);
                y1 = std::max(y1, c.y);
            }
            out.push_back({b, b->convertToWorldSpace({s.width * 0.5f, s.height * 0.5f}),
                           engine::Rect(x0, y0, x1 - x0, y1 - y0),
                           dynamic_cast<const ControlLayer*>(b->getParent()) != nullptr});
        }
    }
    for (const auto& child : node->getChildren())
        collect(child.get(), out);
}

// Depth first, a node before its children; null when nothing matches or `node` is null.
template <class T>
const T* findVisible(const engine::Node* node) {
    if (!node || !node->isVisible()) return nullptr;
    if (auto* found = dynamic_cast<const T*>(node)) return found;
    for (const auto& child : node->getChildren())
        if (const T* found = findVisible<T>(child.get())) return found;
    return nullptr;
}

} // namespace

std::vector<TouchableButton> touchableButtons() {
    std::vector<TouchableButton> out;
    engine::Scene* scene = engine::Director::getInstance().getActiveScene();
    if (!scene || gameview::inTransition()) return out;
    collect(scene, out);
    return out;
}

const void* padTakingTouches() {
    if (gameview::inTransition()) return nullptr;
    const ControlLayer* pad = findVisible<ControlLayer>(engine::Director::getInstance().getActiveScene());
    if (!pad || !engine::Director::getInstance().getTouchDispatcher().hasDelegate(pad)) return nullptr;
    return pad;
}
