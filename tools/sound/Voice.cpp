/*
 * Reads the settings of a synthesised voice and adds single notes of it to a sample buffer. The
 * key readers erase what they accept, so the caller can report the keys that remain. Rendering
 * fixes the note's length, filters and wave table once, then for each sample works out the pitch,
 * reads the wave or the noise, filters it and scales it by the envelope. Output is added and never
 * cleared, so the caller prepares the buffer and notes mix by being rendered into it in turn.
 */
#include "Voice.h"

#include "SoundText.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>

namespace soundgen {

namespace {

// Below this an envelope edge clicks audibly: a fade of a full-level note over fewer samples is
// steeper than the wave it fades.
constexpr double kShortestEdge = 0.003;
// How long an arpeggio takes to slide from one step to the next (seconds); short enough to be
// heard as a step.
constexpr double kArpeggioGlide = 0.002;

bool takeNumber(std::map<std::string, std::string>& keys, const char* key, double& out, double lo, double hi,
                std::string& error) {
    // An absent key counts as success and leaves the value as it was, so defaults come from the
    // voice passed in. A refused key stays in the map.
    auto it = keys.find(key);
    if (it == keys.end()) return true;
    auto v = parseNumber(it->second);
    if (!v || *v < lo || *v > hi) {
        std::ostringstream msg;
        msg << key << "=" << it->second << " is not a number from " << lo << " to " << hi;
        error = msg.str();
        return false;
    }
    out = *v;
    keys.erase(it);
    return true;
}

bool takeList(std::map<std::string, std::string>& keys, const char* key, std::vector<double>& out,
              std::string& error) {
    auto it = keys.find(key);
    if (it == keys.end()) return true;
    out.clear();
    std::stringstream items(it->second);
    for (std::string item; std::getline(items, item, ',');) {
        auto v = parseNumber(item);
        if (!v) {
            error = std::string(key) + "=" + it->second + " is not a list of numbers";
            return false;
        }
        out.push_back(*v);
    }
    keys.erase(it);
    return true;
}

// A raised-cosine edge from 0 to 1 as `x` goes from 0 to 1: unlike a straight ramp it starts and
// ends without a corner, so the start and end of a note do not click.
double smoothEdge(double x) { return 0.5 - 0.5 * std::cos(std::numbers::pi * std::clamp(x, 0.0, 1.0)); }

double envelope(const Voice& v, double t, double hold) {
    const double attack = std::max(v.attack, kShortestEdge);
    // With no decay the middle branch can never be true, so its division by v.decay is not reached
    // with zero.
    auto held = [&](double s) {
        if (s < attack) return smoothEdge(s / attack);
        if (s < attack + v.decay) return 1.0 - (1.0 - v.sustain) * (s - attack) / v.decay;
        return v.sustain;
    };
    if (t < hold) return held(t);
    const double release = std::max(v.release, kShortestEdge);
    const double r = (t - hold) / release;
    // The release starts from the level actually reached, not from the sustain level, so a note
    // let go early does not jump: held for 1 ms of a 3 ms attack, it falls from 0.25.
    return r >= 1.0 ? 0.0 : held(hold) * smoothEdge(1.0 - r);
}

// The highest pitch the voice reaches above its note, in semitones: its band is set by it.
double highestBend(const Voice& v) {
    // A downward bend counts as 0, since the note starts at its own pitch. A bend of -12, an
    // arpeggio of 0,4,7 and a vibrato depth of 0.5 give 7.5.
    double top = std::max(v.bend, 0.0);
    if (!v.arpeggio.empty()) top += std::max(0.0, *std::max_element(v.arpeggio.begin(), v.arpeggio.end()));
    return top + v.vibratoDepth;
}

} // namespace

bool takeVoiceKeys(std::map<std::string, std::string>& keys, Voice& v, std::string& error) {
    if (auto it = keys.find("wave"); it != keys.end()) {
        static const std::map<std::string, Wave> kWaves = {{"sine", Wave::Sine},
                                                           {"square", Wave::Square},
                                                           {"triangle", Wave::Triangle},
                                                           {"saw", Wave::Saw},
                                                           {"noise", Wave::Noise}};
        auto w = kWaves.find(it->second);
        if (w == kWaves.end()) {
            error = "unknown wave \"" + it->second + "\" (sine, square, triangle, saw, noise)";
            return false;
        }
        v.wave = w->second;
        keys.erase(it);
    }
    if (auto it = keys.find("vibrato"); it != keys.end()) {
        std::vector<double> rd;
        // takeList() erases the key, so the iterator found above must not be used after this call.
        if (!takeList(keys, "vibrato", rd, error)) return false;
        if (rd.size() != 2 || rd[0] < 0 || rd[1] < 0) {
            error = "vibrato wants RATE,DEPTH";
            return false;
        }
        v.vibratoRate = rd[0];
        v.vibratoDepth = rd[1];
    }
    // The seed passes through a double because takeNumber() writes one; the permitted range fits
    // both types exactly. The chain below stops at the first bad key, whose message is the one
    // kept.
    double seed = v.seed;
    bool ok = takeNumber(keys, "volume", v.volume, 0, 1, error) &&
              takeNumber(keys, "duty", v.duty, 0.01, 0.99, error) &&
              takeNumber(keys, "attack", v.attack, 0, 10, error) &&
              takeNumber(keys, "decay", v.decay, 0, 10, error) &&
              takeNumber(keys, "sustain", v.sustain, 0, 1, error) &&
              takeNumber(keys, "release", v.release, 0, 10, error) &&
              takeNumber(keys, "bend", v.bend, -96, 96, error) &&
              takeNumber(keys, "lowpass", v.lowpass, 0, 22000, error) &&
              takeNumber(keys, "highpass", v.highpass, 0, 22000, error) &&
              takeNumber(keys, "step", v.step, 0.001, 10, error) &&
              takeNumber(keys, "seed", seed, 1, 2147483647, error) &&
              takeList(keys, "arp", v.arpeggio, error);
    v.seed = static_cast<uint32_t>(seed);
    return ok;
}

std::size_t voiceSamples(const Voice& v, double hold, int rate) {
    // The release has the same minimum as in envelope(), so the count reaches the end of the fade:
    // hold 0.1 s with no release at 44100 Hz gives 4543 samples.
    return static_cast<std::size_t>(std::ceil((hold + std::max(v.release, kShortestEdge)) * rate));
}

void renderVoice(const Voice& v, double hz, double hold, int rate, std::vector<float>& out, std::size_t at,
                 bool wrap) {
    const std::size_t count = voiceSamples(v, hold, rate);
    // Each coefficient is a one-pole filter's step per sample. A cutoff of 0 turns the filter off:
    // 1.0 makes the low-pass follow its input exactly, and 0.0 keeps the high-pass base at zero.
    const double lpA = v.lowpass > 0 ? 1.0 - std::exp(-2.0 * std::numbers::pi * v.lowpass / rate) : 1.0;
    const double hpA = v.highpass > 0 ? 1.0 - std::exp(-2.0 * std::numbers::pi * v.highpass / rate) : 0.0;
    const bool gliding = v.bend != 0.0 || !v.arpeggio.empty() || v.vibratoDepth > 0;
    // One table serves the whole note, so it is chosen for the highest pitch the glides can reach,
    // not for the written one.
    const WaveTable* table =
        v.wave == Wave::Noise
            ? nullptr
            : &WaveTable::forNote(v.wave, v.duty, hz * std::exp2(highestBend(v) / 12.0), rate);
    double phase = WaveTable::startPhase(v.wave, v.duty), low = 0.0, highBase = 0.0;
    // Half a cycle per sample is the highest frequency the rate can carry. The cap also keeps the
    // phase below 1 after a single subtraction.
    double dt = std::min(hz / rate, 0.5);
    uint32_t rng = v.seed;
    // The top 24 bits of the state become a value from -1 up to just under 1. The state starts
    // from the voice's seed, so the same note always gives the same noise.
    auto nextNoise = [&rng] {
        rng = rng * 1664525u + 1013904223u;
        return static_cast<double>(rng >> 8) / static_cast<double>(1u << 23) - 1.0;
    };
    double noise = nextNoise();
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / rate;
        if (gliding) {
            // The bend grows evenly in semitones over the hold and stays complete during the
            // release. A note with no hold gets it in full from the start.
            double semis = v.bend * std::min(hold > 0 ? t / hold : 1.0, 1.0);
            if (!v.arpeggio.empty()) {
                // The last step is held once the list runs out: with three steps of 0.05 s, time
                // 0.12 gives step 2, and so does 0.4.
                auto k = std::min(static_cast<std::size_t>(t / v.step), v.arpeggio.size() - 1);
                semis += v.arpeggio[k];
                // Each step glides in over kArpeggioGlide: a sudden jump of every partial splashes
                // across the whole band.
                const double into = t - static_cast<double>(k) * v.step;
                // Takes back the part of the step not yet covered: 1 ms into a move from 0 to 4
                // semitones the edge is at 0.5, so the pitch stands at 2.
                if (k > 0 && into < kArpeggioGlide)
                    semis -= (v.arpeggio[k] - v.arpeggio[k - 1]) * (1.0 - smoothEdge(into / kArpeggioGlide));
            }
            if (v.vibratoDepth > 0)
                semis += v.vibratoDepth * std::sin(2.0 * std::numbers::pi * v.vibratoRate * t);
            dt = std::min(hz * std::exp2(semis / 12.0) / rate, 0.5);
        }
        double s = table ? table->at(phase) : noise;
        phase += dt;
        if (phase >= 1.0) {
            phase -= 1.0;
            noise = nextNoise(); // sample-and-hold noise: its pitch is how often it changes
        }
        low += lpA * (s - low);
        s = low;
        // The high-pass keeps a slow average of the low-passed signal and subtracts it, so the
        // order of these four lines matters.
        highBase += hpA * (s - highBase);
        s -= highBase;
        std::size_t k = at + i;
        // A tail past the end of a loop goes on at its start: in 44100 samples, position 44110
        // becomes 10. The remainder also copes with notes longer than the loop. Without wrap the
        // note is cut off at the end of the buffer.
        if (k >= out.size()) {
            if (!wrap || out.empty()) break;
            k %= out.size();
        }
        out[k] += static_cast<float>(s * v.volume * envelope(v, t, hold));
    }
}

} // namespace soundgen
