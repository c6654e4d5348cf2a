#pragma once

#include <optional>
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

// Reads a storage line of either kind of source, "rate HZ" (8000 to 48000, what the MP3 encoder
// takes) or "bitrate KBPS" (32 to 320), into `sound`. Nothing when `words` is another line; false
// with the reason when it is one of these and malformed.
std::optional<bool> takeStorageLine(const std::vector<std::string>& words, Sound& sound, std::string& error);

// Scales a synthesised sound to the pack's loudness for its kind (music: its loop's integrated
// loudness; effects: their loudest moment, moved by `level`). False, saying by how much, when the
// sound would then peak above the ceiling less the encoder's room, or is silent.
bool setLevel(Sound& sound, bool music, std::string& error);

} // namespace soundgen
