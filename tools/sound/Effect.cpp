/*
 * Turns an effect's source text into mixed samples in two passes. The first reads the lines,
 * storing level, rate and bitrate in the `Sound` and collecting the voices with their times and
 * pitch; the second sizes the buffer and renders each voice into it. Rendering waits for the last
 * line because a rate line may stand below the voices it applies to. The level is only stored
 * here: `setLevel` applies it afterwards.
 */
#include "Effect.h"

#include "SoundLevels.h"
#include "SoundText.h"
#include "Voice.h"

#include <algorithm>
#include <cmath>

namespace soundgen {

namespace {

// One voice line as read; the values here are what a line gets when it leaves out start, length or
// pitch.
struct Placed {
    Voice voice;
    double start = 0;
    double length = 0.1;
    double hz = 440;
};

} // namespace

bool loadEffect(const std::string& path, Sound& out, std::string& error) {
    std::vector<SourceLine> lines;
    if (!readSourceLines(path, lines, error)) {
        error = path + ": " + error;
        return false;
    }
    std::vector<Placed> voices;
    for (const auto& line : lines) {
        // `why` may be `error` itself: the whole message is built before it is assigned.
        auto fail = [&](const std::string& why) {
            error = path + ":" + std::to_string(line.number) + ": " + why;
            return false;
        };
        const std::string& what = line.words[0];
        if (what == "level") {
            auto v = line.words.size() == 2 ? parseNumber(line.words[1]) : std::nullopt;
            if (!v || std::fabs(*v) > kEffectLevels)
                return fail("level wants dB from -" + std::to_string(static_cast<int>(kEffectLevels)) +
                            " to " + std::to_string(static_cast<int>(kEffectLevels)));
            out.level = *v;
            continue;
        }
        // Three outcomes: empty means another kind of line, false a malformed rate or bitrate,
        // true one that was stored.
        if (auto storage = takeStorageLine(line.words, out, error)) {
            if (!*storage) return fail(error);
            continue;
        }
        if (what != "voice") return fail("unknown line \"" + what + "\" (voice, level, rate, bitrate)");
        std::map<std::string, std::string> keys;
        if (!splitKeyValues(line.words, 1, keys, error)) return fail(error);
        Placed p;
        if (!takeVoiceKeys(keys, p.voice, error)) return fail(error);
        for (auto [key, dest] : {std::pair{"start", &p.start}, std::pair{"length", &p.length}}) {
            if (auto it = keys.find(key); it != keys.end()) {
                auto v = parseNumber(it->second);
                if (!v || *v < 0 || *v > 30) return fail(std::string(key) + " wants seconds from 0 to 30");
                *dest = *v;
                // Keys are erased as they are taken, so whatever remains after the pitch is
                // unknown and fails the line.
                keys.erase(it);
            }
        }
        if (auto it = keys.find("pitch"); it != keys.end()) {
            auto hz = parsePitch(it->second);
            if (!hz) return fail("pitch \"" + it->second + "\" is neither a note name nor Hz");
            p.hz = *hz;
            keys.erase(it);
        }
        if (!keys.empty()) return fail("unknown key \"" + keys.begin()->first + "\"");
        voices.push_back(p);
    }
    if (voices.empty()) {
        error = path + ": no voice";
        return false;
    }
    // The buffer reaches to the end of the voice that finishes last. The start is cut to whole
    // samples just as in the render call below, so both agree on the offset: 0.25 s at 44100 Hz is
    // sample 11025.
    std::size_t total = 0;
    for (const auto& p : voices)
        total = std::max(total, static_cast<std::size_t>(p.start * out.rate) +
                                    voiceSamples(p.voice, p.length, out.rate));
    out.samples.assign(total, 0.0f);
    for (const auto& p : voices)
        renderVoice(p.voice, p.hz, p.length, out.rate, out.samples,
                    static_cast<std::size_t>(p.start * out.rate), false);
    return true;
}

} // namespace soundgen
