#pragma once

#include <string>
#include <vector>

namespace soundgen {

// Mono samples from -1 to 1 and how they are to be stored.
struct Sound {
    int rate = 44100;
    int bitrate = 96; // kbit/s when stored as MP3
    std::vector<float> samples;
};

// Scales the samples by `gain` and clips them to -1..1; returns the peak before clipping.
float applyGain(Sound& sound, double gain);

} // namespace soundgen
