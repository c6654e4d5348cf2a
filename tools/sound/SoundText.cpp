/*
 * Turns sound source text into numbered words, key maps, numbers and pitches for the effect, tune
 * and voice parsers. Failures come back as false or an empty optional; the reasons given here are
 * bare, and callers put the path and line in front. Values stay text until parseNumber or
 * parsePitch checks them.
 */
#include "SoundText.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace soundgen {

bool readSourceLines(const std::string& path, std::vector<SourceLine>& lines, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot be read";
        return false;
    }
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
        // Counted before blank lines are dropped, so messages give the line's place in the source.
        ++number;
        // A comment starts at a '#' that begins a word, so sharps ("F#5") stay notes.
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '#' && (i == 0 || std::isspace(static_cast<unsigned char>(text[i - 1])))) {
                text.erase(i);
                break;
            }
        }
        std::istringstream words(text);
        SourceLine line{number, {}};
        for (std::string w; words >> w;)
            line.words.push_back(w);
        if (!line.words.empty()) lines.push_back(std::move(line));
    }
    return true;
}

bool splitKeyValues(const std::vector<std::string>& words, std::size_t first,
                    std::map<std::string, std::string>& out, std::string& error) {
    for (std::size_t i = first; i < words.size(); ++i) {
        auto eq = words[i].find('=');
        if (eq == std::string::npos || eq == 0) {
            error = "expected key=value, got \"" + words[i] + "\"";
            return false;
        }
        // Splits at the first '=', so a later one stays in the value; a repeated key keeps its
        // last value.
        out[words[i].substr(0, eq)] = words[i].substr(eq + 1);
    }
    return true;
}

std::optional<double> parseNumber(const std::string& text) {
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    // strtod stops at the first character it cannot use, so an early end rejects "12x"; isfinite
    // rejects "inf" and "nan".
    if (end != text.c_str() + text.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<double> parsePitch(const std::string& text) {
    if (auto hz = parseNumber(text)) return *hz > 0 ? hz : std::nullopt;
    if (text.size() < 2) return std::nullopt;
    // Semitones above C of the same octave.
    static const int kSteps[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    char letter = text[0];
    if (letter < 'A' || letter > 'G') return std::nullopt;
    int semis = kSteps[letter - 'A'];
    std::size_t i = 1;
    if (text[i] == '#')
        ++semis, ++i;
    else if (text[i] == 'b')
        --semis, ++i;
    auto octave = parseNumber(text.substr(i));
    if (!octave || *octave != std::floor(*octave) || *octave < 0 || *octave > 9) return std::nullopt;
    // A4 gives 12 * 5 + 9 = 69, thus 440 Hz; C#5 gives 12 * 6 + 1 = 73, four semitones higher,
    // about 554.37 Hz.
    int midi = 12 * (static_cast<int>(*octave) + 1) + semis;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

} // namespace soundgen
