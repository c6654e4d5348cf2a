// Writes one sound of the content pack from its text source:
//     zq_soundgen SOURCE.sfx|SOURCE.tune OUTPUT.wav|OUTPUT.mp3
// The output's extension decides its format; the level is the pack's for music or for effects.
#include "Effect.h"
#include "SoundWriter.h"
#include "Tune.h"

#include <cstdio>
#include <string>

namespace {

// The size test comes first because s.size() - tail.size() is unsigned and would wrap round for a
// name shorter than the tail. Case matters: "a.WAV" does not end with ".wav".
bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: zq_soundgen SOURCE.sfx|SOURCE.tune OUTPUT.wav|OUTPUT.mp3\n");
        return 2;
    }
    const std::string source = argv[1], output = argv[2];
    soundgen::Sound sound;
    std::string error;
    const bool music = endsWith(source, ".tune");
    bool ok = music                      ? soundgen::loadTune(source, sound, error)
              : endsWith(source, ".sfx") ? soundgen::loadEffect(source, sound, error)
                                         : (error = source + ": not a .sfx or .tune source", false);
    if (ok && !soundgen::setLevel(sound, music, error)) {
        error = source + ": " + error;
        ok = false;
    }
    if (ok) {
        if (endsWith(output, ".wav"))
            ok = soundgen::writeWav(sound, output, error);
        else if (endsWith(output, ".mp3"))
            ok = soundgen::writeMp3(sound, output, error);
        else
            ok = (error = output + ": not a .wav or .mp3 name", false);
    }
    if (!ok) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    return 0;
}
