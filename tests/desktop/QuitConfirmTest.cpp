// The quit question.
#include "desktop/QuitConfirm.h"

#include <gtest/gtest.h>

namespace {

// The limit is inclusive: 3000 - 1000 = 2000 ms quits, but 12001 - 10000 = 2001 ms asks again, and
// that press starts a new two seconds.
TEST(QuitConfirm, ASecondPressWithinTwoSecondsQuitsALaterOneAsksAgain) {
    QuitConfirm q;
    EXPECT_FALSE(q.press(1000));
    EXPECT_TRUE(q.isAsking(2999));
    EXPECT_TRUE(q.press(3000)) << "2 s after the first press still counts";
    EXPECT_FALSE(q.isAsking(3000));
    EXPECT_FALSE(q.press(10000));
    EXPECT_FALSE(q.press(12001)) << "too late: this one asks again";
    EXPECT_TRUE(q.press(12500));
}

} // namespace
