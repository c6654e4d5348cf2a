#pragma once

#include <cstdint>

// The game's own deterministic generator: a linear congruential generator with one seed shared by
// the whole game, kept in 31 bits. The stage scene seeds it when a stage starts and the stage
// objects draw from it in a fixed order, so the same play gives the same stage.
class Random {
public:
    static void setSeed(int seed);
    static int getSeed();
    // Advances the seed once and returns it (0 .. 0x7fffffff).
    static int next();
    // One draw: (seed / 10) & 1 for n == 2 (the low bits of this generator alternate), else seed % n.
    // n <= 0 is a caller's mistake: logged, and 0.
    static int getRand(int n);

private:
    static uint32_t seed_;
};
