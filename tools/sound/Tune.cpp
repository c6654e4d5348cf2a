/*
 * Reads a tune source and mixes it into one loop of samples. Parsing goes line by line: play lines
 * are turned into notes whose beats count from the start of their section, and only after the last
 * line does the form lay copies of those sections end to end, moving each note to its beat in the
 * loop. Rendering then places the notes by tempo and sample rate and adds their voices together.
 * Instruments are referred to by index throughout, and definitions must stand above the lines that
 * use them, except that the form may come anywhere.
 */
#include "Tune.h"

#include "SoundText.h"

#include <cmath>
#include <map>

namespace soundgen {

namespace {

// One instrument's notes in one section, beats counted from the section's start.
struct Part {
    // Not necessarily in order of time alone: the notes of a chord share one beat.
    std::vector<Tune::Note> notes;
    double length = 0; // beats so far
};

// The line number is kept so that a part of the wrong length, found only after the whole file is
// read, can still be reported at its section.
struct Section {
    double beats = 0;
    int line = 0;
    std::map<std::size_t, Part> parts; // by instrument
};

// Walks the tokens of one play line. It holds references only, so the words, the instrument and
// the part must outlive it and the word list must not change while it runs. The part keeps its
// length between play lines, so a second line for the same instrument continues where the first
// stopped.
struct Reader {
    const std::vector<std::string>& words;
    const Tune::Instrument& inst;
    std::size_t instrument;
    Part& part;
    std::string& error;

    // Expands groups and appends the notes of `words[i..end)` to the part.
    bool play(std::size_t& i, bool inGroup) {
        while (i < words.size()) {
            const std::string& w = words[i++];
            if (w == "|") continue;
            if (w == "(") {
                // i moves past the whole group while groupStart stays at its first token, so each
                // repeat replays the same words with its own index j. Nested groups multiply: "(
                // C4:1 ( E4:1 )x2 )x3" lasts 3 beats a round, 9 in all.
                std::size_t groupStart = i;
                // Find the group's end and count first, then play it that many times.
                if (!skipGroup(i)) return false;
                // skipGroup() stops just behind the closing token, so that token is words[i - 1],
                // and its count starts after the two characters ")x".
                const std::string& close = words[i - 1];
                auto times = parseNumber(close.substr(2));
                if (!times || *times < 1 || *times != std::floor(*times)) {
                    error = "\"" + close + "\" wants a whole repeat count, like )x4";
                    return false;
                }
                for (int k = 0; k < static_cast<int>(*times); ++k) {
                    std::size_t j = groupStart;
                    if (!play(j, true)) return false;
                }
                continue;
            }
            // Inner groups are consumed whole by the branch above, so a closing token met here
            // belongs to the group this call is playing, or to none at the top level.
            if (w.rfind(")x", 0) == 0) {
                if (!inGroup) {
                    error = "\"" + w + "\" closes no group";
                    return false;
                }
                return true;
            }
            if (!note(w)) return false;
        }
        if (inGroup) {
            error = "a group opened with \"(\" is not closed";
            return false;
        }
        return true;
    }

    // Expects i just after an opening "(", hence the starting depth of 1. Notes are not examined
    // here; they are checked when the group is played.
    bool skipGroup(std::size_t& i) {
        int depth = 1;
        while (i < words.size()) {
            const std::string& w = words[i++];
            if (w == "(") ++depth;
            if (w.rfind(")x", 0) == 0 && --depth == 0) return true;
        }
        error = "a group opened with \"(\" is not closed";
        return false;
    }

