#pragma once

#include <string>
#include <vector>

namespace soundgen {

// Mono samples from -1 to 1 and how they are to be stored.
struct Sound {
    int rate = 44100;
    int bitrate = 96;   // kbit/s when stored as MP3
    double level = 0.0; // dB from the pack's loudness for its kind (effects only, see SoundLevels.h)
    std::vector<float> samples;
};

// Scales a synthesised sound to the pack's loudness for its kind (music: its loop's integrated
// loudness; effects: their loudest moment, moved by `level`). False, saying by how much, when the
// sound would then peak above the ceiling less the encoder's room, or is silent.
bool setLevel(Sound& sound, bool music, std::string& error);

} // namespace soundgen
