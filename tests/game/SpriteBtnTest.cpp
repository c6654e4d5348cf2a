/*
 * Sends simulated touches at a SpriteBtn and checks which touches it takes, which listeners it
 * calls and what it looks like meanwhile. SetUp runs a fresh ButtonLayer, addButton hangs a button
 * on it, and step() lets a frame pass before the results are read. The layer's call list is
 * shared: the button's listeners write "press" and "release", and the layer's own touch handler
 * writes "behind", so one comparison shows both the order of the calls and whether the touch got
 * past the button.
 */
#include "GameTestSupport.h"

#include "SpriteBtn.h"

#include "engine/Log.h"

#include <string>
#include <vector>

using gametest::addSolidFrame;
using gametest::cachedFrame;

namespace {

// The layer that owns the buttons: it records its listeners' calls and, behind the buttons, every
// touch-down that reaches it.
struct ButtonLayer : engine::Layer {
    ENGINE_CREATE_FUNC(ButtonLayer)
    bool init() override {
        if (!Layer::init()) return false;
        // Lower numbers are asked first, so 0 puts the layer behind buttons made with the default
        // priority or with -200.
        setTouchPriority(0);
        setTouchEnabled(true);
        return true;
    }
    bool onTouchBegan(engine::Touch*) override {
        calls.push_back("behind");
        return true;
    }
    void pressed(SpriteBtn* b) {
        calls.push_back("press");
        // The call is recorded before the hook runs, and the hook is empty unless a test sets it.
        // A test uses it to change the button in the middle of a press.
        if (onPressed) onPressed(b);
    }
    void released(SpriteBtn* b) {
        calls.push_back("release");
        // The colour has to be taken inside the listener: with restoreOnRelease on, the button
        // drops the tint afterwards, and a test reading it after step() would see kNoTint.
        colourAtRelease = b->getColor();
    }
    std::vector<std::string> calls;
    std::function<void(SpriteBtn*)> onPressed;
    engine::Color3B colourAtRelease;
};

// 80 x 40 pixels: a 40 x 20 point button, centred at (100, 100), covering x 80..120, y 90..110.
constexpr float kX = 100, kY = 100;

struct SpriteBtnTest : gametest::GameTest {
    ButtonLayer* layer = nullptr;

    void SetUp() override {
        GameTest::SetUp();
        // The frames must be registered before a button is made, because an unknown name yields no
        // button. They share one size, so changing the picture leaves the touch area as it was.
        addSolidFrame("btn.png", 80, 40);
        addSolidFrame("btn_on.png", 80, 40, {200, 0, 0, 255});
        addSolidFrame("anim_last.png", 80, 40, {0, 200, 0, 255});
        layer = ButtonLayer::create();
        runWithLayer(layer);
    }

    // Both listeners go to the same layer, which puts press and release into one list in the order
    // they happen.
    SpriteBtn* addButton(const std::string& normal = "btn.png", const std::string& pressed = "btn_on.png",
                         int priority = SpriteBtn::kDefaultTouchPriority) {
        SpriteBtn* b = SpriteBtn::createWithBtnFiles(normal, pressed, priority);
        EXPECT_NE(b, nullptr);
        b->setPosition(kX, kY);
        b->addListner(layer, BTN_HANDLER(ButtonLayer::pressed));
        b->addListnerRelease(layer, BTN_HANDLER(ButtonLayer::released));
        layer->addChild(b);
        return b;
    }

