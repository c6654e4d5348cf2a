#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "WaveTable.h"

namespace soundgen {

// How one sound is made: a band-limited oscillator (or noise), a pitch bend and arpeggio, vibrato, an
// attack-decay-sustain-release envelope and two gentle one-pole filters. Times in seconds.
struct Voice {
    Wave wave = Wave::Square;
    double volume = 0.3;
    double duty = 0.5; // share of the period a square wave is high
    double attack = 0.004;
    double decay = 0.0;
    double sustain = 1.0; // level held after the decay, 0 to 1
    double release = 0.03;
    double bend = 0.0;            // semitones reached at the end of the held part
    double vibratoRate = 0.0;     // Hz
    double vibratoDepth = 0.0;    // semitones
    double lowpass = 0.0;         // Hz, 0 = off
    double highpass = 0.0;        // Hz, 0 = off
    std::vector<double> arpeggio; // semitone steps taken one after another every `step` seconds
    double step = 0.05;
    uint32_t seed = 1; // noise sequence, so every build writes the same bytes
};

// Takes the voice keys (wave, volume, duty, attack, decay, sustain, release, bend, vibrato=RATE,DEPTH,
// lowpass, highpass, arp=A,B,..., step, seed) out of `keys`; other keys stay for the caller.
// False with the reason when a value is malformed.
bool takeVoiceKeys(std::map<std::string, std::string>& keys, Voice& voice, std::string& error);

// Adds the voice sounding at `hz` for `hold` seconds, then its release, to `out` from sample `at`.
// With `wrap` the part that runs past the end continues at the start, so a loop has no seam.
void renderVoice(const Voice& voice, double hz, double hold, int rate, std::vector<float>& out,
                 std::size_t at, bool wrap);

// Samples the voice needs after its start: the held part and the release.
std::size_t voiceSamples(const Voice& voice, double hold, int rate);

} // namespace soundgen
