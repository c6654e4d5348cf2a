/*
 * Implements the scene tree: transforms, child lists, life cycle hooks, schedules, actions and
 * drawing. A parent holds counted references to its children, and each child keeps a plain pointer
 * back. The running_ flag ties the parts together: it is set on entering and cleared on leaving,
 * and schedules or actions added while it is false start paused until onEnter resumes them. Child
 * order is sorted lazily, when getChildren or visit needs it.
 */
#include "engine/Node.h"

#include "engine/ActionManager.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "engine/Renderer.h"
#include "engine/Touch.h"

#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>

namespace engine {

namespace {
unsigned nextArrival = 0;
constexpr float kDegreesToRadians = 3.14159265358979323846f / 180.0f;
} // namespace

Node::Node() = default;

Node::~Node() {
    NotificationCenter::getInstance().removeAllObservers(this);
    // A child held elsewhere can outlive this node and must not keep a pointer to it.
    for (auto& child : children_)
        child->parent_ = nullptr;
}

void Node::setOrbitSquash(float factor, float axisDegrees) {
    squash_ = factor;
    squashAxis_ = axisDegrees;
}

// Maps local points to the parent's space, with the anchor landing on the position. With anchor
// (50, 25), scale 2 and position (200, 100), the offset is (-100 + 200, -50 + 100), so local (0,
// 0) goes to (100, 50) and the anchor to (200, 100).
AffineTransform Node::nodeToParentTransform() const {
    Vec2 anchor = getAnchorPointInPoints();
    Vec2 pos = position_;
    if (ignoreAnchor_) pos += anchor;

    // Scale, then the orbit squash along its axis, then the clockwise rotation.
    AffineTransform m{scaleX_, 0, 0, scaleY_, 0, 0};
    if (squash_ != 1.0f) {
        float ux = std::cos(squashAxis_ * kDegreesToRadians), uy = std::sin(squashAxis_ * kDegreesToRadians);
        float k = squash_ - 1.0f;
        // Scales by squash_ along the axis and leaves the direction across it alone. For factor
        // 0.5 and axis 0, k is -0.5 and the matrix halves x and keeps y; at 90 degrees it halves y
        // instead.
        AffineTransform s{1 + k * ux * ux, k * ux * uy, k * ux * uy, 1 + k * uy * uy, 0, 0};
        m = s.concat(m);
    }
    if (rotation_ != 0.0f) {
        float r = rotation_ * kDegreesToRadians;
        float cs = std::cos(r), sn = std::sin(r);
        AffineTransform rot{cs, -sn, sn, cs, 0, 0};
        m = rot.concat(m);
    }
    AffineTransform toAnchor{1, 0, 0, 1, -anchor.x, -anchor.y};
    m = m.concat(toAnchor);
    m.tx += pos.x;
    m.ty += pos.y;
    return m;
}

AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform t = nodeToParentTransform();
    // Each ancestor is applied after what lies below it, so its transform goes on the left.
    for (const Node* p = parent_; p; p = p->parent_)
        t = p->nodeToParentTransform().concat(t);
    return t;
}

Vec2 Node::convertToNodeSpace(const Vec2& world) const { return worldToNodeTransform().apply(world); }

Vec2 Node::convertToWorldSpace(const Vec2& local) const { return nodeToWorldTransform().apply(local); }

Vec2 Node::convertToNodeSpaceAR(const Vec2& world) const {
    return convertToNodeSpace(world) - getAnchorPointInPoints();
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
    return convertToNodeSpace(touch->getLocation());
}

Rect Node::boundingBox() const {
    return nodeToParentTransform().applyToRect({0, 0, size_.width, size_.height});
}

// --- tree

void Node::addChild(Node* child) { addChild(child, child ? child->zOrder_ : 0); }

// The null tests in the short forms only avoid reading from a null child; the full form logs and
// rejects it.
void Node::addChild(Node* child, int zOrder) { addChild(child, zOrder, child ? child->tag_ : kTagInvalid); }