    // Down and up both come before the single step, so a whole tap takes one frame.
    void tap(int id, float x, float y) {
        touchDown(id, x, y);
        touchUp(id, x, y);
        step();
    }
};

// At scale 1 the box includes its edges: x 120 hits and 120.01 misses. Scale 2 grows it about its
// centre to x 60..140 and y 80..120, so x 135 hits and 141 misses.
TEST_F(SpriteBtnTest, HitTestCountsTheEdgesAndTheButtonsOwnTransform) {
    const struct {
        const char* name;
        float scale;
        float x, y;
        bool taken;
    } cases[] = {
        {"centre", 1, 100, 100, true},
        {"lower-left corner", 1, 80, 90, true},
        {"right edge", 1, 120, 100, true},
        {"top edge", 1, 100, 110, true},
        {"just right of the edge", 1, 120.01f, 100, false},
        {"just above the edge", 1, 100, 110.01f, false},
        {"inside only when scaled", 2, 135, 108, true},
        {"outside the scaled box", 2, 141, 100, false},
    };
    SpriteBtn* button = addButton();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        button->setScale(c.scale);
        // One button and one layer serve the whole table, so the previous case's calls have to go
        // first.
        layer->calls.clear();
        tap(1, c.x, c.y);
        // A miss must leave exactly "behind": this proves that the touch went on, not merely that
        // the button stayed quiet.
        const std::vector<std::string> taken{"press", "release"}, missed{"behind"};
        EXPECT_EQ(layer->calls, c.taken ? taken : missed);
    }
}

TEST_F(SpriteBtnTest, PressShowsThePressedLookUntilTheReleaseListenerHasRun) {
    SpriteBtn* button = addButton();
    button->setPressColor(100, 100, 100);
    touchDown(1, kX, kY);
    step();
    EXPECT_TRUE(button->isPressed());
    EXPECT_EQ(button->getDisplayFrame(), cachedFrame("btn_on.png"));
    EXPECT_EQ(button->getColor(), (engine::Color3B{100, 100, 100}));

    touchMove(1, 300, 250); // dragging off the button does not cancel the press
    touchUp(1, 300, 250);
    step();
    EXPECT_EQ(layer->calls, (std::vector<std::string>{"press", "release"}));
    // The press colour is still on while the release listener runs; the tint and the picture are
    // put back after it.
    EXPECT_EQ(layer->colourAtRelease, (engine::Color3B{100, 100, 100}));
    EXPECT_EQ(button->getColor(), SpriteBtn::kNoTint);
    EXPECT_EQ(button->getDisplayFrame(), cachedFrame("btn.png"));
    EXPECT_FALSE(button->isPressed());
}

// Equal names leave no picture to change, and that must not make the button skip its listeners.
TEST_F(SpriteBtnTest, SameNormalAndPressedNameStillRunsBothListeners) {
    SpriteBtn* button = addButton("btn.png", "btn.png");
    tap(1, kX, kY);
    EXPECT_EQ(layer->calls, (std::vector<std::string>{"press", "release"}));
    EXPECT_EQ(button->getDisplayFrame(), cachedFrame("btn.png"));
}

