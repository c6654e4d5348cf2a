/*
 * Reads a tune in one pass with its notes kept in beats, and turns beats into samples only at the
 * end, so tempo and rate lines may stand anywhere. Instrument lines fill one map; playWords
 * expands each play line into the Part of the same name. loadTune then checks each part against
 * the loop length and mixes its notes with wrapping on. An instrument must come before the play
 * lines that name it. On failure, out may already be changed.
 */
#include "Tune.h"

#include "SoundText.h"
#include "Voice.h"

#include <cmath>
#include <map>

namespace soundgen {

namespace {

struct Instrument {
    Voice voice;
    double gate = 0.85; // share of a note's length that it is held before its release
    double hz = 440;    // pitch of "x" hits
    int line = 0;
};

// Times count in beats from the start of the part; the notes of a chord share one beat.
struct Note {
    double beat = 0;
    double beats = 0;
    double hz = 0;
};

// Rests advance length too, so it is also the beat at which the next note starts.
struct Part {
    std::vector<Note> notes;
    double length = 0; // beats so far
};

// Expands groups and appends the notes of `words[i..end)` to `part`.
bool playWords(const std::vector<std::string>& words, std::size_t& i, const Instrument& inst, Part& part,
               bool inGroup, std::string& error) {
    // i is shared with the caller and is left just past the last word used. Inside a group that is
    // past the matching ")xN", which is how nested groups find their own ends.
    while (i < words.size()) {
        const std::string& w = words[i++];
        if (w == "|") continue;
        if (w == "(") {
            std::size_t groupStart = i;
            // This pass's notes are thrown away, since the count stands only after the group. "(
            // C4:1 E4:1 )x3" is read four times in all and adds six notes and six beats to part.
            Part probe;
            // Find the group's end and count first, then play it that many times.
            if (!playWords(words, i, inst, probe, true, error)) return false;
            // A group pass returns true only at a word starting with ")x", so the word before i is
            // the closer and substr(2) is in range.
            const std::string& close = words[i - 1];
            auto times = parseNumber(close.substr(2));
            if (!times || *times < 1 || *times != std::floor(*times)) {
                error = "\"" + close + "\" wants a whole repeat count, like )x4";
                return false;
            }
            // Each round restarts at the group's first word and appends where the previous round
            // left part.length, while i stays past the closer.
            for (int k = 0; k < static_cast<int>(*times); ++k) {
                std::size_t j = groupStart;
                if (!playWords(words, j, inst, part, true, error)) return false;
            }
            continue;
        }
        if (w.rfind(")x", 0) == 0) {
            if (!inGroup) {
                error = "\"" + w + "\" closes no group";
                return false;
            }
            return true;
        }
        auto colon = w.rfind(':');
        auto beats = colon == std::string::npos ? std::nullopt : parseNumber(w.substr(colon + 1));
        if (!beats || *beats <= 0) {
            error = "\"" + w + "\" is not NOTE:BEATS";
            return false;
        }
        std::string pitches = w.substr(0, colon);
        if (pitches != "r") {
            std::size_t from = 0;
            // The <= lets an empty last piece reach parsePitch, so "C4+:1" is refused and its
            // stray plus is not ignored.
            while (from <= pitches.size()) {
                auto plus = pitches.find('+', from);
                std::string p =
                    pitches.substr(from, plus == std::string::npos ? std::string::npos : plus - from);
                auto hz = p == "x" ? std::optional<double>(inst.hz) : parsePitch(p);
                if (!hz) {
                    error = "\"" + p + "\" is not a note";
                    return false;
                }
                // length moves on only after the whole chord: "C4+E4:2" adds two notes at the same
                // beat, then advances by 2.
                part.notes.push_back({part.length, *beats, *hz});
                if (plus == std::string::npos) break;
                from = plus + 1;
            }
        }
        part.length += *beats;
    }
    if (inGroup) {
        error = "a group opened with \"(\" is not closed";
        return false;
    }
    return true;
}

} // namespace

bool loadTune(const std::string& path, Sound& out, std::string& error) {
    std::vector<SourceLine> lines;
    if (!readSourceLines(path, lines, error)) {
        error = path + ": " + error;
        return false;
    }
    double tempo = 0, beats = 0, gain = 1.0;
    std::map<std::string, Instrument> instruments;
    std::map<std::string, Part> parts;
    for (const auto& line : lines) {
        auto fail = [&](const std::string& why) {
            error = path + ":" + std::to_string(line.number) + ": " + why;
            return false;
        };
        const std::string& what = line.words[0];
        if (what == "tempo" || what == "beats" || what == "gain" || what == "bitrate" || what == "rate") {
            auto v = line.words.size() == 2 ? parseNumber(line.words[1]) : std::nullopt;
            if (!v || *v <= 0) return fail(what + " wants one positive number");
            if (what == "tempo")
                tempo = *v;
            else if (what == "beats")
                beats = *v;
            else if (what == "gain")
                gain = *v;
            else if (what == "bitrate")
                out.bitrate = static_cast<int>(*v);
            else
                out.rate = static_cast<int>(*v);
        } else if (what == "instrument") {
            if (line.words.size() < 2) return fail("instrument wants a name");
            std::map<std::string, std::string> keys;
            if (!splitKeyValues(line.words, 2, keys, error)) return fail(error);
            Instrument inst;
            inst.line = line.number;
            if (!takeVoiceKeys(keys, inst.voice, error)) return fail(error);
            if (auto it = keys.find("gate"); it != keys.end()) {
                auto g = parseNumber(it->second);
                if (!g || *g <= 0 || *g > 1) return fail("gate wants a share from 0 to 1");
                inst.gate = *g;
                keys.erase(it);
            }
            if (auto it = keys.find("pitch"); it != keys.end()) {
                auto hz = parsePitch(it->second);
                if (!hz) return fail("pitch \"" + it->second + "\" is neither a note name nor Hz");
                inst.hz = *hz;
                keys.erase(it);
            }
            if (!keys.empty()) return fail("unknown key \"" + keys.begin()->first + "\"");
            instruments[line.words[1]] = inst;
        } else if (what == "play") {
            if (line.words.size() < 2 || !instruments.count(line.words[1]))
                return fail("play wants the name of an instrument defined above");
            std::size_t i = 2;
            // Skips "play" and the name. Each line gets its own call with inGroup false, so a
            // group must close on the line that opened it.
            if (!playWords(line.words, i, instruments[line.words[1]], parts[line.words[1]], false, error))
                return fail(error);
        } else {
            return fail("unknown line \"" + what +
                        "\" (tempo, beats, instrument, play, gain, bitrate, rate)");
        }
    }
    if (tempo <= 0 || beats <= 0 || parts.empty()) {
        error = path + ": a tune needs tempo, beats and at least one play line";
        return false;
    }
    const double secondsPerBeat = 60.0 / tempo;
    // At 120 BPM, 16 beats last 8 seconds, which is 352800 samples at 44100 Hz.
    out.samples.assign(static_cast<std::size_t>(std::llround(beats * secondsPerBeat * out.rate)), 0.0f);
    for (const auto& [name, part] : parts) {
        // The tolerance absorbs rounding in the summed beats: ten notes of 0.1 add up to slightly
        // less than 1.
        if (std::fabs(part.length - beats) > 1e-6) {
            error = path + ": part \"" + name + "\" lasts " + std::to_string(part.length) +
                    " beats, the loop " + std::to_string(beats);
            return false;
        }
        // Voice and gate are looked up only now, whereas note pitches, "x" included, were fixed
        // when the play line was read.
        const Instrument& inst = instruments[name];
        for (const Note& n : part.notes) {
            // Rounded from the absolute beat and not from the previous note, so rounding errors do
            // not add up along the loop.
            auto at = static_cast<std::size_t>(std::llround(n.beat * secondsPerBeat * out.rate));
            // The gate shortens only the hold: one beat at 120 BPM with gate 0.85 is held for
            // 0.425 s, and the release follows.
            renderVoice(inst.voice, n.hz, n.beats * inst.gate * secondsPerBeat, out.rate, out.samples, at,
                        true);
        }
    }
    if (float peak = applyGain(out, gain); peak > 1.0f) {
        error = path + ": clips (peak " + std::to_string(peak) + "); lower the volumes or the gain";
        return false;
    }
    return true;
}

} // namespace soundgen
