#pragma once

#include "Sound.h"

#include <string>

namespace soundgen {

// 16-bit PCM mono RIFF WAVE.
bool writeWav(const Sound& sound, const std::string& path, std::string& error);

// Constant-bit-rate mono MP3 with an info frame that records the encoder delay and padding, so
// decoders that honour it give back exactly the samples given (a loop stays seamless).
bool writeMp3(const Sound& sound, const std::string& path, std::string& error);

} // namespace soundgen
