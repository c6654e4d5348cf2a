#pragma once

#include "Sound.h"

#include <string>

namespace soundgen {

// A sound effect source: a few voices mixed, each line
//     voice start=SECONDS length=SECONDS pitch=NOTE|HZ <voice keys>
// plus optional "level DB" (from the pack's loudness for effects), "rate HZ" and "bitrate KBPS" lines. False
// with "file:line: reason".
bool loadEffect(const std::string& path, Sound& out, std::string& error);

} // namespace soundgen
