/*
 * Checks how button changes arriving at any moment become touches handed out once per frame.
 * Presses and releases go in by button letter, and each flush, given the pad now on screen or
 * null, returns that frame's touches. A held button outlives a null pad and is pressed afresh on
 * the next one.
 */
#include "desktop/PadFeed.h"

#include <gtest/gtest.h>

namespace {

using T = PadFeed::Touch;
// Two objects, because the pads are told apart by address; their equal values play no part.
const int padA = 0, padB = 0;
const PadFeed::PadId kPad = &padA;
const PadFeed::PadId kNextPad = &padB;

TEST(PadFeed, ATapBetweenTwoFramesIsAPressInOneAndAReleaseInTheNext) {
    PadFeed feed;
    feed.press('A');
    feed.release('A');
    EXPECT_EQ(feed.flush(kPad), (std::vector<T>{{'A', true}}));
    EXPECT_EQ(feed.flush(kPad), (std::vector<T>{{'A', false}}));
    EXPECT_TRUE(feed.flush(kPad).empty());
}

TEST(PadFeed, AReleaseAndPressBetweenTwoFramesEndTheTouchAndStartANewOne) {
    PadFeed feed;
    feed.press('R');
    EXPECT_EQ(feed.flush(kPad), (std::vector<T>{{'R', true}}));
    feed.release('R');
    // The finger ends up down as before, but the release between must still be seen, so the change
    // takes two frames.
    feed.press('R');
    EXPECT_EQ(feed.flush(kPad), (std::vector<T>{{'R', false}}));
    EXPECT_EQ(feed.flush(kPad), (std::vector<T>{{'R', true}}));
    feed.press('R'); // key repeat
    EXPECT_TRUE(feed.flush(kPad).empty());
}

TEST(PadFeed, AButtonHeldThroughAFadeIsPressedOnceThePadTakesTouches) {
    PadFeed feed;
    feed.press('R');
    feed.press('L');
    feed.release('L'); // a tap that nothing could see
    EXPECT_TRUE(feed.flush(nullptr).empty());
    EXPECT_TRUE(feed.flush(nullptr).empty());
    EXPECT_EQ(feed.flush(kPad), (std::vector<T>{{'R', true}}));
    EXPECT_TRUE(feed.flush(kPad).empty());
    // The next screen's pad gets the same held finger; a fade between them changes nothing.
    EXPECT_TRUE(feed.flush(nullptr).empty());
    // R was never released, so the new pad gets its own press although kPad already had one.
    EXPECT_EQ(feed.flush(kNextPad), (std::vector<T>{{'R', true}}));
    feed.release('R');
    EXPECT_EQ(feed.flush(kNextPad), (std::vector<T>{{'R', false}}));
}

TEST(PadFeed, EveryButtonChangesAtMostOnceAFrameAndTheyGoTogether) {
    PadFeed feed;
    for (char b : {'L', 'R', 'A', 'S'}) {
        feed.press(b);
        feed.release(b);
    }
    EXPECT_EQ(feed.flush(kPad).size(), 4u);
    EXPECT_EQ(feed.flush(kPad), (std::vector<T>{{'L', false}, {'R', false}, {'A', false}, {'S', false}}));
    feed.press('X'); // not a pad button
    EXPECT_TRUE(feed.flush(kPad).empty());
}

} // namespace
