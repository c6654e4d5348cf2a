// The desktop host's small rules: the quit question and the stick's dead zone.
#include "desktop/Gamepad.h"
#include "desktop/QuitConfirm.h"

#include <gtest/gtest.h>

namespace {

TEST(QuitConfirm, ASecondPressWithinTwoSecondsQuitsALaterOneAsksAgain) {
    QuitConfirm q;
    EXPECT_FALSE(q.press(1000));
    EXPECT_TRUE(q.isAsking(2999));
    EXPECT_TRUE(q.press(3000)) << "2 s after the first press still counts";
    // The press that quits also ends the question, so the one at 10000 counts as a first press.
    EXPECT_FALSE(q.isAsking(3000));
    EXPECT_FALSE(q.press(10000));
    EXPECT_FALSE(q.press(12001)) << "too late: this one asks again";
    // Counted from 12001, not from 10000: 499 ms have passed.
    EXPECT_TRUE(q.press(12500));
}

TEST(Gamepad, TheStickPressesPastHalfItsTravelAndLetsGoUnderAThird) {
    struct Case {
        int value, previous, expect;
    };
    // Each case is value, previous direction, expected direction. 12000 gives 1 after 1 but 0
    // after -1, since between the two thresholds only the side already held stays pressed.
    for (Case c : {Case{0, 0, 0}, Case{16000, 0, 0}, Case{16384, 0, 1}, Case{32767, 0, 1}, Case{12000, 1, 1},
                   Case{9000, 1, 0}, Case{-16384, 0, -1}, Case{-12000, -1, -1}, Case{-12000, 1, 0},
                   Case{-32768, 1, -1}, Case{12000, -1, 0}}) {
        EXPECT_EQ(Gamepad::stickDirection(c.value, c.previous), c.expect)
            << c.value << " after " << c.previous;
    }
}

} // namespace
