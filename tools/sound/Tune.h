#pragma once

#include "Sound.h"
#include "Voice.h"

#include <string>
#include <vector>

namespace soundgen {

// A looping tune source:
//     tempo BPM
//     instrument NAME <voice keys> [gate=SHARE] [pitch=NOTE]
//     phrase NAME TOKEN...         a run of tokens that play lines use as @NAME
//     section NAME BEATS           the play lines that follow belong to this section
//     play INSTRUMENT TOKEN...     appends to the instrument's part in the section; may repeat
//     form NAME NAME+5 NAME ...    the loop: the sections in this order, +N / -N transposed
// Tokens: NOTE:BEATS, NOTE+NOTE:BEATS (a chord), r:BEATS (a rest), x:BEATS (the instrument's own
// pitch, for drums; never transposed), "(" ... ")xN" repeats, "|" marks a bar and is ignored.
// Every part played in a section fills it exactly; an instrument a section does not play rests.
// Without a form line the sections play once each in the order written.
struct Tune {
    struct Instrument {
        std::string name;
        Voice voice;
        double gate = 0.85; // share of a note's length that it is held before its release
        double hz = 440;    // pitch of "x" hits
    };
    struct Note {
        std::size_t instrument = 0;
        double beat = 0; // from the start of the loop
        double beats = 0;
        double hz = 0;
        bool fixedPitch = false; // an "x" hit: kept when its section is transposed
    };
    double tempo = 0;
    double beats = 0; // the whole loop
    std::vector<Instrument> instruments;
    std::vector<Note> notes;
    std::vector<std::string> form; // the sections as the loop plays them, by name

    // Samples of the loop at `rate`.
    std::size_t loopSamples(int rate) const;
};

// Reads a tune source into `tune` and the storage settings ("rate", "bitrate") into `out`. False
// with "file:line: reason".
bool parseTune(const std::string& path, Tune& tune, Sound& out, std::string& error);

// Renders the loop into `out.samples`: exactly `loopSamples` long, release tails wrapping round to
// its start so that it repeats without a seam.
void renderTune(const Tune& tune, Sound& out);

// parseTune, then renderTune.
bool loadTune(const std::string& path, Sound& out, std::string& error);

} // namespace soundgen
