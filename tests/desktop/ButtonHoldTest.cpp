/*
 * Checks how one gamepad button serves two actions, told apart by how long it is held. The test
 * feeds presses, releases and clock ticks with made-up times, so it needs no gamepad and no
 * waiting.
 */
#include "desktop/ButtonHold.h"

#include <gtest/gtest.h>

namespace {

using E = ButtonHold::Event;

TEST(ButtonHold, StartTappedIsThePadsSAndHeldHalfASecondIsThePause) {
    const Controls defaults;
    ButtonHold h;
    EXPECT_TRUE(h.press(defaults, SDL_CONTROLLER_BUTTON_START, true, 1000).empty());
    EXPECT_TRUE(h.tick(1499).empty());
    EXPECT_EQ(h.press(defaults, SDL_CONTROLLER_BUTTON_START, false, 1200),
              (std::vector<E>{{Action::Retire, true}, {Action::Retire, false}}))
        << "a tap: the pad's S, pressed and released";

    // Pressed at 2000, the hold is still silent at 2499 and fires at 2500, without waiting for the
    // release. The release then yields nothing, or a pause would also retire.
    EXPECT_TRUE(h.press(defaults, SDL_CONTROLLER_BUTTON_START, true, 2000).empty());
    EXPECT_TRUE(h.tick(2499).empty());
    EXPECT_EQ(h.tick(2500), (std::vector<E>{{Action::Pause, true}, {Action::Pause, false}}));
    EXPECT_TRUE(h.tick(4000).empty()) << "one pause a hold";
    EXPECT_TRUE(h.press(defaults, SDL_CONTROLLER_BUTTON_START, false, 4100).empty()) << "and no S after it";

    // A button with one action passes at once, both ways.
    EXPECT_EQ(h.press(defaults, SDL_CONTROLLER_BUTTON_A, true, 5000), (std::vector<E>{{Action::Jump, true}}));
    EXPECT_EQ(h.press(defaults, SDL_CONTROLLER_BUTTON_A, false, 5001),
              (std::vector<E>{{Action::Jump, false}}));
}

} // namespace
