#pragma once

#include "engine/Ref.h"
#include "engine/Types.h"

#include <string>
#include <vector>

namespace engine {

class Action;
class Renderer;
class Touch;

using SEL_SCHEDULE = void (Ref::*)(float);
using SEL_CallFunc = void (Ref::*)();
using SEL_CallFuncN = void (Ref::*)(class Node*);

// Turns a member function of a Ref subclass into a selector the scheduler or an action can call.
#define ENGINE_SCHEDULE(fn) static_cast<::engine::SEL_SCHEDULE>(&fn)
#define ENGINE_CALLFUNC(fn) static_cast<::engine::SEL_CallFunc>(&fn)
#define ENGINE_CALLFUNCN(fn) static_cast<::engine::SEL_CallFuncN>(&fn)

inline constexpr unsigned kRepeatForever = 0xfffffffeu;
inline constexpr int kTagInvalid = -1;

// The scene-graph node. Positions are in the parent's space (design points, y up); the anchor is
// a fraction of the content size; rotation is in degrees, clockwise.
class Node : public Ref {
public:
    Node();
    ~Node() override;
    ENGINE_CREATE_FUNC(Node)
    virtual bool init() { return true; }

    // --- geometry
    void setPosition(const Vec2& p) { position_ = p; }
    void setPosition(float x, float y) { position_ = {x, y}; }
    const Vec2& getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { position_.x = x; }
    void setPositionY(float y) { position_.y = y; }
    void setAnchorPoint(const Vec2& a) { anchor_ = a; }
    const Vec2& getAnchorPoint() const { return anchor_; }
    Vec2 getAnchorPointInPoints() const { return {anchor_.x * size_.width, anchor_.y * size_.height}; }
    // Layers and scenes place their lower-left corner at the position whatever the anchor.
    void setIgnoreAnchorPointForPosition(bool ignore) { ignoreAnchor_ = ignore; }
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }
    virtual void setContentSize(const Size& s) { size_ = s; }
    const Size& getContentSize() const { return size_; }
    void setScale(float s) { scaleX_ = scaleY_ = s; }
    void setScaleX(float s) { scaleX_ = s; }
    void setScaleY(float s) { scaleY_ = s; }
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    void setRotation(float degrees) { rotation_ = degrees; }
    float getRotation() const { return rotation_; }
    // Orbit-camera look: the picture squashed by `factor` along the axis at `axisDegrees`
    // (0 = horizontal), mirrored when factor is negative. 1 shows it plainly.
    void setOrbitSquash(float factor, float axisDegrees);
    float getOrbitSquash() const { return squash_; }
    float getOrbitSquashAxis() const { return squashAxis_; }
    // The node's box in its parent's space.
    Rect boundingBox() const;

    // --- look
    virtual void setVisible(bool v) { visible_ = v; }
    bool isVisible() const { return visible_; }
    virtual void setOpacity(uint8_t o) { opacity_ = o; }
    uint8_t getOpacity() const { return opacity_; }
    virtual void setColor(const Color3B& c) { color_ = c; }
    const Color3B& getColor() const { return color_; }
    // Opacity and tint as drawn: the node's own times what its parent passes down (valid during a
    // draw). A node passes its own on to its children only when it cascades them; by default it does
    // not, so a black colour layer or a faded node leaves its children as they are.
    uint8_t getDisplayedOpacity() const { return displayedOpacity_; }
    const Color3B& getDisplayedColor() const { return displayedColor_; }
    void setCascadeOpacityEnabled(bool on) { cascadeOpacity_ = on; }
    void setCascadeColorEnabled(bool on) { cascadeColor_ = on; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    bool isCascadeColorEnabled() const { return cascadeColor_; }

    // --- tree
    void addChild(Node* child);
    void addChild(Node* child, int zOrder);
    void addChild(Node* child, int zOrder, int tag);
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    void removeFromParent(bool cleanup = true);
    void reorderChild(Node* child, int zOrder);
    Node* getChildByTag(int tag) const;
    // Children in drawing order: by z-order, then by the order in which they were added.
    const std::vector<RefPtr<Node>>& getChildren() const;
    std::size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }
    int getZOrder() const { return zOrder_; }
    void setZOrder(int z);
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    // --- life cycle: a node is running while it is part of the running scene (or of either scene
    // of a running transition).
    bool isRunning() const { return running_; }
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops the node's actions and schedules, and those of its children.
    virtual void cleanup();

    // --- schedules (seconds become whole frames; see Scheduler)
    void schedule(SEL_SCHEDULE selector);
    void schedule(SEL_SCHEDULE selector, float interval);
    void schedule(SEL_SCHEDULE selector, float interval, unsigned repeat, float delay);
    void scheduleOnce(SEL_SCHEDULE selector, float delay);
    void unschedule(SEL_SCHEDULE selector);
    bool isScheduled(SEL_SCHEDULE selector) const;
    void unscheduleAllSelectors();
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float dt) { (void)dt; }
    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();

    // --- actions
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    std::size_t getNumberOfRunningActions() const;

    // --- spaces
    AffineTransform nodeToParentTransform() const;
    AffineTransform nodeToWorldTransform() const;
    AffineTransform worldToNodeTransform() const { return nodeToWorldTransform().inverted(); }
    Vec2 convertToNodeSpace(const Vec2& world) const;
    Vec2 convertToWorldSpace(const Vec2& local) const;
    // Relative to the anchor point instead of the lower-left corner.
    Vec2 convertToNodeSpaceAR(const Vec2& world) const;
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;

    // --- drawing
    virtual void visit(Renderer& renderer, const AffineTransform& parentToWorld, uint8_t parentOpacity,
                       const Color3B& parentColor);
    // Draws this node alone; `toWorld` maps its local space to design points.
    virtual void draw(Renderer& renderer, const AffineTransform& toWorld) {
        (void)renderer;
        (void)toWorld;
    }

    // Class name for logs and dumps.
    virtual std::string describe() const;

private:
    void insertChild(Node* child, int zOrder);
    void sortChildren() const;
    void detachChild(std::size_t index, bool cleanup);

    Vec2 position_;
    Vec2 anchor_;
    Size size_;
    float scaleX_ = 1, scaleY_ = 1, rotation_ = 0;
    float squash_ = 1, squashAxis_ = 0;
    bool ignoreAnchor_ = false;
    bool visible_ = true;
    bool running_ = false;
    uint8_t opacity_ = 255;
    Color3B color_;
    uint8_t displayedOpacity_ = 255;
    Color3B displayedColor_;
    bool cascadeOpacity_ = false;
    bool cascadeColor_ = false;
    int zOrder_ = 0;
    int tag_ = kTagInvalid;
    unsigned orderOfArrival_ = 0;
    Node* parent_ = nullptr;
    bool schedulerPaused_ = false; // kept here so that no list of the scheduler can dangle
    friend class Scheduler;
    mutable std::vector<RefPtr<Node>> children_;
    mutable bool childrenDirty_ = false;
};

} // namespace engine