void Node::addChild(Node* child, int zOrder, int tag) {
    if (!child) {
        log("Node::addChild: null child ignored");
        return;
    }
    if (child->parent_) {
        log("Node::addChild: %s already has a parent", child->describe().c_str());
        return;
    }
    child->tag_ = tag;
    insertChild(child, zOrder);
    child->parent_ = this;
    // A running parent has had its own enter calls already, so a late child receives both at once.
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void Node::insertChild(Node* child, int zOrder) {
    child->zOrder_ = zOrder;
    child->orderOfArrival_ = nextArrival++;
    children_.emplace_back(child);
    childrenDirty_ = true;
}

// Orders by z, then by arrival, so among equal z values the latest comes last and draws on top.
// Code that walks children_ directly, such as getChildByTag, may see the unsorted order.
void Node::sortChildren() const {
    if (!childrenDirty_) return;
    std::stable_sort(children_.begin(), children_.end(), [](const RefPtr<Node>& a, const RefPtr<Node>& b) {
        if (a->zOrder_ != b->zOrder_) return a->zOrder_ < b->zOrder_;
        return a->orderOfArrival_ < b->orderOfArrival_;
    });
    childrenDirty_ = false;
}

const std::vector<RefPtr<Node>>& Node::getChildren() const {
    sortChildren();
    return children_;
}

void Node::setZOrder(int z) {
    if (parent_) {
        parent_->reorderChild(this, z);
    } else {
        zOrder_ = z;
    }
}

// A fresh arrival number puts the child last among its new equals, even if z stays the same. If A
// and B share z 0 with arrivals 5 and 6, setting A to 0 again gives it 7, and it now draws over B.
void Node::reorderChild(Node* child, int zOrder) {
    child->zOrder_ = zOrder;
    child->orderOfArrival_ = nextArrival++;
    childrenDirty_ = true;
}

Node* Node::getChildByTag(int tag) const {
    for (const auto& child : children_)
        if (child->tag_ == tag) return child.get();
    return nullptr;
}

void Node::detachChild(std::size_t index, bool cleanup) {
    RefPtr<Node> child = children_[index]; // keeps it alive through its exit hooks
    if (running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    // Without cleanup, the actions and schedules of a running child are merely paused by its
    // onExit, and they resume if it is added to a running parent again.
    if (cleanup) child->cleanup();
    child->parent_ = nullptr;
    // The hooks may have changed the list: find the child again.
    auto it = std::find(children_.begin(), children_.end(), child);
    // The child may be gone already if a hook removed it.
    if (it != children_.end()) children_.erase(it);
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child) return;
    for (std::size_t i = 0; i < children_.size(); ++i) {
        if (children_[i].get() == child) {
            detachChild(i, cleanup);
            return;
        }
    }
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeAllChildren(bool cleanup) {
    // Testing for an empty list, rather than counting, also takes out children that an exit hook
    // adds on the way.
    while (!children_.empty())
        detachChild(children_.size() - 1, cleanup);
}

void Node::removeFromParent(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

// --- life cycle

namespace {
// Hooks run over a copy of the children: a hook may add or remove children.
template <class F>
void forEachChild(const std::vector<RefPtr<Node>>& children, F f) {
    std::vector<RefPtr<Node>> copy = children;
    for (auto& child : copy)
        f(child.get());
}
} // namespace

void Node::onEnter() {
    // Set before the children enter, so a child added to this node from one of their hooks is
    // entered at once. The copy in forEachChild leaves such a child out, so it is not entered
    // twice.
    running_ = true;
    resumeSchedulerAndActions();
    forEachChild(children_, [](Node* c) { c->onEnter(); });
}

void Node::onEnterTransitionDidFinish() {
    forEachChild(children_, [](Node* c) { c->onEnterTransitionDidFinish(); });
}

void Node::onExitTransitionDidStart() {
    forEachChild(children_, [](Node* c) { c->onExitTransitionDidStart(); });
}

void Node::onExit() {
    pauseSchedulerAndActions();
    // Cleared before the children leave: a child added from their hooks is not entered, and one
    // removed there gets no second round of exit calls from detachChild.
    running_ = false;
    forEachChild(children_, [](Node* c) { c->onExit(); });
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllSelectors();
    forEachChild(children_, [](Node* c) { c->cleanup(); });
}

// --- schedules

void Node::schedule(SEL_SCHEDULE selector) { schedule(selector, 0.0f); }

void Node::schedule(SEL_SCHEDULE selector, float interval) {
    schedule(selector, interval, kRepeatForever, 0.0f);
}

void Node::schedule(SEL_SCHEDULE selector, float interval, unsigned repeat, float delay) {
    // Times are handed over in frames, not seconds, and the last argument starts the selector
    // paused on a node that is not running.
    Director::getInstance().getScheduler().scheduleSelector(selector, this, secondsToFrames(interval), repeat,
                                                            secondsToFrames(delay), !running_);
}

void Node::scheduleOnce(SEL_SCHEDULE selector, float delay) { schedule(selector, 0.0f, 0, delay); }

void Node::unschedule(SEL_SCHEDULE selector) {
    Director::getInstance().getScheduler().unscheduleSelector(selector, this);
}

bool Node::isScheduled(SEL_SCHEDULE selector) const {
    return Director::getInstance().getScheduler().isScheduled(selector, this);
}

void Node::unscheduleAllSelectors() { Director::getInstance().getScheduler().unscheduleAllForTarget(this); }

void Node::scheduleUpdate() { Director::getInstance().getScheduler().scheduleUpdate(this, !running_); }

void Node::unscheduleUpdate() { Director::getInstance().getScheduler().unscheduleUpdate(this); }

void Node::pauseSchedulerAndActions() {
    Director& d = Director::getInstance();
    d.getScheduler().pauseTarget(this);
    d.getActionManager().pauseTarget(this);
}

void Node::resumeSchedulerAndActions() {
    Director& d = Director::getInstance();
    d.getScheduler().resumeTarget(this);
    d.getActionManager().resumeTarget(this);
}

// --- actions

Action* Node::runAction(Action* action) {
    if (!action) {
        log("Node::runAction: null action ignored");
        return nullptr;
    }
    // A paused node keeps new actions paused too, whether or not it had actions before.
    Director::getInstance().getActionManager().addAction(action, this, !running_ || schedulerPaused_);
    return action;
}

void Node::stopAllActions() { Director::getInstance().getActionManager().removeAllActionsFromTarget(this); }

void Node::stopAction(Action* action) { Director::getInstance().getActionManager().removeAction(action); }

void Node::stopActionByTag(int tag) {
    Director::getInstance().getActionManager().removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return Director::getInstance().getActionManager().getActionByTag(tag, this);
}

std::size_t Node::getNumberOfRunningActions() const {
    return Director::getInstance().getActionManager().numberOfRunningActionsInTarget(this);
}

// --- drawing

void Node::visit(Renderer& renderer, const AffineTransform& parentToWorld, uint8_t parentOpacity,
                 const Color3B& parentColor) {
    // A hidden node skips its whole subtree, and the displayed opacity and colour keep their
    // values from the last visit.
    if (!visible_) return;
    AffineTransform toWorld = parentToWorld.concat(nodeToParentTransform());
    // The product is computed as int before the division, so it cannot overflow a byte: 128 under
    // a parent at 128 gives 16384 / 255 = 64.
    displayedOpacity_ = static_cast<uint8_t>(opacity_ * parentOpacity / 255);
    displayedColor_ = {static_cast<uint8_t>(color_.r * parentColor.r / 255),
                       static_cast<uint8_t>(color_.g * parentColor.g / 255),
                       static_cast<uint8_t>(color_.b * parentColor.b / 255)};
    // With cascading off, children start from 255 and so ignore the opacity of the ancestors as
    // well as that of this node.
    const uint8_t passOpacity = cascadeOpacity_ ? displayedOpacity_ : 255;
    const Color3B passColor = cascadeColor_ ? displayedColor_ : Color3B{};
    sortChildren();
    std::size_t i = 0;
    // Children with negative z draw behind this node and the rest in front. The loop stops at the
    // first z of 0 or more, which is right only for a sorted list, and the second loop goes on
    // from the same index.
    for (; i < children_.size() && children_[i]->zOrder_ < 0; ++i)
        children_[i]->visit(renderer, toWorld, passOpacity, passColor);
    draw(renderer, toWorld);
    for (; i < children_.size(); ++i)
        children_[i]->visit(renderer, toWorld, passOpacity, passColor);
}

std::string Node::describe() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : mangled;
    // __cxa_demangle returns memory from malloc that the caller must free; on failure it is null,
    // which free accepts, and the name stays mangled.
    std::free(demangled);
    constexpr std::string_view prefix = "engine::";
    // Shortens engine::Layer to Layer; names from other namespaces stay whole.
    if (name.rfind(prefix, 0) == 0) name.erase(0, prefix.size());
    return name;
}

} // namespace engine
