#pragma once

#include "Sound.h"

#include <string>

namespace soundgen {

// A looping tune source:
//     tempo BPM
//     beats N                      the loop length; every played part fills it exactly
//     instrument NAME <voice keys> [gate=SHARE] [pitch=NOTE]
//     play NAME TOKEN...           appends to NAME's part; may repeat
// Tokens: NOTE:BEATS, NOTE+NOTE:BEATS (a chord), r:BEATS (a rest), x:BEATS (the instrument's own
// pitch, for drums), "(" ... ")xN" repeats, "|" marks a bar and is ignored. The rendered loop is
// exactly `beats` long and release tails wrap to its start, so it repeats without a seam.
bool loadTune(const std::string& path, Sound& out, std::string& error);

} // namespace soundgen