    bool note(const std::string& w) {
        // An absent colon, a length that is no number and a length of zero or less all end in the
        // same message. Refusing zero and negative lengths means the part only ever grows.
        auto colon = w.rfind(':');
        auto beats = colon == std::string::npos ? std::nullopt : parseNumber(w.substr(colon + 1));
        if (!beats || *beats <= 0) {
            error = "\"" + w + "\" is not NOTE:BEATS";
            return false;
        }
        const std::string pitches = w.substr(0, colon);
        if (pitches != "r") {
            std::size_t from = 0;
            // The test is <= rather than < so that a trailing "+", as in "C4+:1", still yields an
            // empty last pitch for parsePitch() to judge instead of being dropped silently.
            while (from <= pitches.size()) {
                auto plus = pitches.find('+', from);
                std::string p =
                    pitches.substr(from, plus == std::string::npos ? std::string::npos : plus - from);
                auto hz = p == "x" ? std::optional<double>(inst.hz) : parsePitch(p);
                if (!hz) {
                    error = "\"" + p + "\" is not a note";
                    return false;
                }
                // Notes of a chord start at the same beat because the length is advanced only
                // once, after the loop: "C4+E4:2" adds two notes and 2 beats. A rest adds the
                // beats alone.
                part.notes.push_back({instrument, part.length, *beats, *hz, p == "x"});
                if (plus == std::string::npos) break;
                from = plus + 1;
            }
        }
        part.length += *beats;
        return true;
    }
};

// "NAME", "NAME+3" or "NAME-2": a section and its transposition in semitones.
bool parseFormWord(const std::string& w, std::string& name, double& semis) {
    // The search starts at the second character, so a name is never empty through a leading sign.
    // "A+3" splits into "A" and 3; only whole shifts of up to 24 semitones either way are
    // accepted.
    auto sign = w.find_first_of("+-", 1);
    name = w.substr(0, sign);
    semis = 0;
    if (sign == std::string::npos) return true;
    auto v = parseNumber(w.substr(sign));
    if (!v || *v != std::floor(*v) || std::fabs(*v) > 24) return false;
    semis = *v;
    return true;
}

} // namespace

std::size_t Tune::loopSamples(int rate) const {
    // 16 beats at tempo 120 last 8 s, which is 352800 samples at 44100 Hz. The tempo must be set,
    // as it is after a successful parse; the checker compares decoded music with this same figure.
    return static_cast<std::size_t>(std::llround(beats * 60.0 / tempo * rate));
}

// Expects a fresh Tune: notes, form and beats are added to what it already holds, so reusing one
// would lengthen the loop. After a failure the tune and the storage settings may be partly filled.
bool parseTune(const std::string& path, Tune& tune, Sound& out, std::string& error) {
    std::vector<SourceLine> lines;
    if (!readSourceLines(path, lines, error)) {
        error = path + ": " + error;
        return false;
    }
    std::map<std::string, std::size_t> instrumentIndex;
    std::map<std::string, std::vector<std::string>> phrases;
    std::map<std::string, Section> sections;
    std::vector<std::string> order; // sections as written
    std::vector<std::string> form;
    int formLine = 0;
    // Points into the map, whose elements stay where they are when others are inserted, so it
    // remains valid as more sections are defined.
    Section* current = nullptr;
    for (const auto& line : lines) {
        // The reason may be a reference to error itself; that works because the whole message is
        // built before it is assigned.
        auto fail = [&](const std::string& why) {
            error = path + ":" + std::to_string(line.number) + ": " + why;
            return false;
        };
        const std::string& what = line.words[0];
        // An empty result means the line is not a storage setting and the other kinds are tried; a
        // result holding false means it is one, but faulty.
        if (auto storage = takeStorageLine(line.words, out, error)) {
            if (!*storage) return fail(error);
        } else if (what == "tempo") {
            auto v = line.words.size() == 2 ? parseNumber(line.words[1]) : std::nullopt;
            if (!v || *v < 20 || *v > 400) return fail("tempo wants beats a minute from 20 to 400");
            tune.tempo = *v;
        } else if (what == "instrument") {
            if (line.words.size() < 2) return fail("instrument wants a name");
            if (instrumentIndex.count(line.words[1]))
                return fail("instrument \"" + line.words[1] + "\" is defined twice");
            std::map<std::string, std::string> keys;
            if (!splitKeyValues(line.words, 2, keys, error)) return fail(error);
            Tune::Instrument inst;
            inst.name = line.words[1];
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
            // Each key is erased once it has been read, so whatever is left over here was
            // recognised by nobody.
            if (!keys.empty()) return fail("unknown key \"" + keys.begin()->first + "\"");
            // The index is taken before the push, when the size is still the position the new
            // instrument will get.
            instrumentIndex[inst.name] = tune.instruments.size();
            tune.instruments.push_back(inst);
        } else if (what == "phrase") {
            if (line.words.size() < 3) return fail("phrase wants a name and its tokens");
            if (phrases.count(line.words[1]))
                return fail("phrase \"" + line.words[1] + "\" is defined twice");
            phrases[line.words[1]].assign(line.words.begin() + 2, line.words.end());
        } else if (what == "section") {
            auto beats = line.words.size() == 3 ? parseNumber(line.words[2]) : std::nullopt;
            if (!beats || *beats <= 0) return fail("section wants a name and its length in beats");
            if (sections.count(line.words[1]))
                return fail("section \"" + line.words[1] + "\" is defined twice");
            if (line.words[1].find_first_of("+-") != std::string::npos)
                return fail("a section's name may not hold + or -, which the form reads as a transposition");
            current = &sections[line.words[1]];
            current->beats = *beats;
            current->line = line.number;
            order.push_back(line.words[1]);
        } else if (what == "play") {
            if (!current) return fail("play comes before any section");
            auto it = line.words.size() < 2 ? instrumentIndex.end() : instrumentIndex.find(line.words[1]);
            if (it == instrumentIndex.end())
                return fail("play wants the name of an instrument defined above");
            std::vector<std::string> words;
            for (std::size_t i = 2; i < line.words.size(); ++i) {
                const std::string& w = line.words[i];
                if (w[0] != '@') {
                    words.push_back(w);
                    continue;
                }
                // Phrases are pasted in before the tokens are read, so a group may open in one
                // phrase and close in another. An "@" word inside a phrase is pasted as it stands
                // and not looked up.
                auto p = phrases.find(w.substr(1));
                if (p == phrases.end()) return fail("\"" + w + "\" names no phrase defined above");
                words.insert(words.end(), p->second.begin(), p->second.end());
            }
            // This creates the part even when the line has no tokens. Such a part has length 0 and
            // fails the length check below unless another play line fills it.
            Part& part = current->parts[it->second];
            Reader reader{words, tune.instruments[it->second], it->second, part, error};
            std::size_t i = 0;
            if (!reader.play(i, false)) return fail(error);
        } else if (what == "form") {
            if (line.words.size() < 2) return fail("form wants the sections in order");
            form.assign(line.words.begin() + 1, line.words.end());
            formLine = line.number;
        } else {
            return fail("unknown line \"" + what +
                        "\" (tempo, instrument, phrase, section, play, form, bitrate, rate)");
        }
    }
    if (tune.tempo <= 0 || sections.empty()) {
        error = path + ": a tune needs a tempo and at least one section";
        return false;
    }
    // The tolerance absorbs rounding but not short figures: three notes of 0.3333333 beats miss
    // one beat by 0.0000001 and pass, while three of 0.333 miss it by 0.001 and are refused.
    for (const auto& name : order) {
        const Section& s = sections[name];
        for (const auto& [index, part] : s.parts)
            if (std::fabs(part.length - s.beats) > 1e-6) {
                error = path + ":" + std::to_string(s.line) + ": in section \"" + name + "\" the part \"" +
                        tune.instruments[index].name + "\" lasts " + std::to_string(part.length) +
                        " beats, the section " + std::to_string(s.beats);
                return false;
            }
    }
    // Names in the written order carry no + or -, which section lines refuse, so the loop below
    // reads them as plain, untransposed names.
    if (form.empty()) form = order;
    for (const auto& word : form) {
        std::string name;
        double semis = 0;
        auto it = sections.end();
        if (parseFormWord(word, name, semis)) it = sections.find(name);
        if (it == sections.end()) {
            error = path + ":" + std::to_string(formLine) + ": \"" + word +
                    "\" is not a section written above (NAME, NAME+N or NAME-N)";
            return false;
        }
        // Notes are copied, not changed in place, because the form may use a section several times
        // with different shifts. A shift of 12 turns 440 Hz into 880.
        const Section& s = it->second;
        for (const auto& entry : s.parts)
            for (Tune::Note n : entry.second.notes) {
                if (!n.fixedPitch) n.hz *= std::exp2(semis / 12.0);
                n.beat += tune.beats;
                tune.notes.push_back(n);
            }
        // Advanced only after all the section's parts are placed, so that they start together.
        // With sections of 16 and 8 beats, a note at beat 2 of the second lands at 18.
        tune.beats += s.beats;
        tune.form.push_back(name);
    }
    return true;
}

void renderTune(const Tune& tune, Sound& out) {
    const double secondsPerBeat = 60.0 / tune.tempo;
    out.samples.assign(tune.loopSamples(out.rate), 0.0f);
    for (const auto& n : tune.notes) {
        const auto& inst = tune.instruments[n.instrument];
        // Each start is rounded from the note's absolute beat, so rounding errors do not add up
        // along the loop. The gate shortens only the hold: one beat at tempo 120 with gate 0.85 is
        // held for 0.425 s, then released.
        auto at = static_cast<std::size_t>(std::llround(n.beat * secondsPerBeat * out.rate));
        renderVoice(inst.voice, n.hz, n.beats * inst.gate * secondsPerBeat, out.rate, out.samples, at, true);
    }
}

bool loadTune(const std::string& path, Sound& out, std::string& error) {
    Tune tune;
    if (!parseTune(path, tune, out, error)) return false;
    renderTune(tune, out);
    return true;
}

} // namespace soundgen
