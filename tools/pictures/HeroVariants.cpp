#include "Compose.h"

namespace pictures {

namespace {

// The big hero after the mushroom: the hero's 25 points plus the mushroom's 20, so that raising
// him by half the mushroom keeps his feet on the ground; as wide as that height allows.
constexpr int kBigWidth = 36, kBigHeight = 45;
constexpr int kGrowFrames = 4;

} // namespace

bool composeHeroVariants(Workshop& w) {
    const pixelart::Image& hero = w.partGrid("zd.png");
    if (hero.empty()) return true;
    // The hero grows in the frame's middle, standing on its bottom edge: every frame is the big
    // size, so the hero's box does not change between them.
    for (int i = 0; i < kGrowFrames; ++i) {
        const int pw = (hero.width() * (kGrowFrames - 1 - i) + kBigWidth * i) / (kGrowFrames - 1);
        const int ph = (hero.height() * (kGrowFrames - 1 - i) + kBigHeight * i) / (kGrowFrames - 1);
        pixelart::Image frame(kBigWidth * kPixelsPerPoint, kBigHeight * kPixelsPerPoint);
        const pixelart::Image grown = hero.resized(pw * kPixelsPerPoint, ph * kPixelsPerPoint);
        frame.blit(grown, (frame.width() - grown.width()) / 2, frame.height() - grown.height());
        if (!w.add("toBig" + std::to_string(i) + ".png", frame)) return false;
    }
    return true;
}

} // namespace pictures
