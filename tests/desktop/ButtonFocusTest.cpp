#include "desktop/ButtonFocus.h"

#include <gtest/gtest.h>

namespace {

// Stand-ins for buttons: only their addresses are compared.
const char ids[5] = {};
TouchableButton at(int i, float x, float y) {
    return {reinterpret_cast<const SpriteBtn*>(&ids[i]), {x, y}, {x - 10, y - 10, 20, 20}, false};
}
const SpriteBtn* id(int i) { return reinterpret_cast<const SpriteBtn*>(&ids[i]); }

// The miss screen's row: retry (right), give up (middle), share (left); and a button above.
const std::vector<TouchableButton> kRow = {at(0, 400, 112), at(1, 355, 112), at(2, 310, 112),
                                           at(3, 330, 250)};

TEST(ButtonFocus, ShowsOnTheFirstButtonThenMovesToTheNearestInTheArrowsDirection) {
    ButtonFocus f;
    EXPECT_FALSE(f.focused(kRow));
    f.move(kRow, -1, 0); // the first key only shows the focus
    EXPECT_EQ(f.focused(kRow)->button, id(0));
    struct Step {
        int dx, dy, expect;
    };
    for (Step s : {Step{-1, 0, 1}, Step{-1, 0, 2}, Step{-1, 0, 2}, Step{1, 0, 1}, Step{0, 1, 3},
                   Step{0, -1, 2}, Step{0, -1, 2}}) {
        f.move(kRow, s.dx, s.dy);
        EXPECT_EQ(f.focused(kRow)->button, id(s.expect)) << s.dx << "," << s.dy;
    }
}

TEST(ButtonFocus, ConfirmPressesTheFocusedButtonOrTheFirstAndTheMouseHidesIt) {
    ButtonFocus f;
    EXPECT_FALSE(f.confirm({})); // nothing to press
    EXPECT_EQ(f.confirm(kRow)->button, id(0));
    f.move(kRow, -1, 0);
    EXPECT_EQ(f.confirm(kRow)->button, id(1));
    f.hide();
    EXPECT_FALSE(f.focused(kRow));
    EXPECT_EQ(f.confirm(kRow)->button, id(1)) << "a confirm shows the focus where it was";
}

TEST(ButtonFocus, FollowsTheScreensButtonsAndLeavesAPadScreenUnfocused) {
    ButtonFocus f;
    f.move(kRow, 0, 0);
    f.refresh({}); // the buttons are hidden for a while
    EXPECT_FALSE(f.focused({}));
    f.refresh(kRow);
    EXPECT_EQ(f.focused(kRow)->button, id(0)) << "the focus comes back with the buttons";
    const std::vector<TouchableButton> padScreen = {at(4, 50, 250)};
    f.refresh(padScreen, true);
    EXPECT_FALSE(f.focused(padScreen)) << "on the pad's screens the keys hold the pad";
}

} // namespace
