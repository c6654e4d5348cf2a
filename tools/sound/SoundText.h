#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace soundgen {

// One meaningful line of a sound source: its number (for messages) and its words.
struct SourceLine {
    int number = 0;
    std::vector<std::string> words;
};

// Reads a text source: a word starting with '#' begins a comment, blank lines are skipped, words are split on
// spaces. False (with the reason in `error`) when the file cannot be read.
bool readSourceLines(const std::string& path, std::vector<SourceLine>& lines, std::string& error);

// "key=value" words into a map; a word without '=' is an error.
bool splitKeyValues(const std::vector<std::string>& words, std::size_t first,
                    std::map<std::string, std::string>& out, std::string& error);

// A whole decimal number, or nothing.
std::optional<double> parseNumber(const std::string& text);

// A pitch as a note name ("A4", "C#5", "Bb3"; A4 = 440 Hz) or as a plain frequency in Hz.
std::optional<double> parsePitch(const std::string& text);

} // namespace soundgen
