#pragma once

#include "LoopSeam.h"

#include <filesystem>
#include <string>
#include <vector>

namespace soundgen {

// What the check measured of one built sound, decoded as the game decodes it.
struct SoundReport {
    std::string name;                // the pack's file name, "bgm1.mp3"
    bool music = false;              // from a .tune source: looping music
    double seconds = 0;              // decoded length
    double loudness = 0;             // LUFS: integrated over the loop (music), loudest 100 ms (effects)
    double peakDb = 0;               // dBFS of the largest sample
    LoopSeam seam;                   // music only
    std::vector<std::string> faults; // each says what is wrong and by how much
};

// Decodes the pack's sounds through SDL_mixer (as effects and as music, the two ways the game
// loads them) and checks each against its source: length, loudness, peak and, for music, the loop
// seam. Opens the mixer (on the dummy driver when nothing else is asked for) while it lives.
class SoundChecker {
public:
    static constexpr int kRate = 44100;

    SoundChecker();
    ~SoundChecker();
    SoundChecker(const SoundChecker&) = delete;
    SoundChecker& operator=(const SoundChecker&) = delete;

    bool ready() const { return ready_; }
    const std::string& error() const { return error_; }

    // Checks `built` against its source NAME.EXT.sfx or NAME.EXT.tune.
    SoundReport check(const std::filesystem::path& source, const std::filesystem::path& built) const;

    // The samples of `file` as the mixer decodes it (mono, kRate); false with the reason.
    static bool decode(const std::filesystem::path& file, std::vector<float>& samples, std::string& error);

private:
    bool ready_ = false;
    std::string error_;
};

} // namespace soundgen
