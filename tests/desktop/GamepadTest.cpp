// The gamepads, through SDL's own virtual gamepad: one plugged in while playing is taken, its
// buttons come through, and the left stick is the d-pad with a dead zone.
#include "desktop/Gamepad.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// The answer depends on the previous direction as well as the value. From rest 16000 gives 0 and
// 16384 gives 1, yet 12000 after 1 stays 1 and only 9000 lets go, so a stick resting near the
// threshold does not flicker.
TEST(Gamepad, TheStickPressesPastHalfItsTravelAndLetsGoUnderAThird) {
    struct Case {
        int value, previous, expect;
    };
    // The hold counts only for the side already pressed: -12000 after 1 gives 0, while -32768
    // after 1 goes straight to -1 with no 0 between.
    for (Case c : {Case{0, 0, 0}, Case{16000, 0, 0}, Case{16384, 0, 1}, Case{32767, 0, 1}, Case{12000, 1, 1},
                   Case{9000, 1, 0}, Case{-16384, 0, -1}, Case{-12000, -1, -1}, Case{-12000, 1, 0},
                   Case{-32768, 1, -1}, Case{12000, -1, 0}}) {
        EXPECT_EQ(Gamepad::stickDirection(c.value, c.previous), c.expect)
            << c.value << " after " << c.previous;
    }
}

using Press = std::pair<SDL_GameControllerButton, bool>;

class GamepadTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before the subsystem starts, so that the hint is in place when SDL sets up its
        // joysticks.
        SDL_SetHint(SDL_HINT_JOYSTICK_THREAD, "0");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        gamepad.start();
    }
    void TearDown() override {
        gamepad.stop();
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    // Hands SDL's pending events to the gamepad; the presses it reported.
    std::vector<Press> pump() {
        // Emptied first, so that the result holds the presses of this call alone.
        presses.clear();
        // Reads the state set on the virtual stick and queues its changes as events for the loop
        // below.
        SDL_JoystickUpdate();
        SDL_PumpEvents();
        for (SDL_Event e; SDL_PollEvent(&e);)
            gamepad.handle(e);
        return presses;
    }
    std::vector<Press> presses;
    // Declared after presses, which the callback fills: members are destroyed in reverse order, so
    // the vector outlives the gamepad.
    Gamepad gamepad{[this](SDL_GameControllerButton b, bool down) { presses.emplace_back(b, down); }};
};

TEST_F(GamepadTest, OnePluggedInWhilePlayingIsTakenAndItsStickIsTheDPad) {
    const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                 SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(device, 0) << SDL_GetError();
    pump(); // plugged in: the gamepad opens it
    // SDL finds a joystick by instance id only while it is open, so a non-null result shows that
    // the gamepad opened it.
    SDL_Joystick* stick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
    ASSERT_TRUE(stick) << "the gamepad was not taken";
    struct Step {
        int x;
        std::vector<Press> expect;
    };
    // The steps build on each other: 12000 reports nothing because right is still held from 30000,
    // and -20000 releases right before it presses left.
    for (const Step& s :
         {Step{8000, {}}, Step{30000, {{SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true}}}, Step{12000, {}},
          Step{-20000, {{SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false}, {SDL_CONTROLLER_BUTTON_DPAD_LEFT, true}}},
          Step{0, {{SDL_CONTROLLER_BUTTON_DPAD_LEFT, false}}}}) {
        SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, static_cast<Sint16>(s.x));
        EXPECT_EQ(pump(), s.expect) << "stick at " << s.x;
    }
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 1);
    EXPECT_EQ(pump(), (std::vector<Press>{{SDL_CONTROLLER_BUTTON_A, true}}));
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 0);
    EXPECT_EQ(pump(), (std::vector<Press>{{SDL_CONTROLLER_BUTTON_A, false}}));
    EXPECT_EQ(SDL_JoystickDetachVirtual(device), 0);
    pump();
}

} // namespace
