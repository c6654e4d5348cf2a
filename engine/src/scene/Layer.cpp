/*
 * Adds input handling to a node, and a subclass that fills its area with one colour. The enabled
 * flags record what the layer wants, and registration with the Director's dispatchers lasts only
 * while the layer is running. The setters therefore store the flag and touch a dispatcher only on
 * a running layer; onEnter and onExit do the rest.
 */
#include "engine/Layer.h"

#include "engine/Director.h"
#include "engine/Renderer.h"

namespace engine {

bool Layer::init() {
    // Position then means the lower left corner, while scaling and rotation still turn about the
    // centre. A 480x320 layer at (0, 0) covers the window at scale 1, and at scale 2 its corner
    // moves to (-240, -160).
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::getInstance().getWinSize());
    return true;
}

void Layer::registerWithTouchDispatcher() {
    Director::getInstance().getTouchDispatcher().addTargetedDelegate(this, touchPriority_, swallowsTouches_);
}

void Layer::onEnter() {
    Director& d = Director::getInstance();
    // Done before Node::onEnter, so this layer is added ahead of layers among its children.
    if (touchEnabled_) registerWithTouchDispatcher();
    Node::onEnter();
    if (accelerometerEnabled_) d.getAccelerometer().setDelegate(this);
    if (keypadEnabled_) d.getKeypadDispatcher().addDelegate(this);
}

void Layer::onExit() {
    Director& d = Director::getInstance();
    if (touchEnabled_) d.getTouchDispatcher().removeDelegate(this);
    // There is a single accelerometer delegate, and another layer may have taken it since;
    // clearing it then would cut that layer off.
    if (accelerometerEnabled_ && d.getAccelerometer().getDelegate() == this)
        d.getAccelerometer().setDelegate(nullptr);
    if (keypadEnabled_) d.getKeypadDispatcher().removeDelegate(this);
    Node::onExit();
}

void Layer::setTouchEnabled(bool enabled) {
    if (enabled == touchEnabled_) return;
    touchEnabled_ = enabled;
    if (!isRunning()) return;
    if (enabled) {
        registerWithTouchDispatcher();
    } else {
        Director::getInstance().getTouchDispatcher().removeDelegate(this);
    }
}

void Layer::setKeypadEnabled(bool enabled) {
    if (enabled == keypadEnabled_) return;
    keypadEnabled_ = enabled;
    if (!isRunning()) return;
    KeypadDispatcher& k = Director::getInstance().getKeypadDispatcher();
    if (enabled) {
        k.addDelegate(this);
    } else {
        k.removeDelegate(this);
    }
}

void Layer::setAccelerometerEnabled(bool enabled) {
    if (enabled == accelerometerEnabled_) return;
    accelerometerEnabled_ = enabled;
    if (!isRunning()) return;
    Accelerometer& a = Director::getInstance().getAccelerometer();
    if (enabled) {
        a.setDelegate(this);
    } else if (a.getDelegate() == this) {
        a.setDelegate(nullptr);
    }
}

void Layer::setAccelerometerInterval(double seconds) {
    Director::getInstance().getAccelerometer().setInterval(seconds);
}

LayerColor* LayerColor::create(const Color4B& color) {
    Size win = Director::getInstance().getWinSize();
    return create(color, win.width, win.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto* layer = new LayerColor();
    return autoreleasedOrNull(layer, layer->initWithColor(color, width, height));
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    if (!Layer::init()) return false;
    setColor({color.r, color.g, color.b});
    setOpacity(color.a);
    // Must follow Layer::init, which sets the window size.
    setContentSize({width, height});
    return true;
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& toWorld) {
    const Color3B& c = getDisplayedColor();
    const Size& s = getContentSize();
    renderer.drawSolidQuad({0, 0, s.width, s.height}, toWorld, {c.r, c.g, c.b, getDisplayedOpacity()});
}

} // namespace engine
