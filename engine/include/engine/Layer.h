#pragma once

#include "engine/Node.h"
#include "engine/Touch.h"

namespace engine {

// A full-screen node that can take touches, the back key and accelerometer samples. Receivers are
// registered while the layer is running.
class Layer : public Node, public TouchDelegate, public KeypadDelegate, public AccelerometerDelegate {
public:
    ENGINE_CREATE_FUNC(Layer)
    bool init() override;

    void onEnter() override;
    void onExit() override;

    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    // Registration used by setTouchEnabled; the defaults are priority 0, swallowing.
    void setTouchPriority(int priority) { touchPriority_ = priority; }
    void setSwallowsTouches(bool swallows) { swallowsTouches_ = swallows; }
    virtual void registerWithTouchDispatcher();
    void setKeypadEnabled(bool enabled);
    bool isKeypadEnabled() const { return keypadEnabled_; }
    void setAccelerometerEnabled(bool enabled);
    void setAccelerometerInterval(double seconds);

    bool onTouchBegan(Touch* touch) override {
        (void)touch;
        return false;
    }
    void didAccelerate(const Acceleration& sample) override { (void)sample; }

private:
    bool touchEnabled_ = false, keypadEnabled_ = false, accelerometerEnabled_ = false;
    int touchPriority_ = 0;
    bool swallowsTouches_ = true;
};

// A layer filled with one colour (RGBA); by default the size of the window.
class LayerColor : public Layer {
public:
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool initWithColor(const Color4B& color, float width, float height);
    void draw(Renderer& renderer, const AffineTransform& toWorld) override;
};

} // namespace engine