TEST_F(SpriteBtnTest, HiddenButtonOrHiddenParentLetsTheTouchThrough) {
    const struct {
        const char* name;
        bool buttonVisible, parentVisible;
    } cases[] = {{"hidden button", false, true}, {"hidden parent", true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        // The hidden layer cannot record the touch itself, so a receiver further back watches.
        ButtonLayer* back = ButtonLayer::create();
        back->setTouchPriority(10);
        // The receiver is a sibling of the layer and not its child, so hiding the layer does not
        // hide it too.
        layer->getParent()->addChild(back);
        // In the hidden-button case the layer stays visible and, at priority 0, would take the
        // touch before the receiver at 10. Switched off, it can record nothing but calls from the
        // button.
        layer->setTouchEnabled(false);
        SpriteBtn* button = addButton();
        button->setVisible(c.buttonVisible);
        layer->setVisible(c.parentVisible);
        tap(1, kX, kY);
        EXPECT_EQ(layer->calls, std::vector<std::string>{});
        EXPECT_EQ(back->calls, std::vector<std::string>{"behind"});
        EXPECT_FALSE(button->isPressed());
    }
}

// Both buttons cover the same place and report to the same layer. A single "press" therefore shows
// that the second button was not asked as well.
TEST_F(SpriteBtnTest, LowerPriorityNumberWinsAndSwallowsTheTouch) {
    SpriteBtn* usual = addButton();
    SpriteBtn* urgent = addButton("btn.png", "btn_on.png", -200);
    touchDown(1, kX, kY);
    step();
    EXPECT_TRUE(urgent->isPressed());
    EXPECT_FALSE(usual->isPressed());
    EXPECT_EQ(layer->calls, std::vector<std::string>{"press"});
}

TEST_F(SpriteBtnTest, ButtonTakenOffTheScreenNoLongerTakesTouches) {
    SpriteBtn* button = addButton();
    button->removeFromParent();
    tap(1, kX, kY);
    EXPECT_EQ(layer->calls, std::vector<std::string>{"behind"});
}

// With restoreOnRelease off the release listener still runs, but the picture and the tint stay as
// the press left them, instead of returning to btn.png and kNoTint.
TEST_F(SpriteBtnTest, WithoutRestoreTheReleaseKeepsWhatThePressShowed) {
    SpriteBtn* button = addButton();
    button->restoreOnRelease = false;
    button->setPressColor(100, 100, 100);
    // Stands for an animation that ends on another picture while the button is held.
    layer->onPressed = [](SpriteBtn* b) { b->setDisplayFrame(cachedFrame("anim_last.png")); };
    tap(1, kX, kY);
    EXPECT_EQ(layer->calls, (std::vector<std::string>{"press", "release"}));
    EXPECT_EQ(button->getDisplayFrame(), cachedFrame("anim_last.png"));
    EXPECT_EQ(button->getColor(), (engine::Color3B{100, 100, 100}));
}

// The press colour is applied after the press listener, so it replaces the 10, 20, 30 set there.
TEST_F(SpriteBtnTest, PressColourOverridesATintThePressListenerApplied) {
    SpriteBtn* plain = addButton();
    layer->onPressed = [](SpriteBtn* b) { b->setColor({10, 20, 30}); };
    touchDown(1, kX, kY);
    step();
    EXPECT_EQ(plain->getColor(), (engine::Color3B{10, 20, 30})); // no press colour: the listener's tint stays
    // The first press has to end here. A touch-down on a button still pressed would not call the
    // listener, and there would be no tint to override.
    touchUp(1, kX, kY);
    plain->setPressColor(100, 100, 100);
    touchDown(2, kX, kY);
    step();
    EXPECT_EQ(plain->getColor(), (engine::Color3B{100, 100, 100}));
}

TEST_F(SpriteBtnTest, CancelledTouchLeavesThePressUntilALaterTouchEnds) {
    SpriteBtn* button = addButton();
    touchDown(1, kX, kY);
    // A cancel does not count as a release: the button stays pressed and the release listener is
    // not called.
    touchCancel(1, kX, kY);
    step();
    EXPECT_TRUE(button->isPressed());
    EXPECT_EQ(layer->calls, std::vector<std::string>{"press"});

    tap(2, kX, kY); // already pressed: no second press call, but this touch's end releases
    EXPECT_EQ(layer->calls, (std::vector<std::string>{"press", "release"}));
    EXPECT_FALSE(button->isPressed());
}

TEST_F(SpriteBtnTest, SecondFingerOnAPressedButtonOnlyReappliesTheColour) {
    SpriteBtn* button = addButton();
    button->setPressColor(100, 100, 100);
    touchDown(1, kX, kY);
    touchDown(2, kX + 5, kY);
    step();
    EXPECT_EQ(layer->calls, std::vector<std::string>{"press"});
    touchUp(1, kX, kY);
    step();
    EXPECT_EQ(layer->calls, (std::vector<std::string>{"press", "release"}));
    EXPECT_EQ(button->getColor(), SpriteBtn::kNoTint);
    // The first finger's release already ended the press, so the second finger's end finds nothing
    // to release and adds no call.
    touchUp(2, kX, kY);
    step();
    EXPECT_EQ(layer->calls, (std::vector<std::string>{"press", "release"}));
}

TEST_F(SpriteBtnTest, UnknownFrameGivesNoButton) {
    std::vector<std::string> lines;
    engine::setLogSink([&](const std::string& line) { lines.push_back(line); });
    EXPECT_EQ(SpriteBtn::createWithBtnFiles("missing.png", ""), nullptr);
    // The sink refers to the local list, so it has to be taken out before the test returns.
    engine::setLogSink({});
    // This must stop the test when nothing was logged, because back() needs a non-empty list.
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("missing.png"), std::string::npos);
}

} // namespace
