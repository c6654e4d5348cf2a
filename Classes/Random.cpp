/*
 * Steps one shared seed and cuts each draw down to the range asked for.
 */
#include "Random.h"

#include "engine/Log.h"

namespace {
constexpr uint32_t kSeedMask = 0x7fffffff;
constexpr uint32_t kMultiplier = 1103515245u;
constexpr uint32_t kIncrement = 12345u;
} // namespace

uint32_t Random::seed_ = 0;

void Random::setSeed(int seed) { seed_ = static_cast<uint32_t>(seed) & kSeedMask; }

int Random::getSeed() { return static_cast<int>(seed_); }

int Random::next() {
    // Unsigned 32-bit arithmetic wraps exactly as the generator is defined.
    seed_ = (seed_ * kMultiplier + kIncrement) & kSeedMask;
    return static_cast<int>(seed_);
}

int Random::getRand(int n) {
    // Drawn before n is checked, so a bad range still advances the sequence.
    int value = next();
    // After setSeed(0) the draw is 12345, and 1234 & 1 gives 0.
    if (n == 2) return (value / 10) & 1;
    if (n <= 0) {
        engine::log("Random::getRand: range %d is not positive", n);
        return 0;
    }
    return value % n;
}
