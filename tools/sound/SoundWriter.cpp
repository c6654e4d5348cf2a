/*
 * Turns synthesised float samples into a WAV or an MP3 file. Both writers build the whole file in
 * memory and hand it to one helper that does the disk access, so an encoding failure leaves an
 * existing file at the path untouched. The MP3 path depends on LAME's order of calls: settings,
 * initialisation, encoding, flush, and last the info frame.
 */
#include "SoundWriter.h"

#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>
#include <vector>

namespace soundgen {

namespace {

// Low byte first, as RIFF wants whatever the machine's own order: 0x1234 is written as 34 12.
void put16(std::string& b, uint16_t v) {
    b.push_back(static_cast<char>(v & 0xff));
    b.push_back(static_cast<char>(v >> 8));
}

void put32(std::string& b, uint32_t v) {
    put16(b, static_cast<uint16_t>(v & 0xffff));
    put16(b, static_cast<uint16_t>(v >> 16));
}

bool writeBytes(const std::string& bytes, const std::string& path, std::string& error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // After a failed open this write does nothing and the stream stays failed, so the one test
    // below covers both steps.
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        error = path + ": cannot be written";
        return false;
    }
    return true;
}

} // namespace

bool writeWav(const Sound& sound, const std::string& path, std::string& error) {
    const auto dataBytes = static_cast<uint32_t>(sound.samples.size() * 2);
    std::string b;
    b.reserve(44 + dataBytes);
    b += "RIFF";
    // The RIFF size leaves out its own first 8 bytes, so it is the 44-byte header less 8, plus the
    // data: 100 samples give 236 in a file of 244 bytes.
    put32(b, 36 + dataBytes);
    b += "WAVEfmt ";
    put32(b, 16);
    put16(b, 1); // PCM
    put16(b, 1); // mono
    put32(b, static_cast<uint32_t>(sound.rate));
    put32(b, static_cast<uint32_t>(sound.rate * 2));
    put16(b, 2);
    put16(b, 16);
    b += "data";
    put32(b, dataBytes);
    for (float s : sound.samples) {
        // Clamping comes before the conversion because a value beyond the 16-bit range would not
        // survive the cast: 1.3 becomes 32767, as 1.0 does.
        auto v = static_cast<int16_t>(std::lrint(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
        put16(b, static_cast<uint16_t>(v));
    }
    return writeBytes(b, path, error);
}

bool writeMp3(const Sound& sound, const std::string& path, std::string& error) {
    std::unique_ptr<lame_global_flags, decltype(&lame_close)> gf(lame_init(), &lame_close);
    if (!gf) {
        error = path + ": the MP3 encoder did not start";
        return false;
    }
    // Equal input and output rates keep LAME from resampling, which would change the number of
    // samples in a loop.
    lame_set_in_samplerate(gf.get(), sound.rate);
    lame_set_out_samplerate(gf.get(), sound.rate);
    lame_set_num_channels(gf.get(), 1);
    lame_set_mode(gf.get(), MONO);
    lame_set_brate(gf.get(), sound.bitrate);
    lame_set_quality(gf.get(), 2);
    lame_set_bWriteVbrTag(gf.get(), 1);
    if (lame_init_params(gf.get()) < 0) {
        error = path + ": the MP3 encoder refused rate " + std::to_string(sound.rate) + " / " +
                std::to_string(sound.bitrate) + " kbit/s";
        return false;
    }
    // The encoder scales what it is given (by 0.95 for mono, whatever is asked before it starts);
    // the samples go in scaled the other way, so that the file decodes at the level synthesised.
    const float undo = 1.0f / lame_get_scale(gf.get());
    std::vector<float> input(sound.samples);
    for (float& v : input)
        v *= undo;
    const int n = static_cast<int>(input.size());
    // LAME's stated worst case for n samples plus 4096 spare bytes, shared by the encoding and the
    // flush: 44100 samples get 66421 bytes.
    std::string bytes(static_cast<std::size_t>(1.25 * n + 7200 + 4096), '\0');
    auto* buf = reinterpret_cast<unsigned char*>(bytes.data());
    int used = lame_encode_buffer_ieee_float(gf.get(), input.data(), nullptr, n, buf,
                                             static_cast<int>(bytes.size()));
    if (used < 0) {
        error = path + ": MP3 encoding failed (" + std::to_string(used) + ")";
        return false;
    }
    // The encoder holds back its last samples until flushed; they go right after the bytes already
    // used, within the room that is left.
    int tail = lame_encode_flush(gf.get(), buf + used, static_cast<int>(bytes.size()) - used);
    if (tail < 0) {
        error = path + ": MP3 encoding failed at the end (" + std::to_string(tail) + ")";
        return false;
    }
    bytes.resize(static_cast<std::size_t>(used + tail));
    // The stream began with a blank info frame; fill it in now that the lengths are known.
    unsigned char tag[4096];
    std::size_t tagSize = lame_get_lametag_frame(gf.get(), tag, sizeof tag);
    if (tagSize == 0 || tagSize > bytes.size()) {
        error = path + ": the MP3 encoder gave no info frame";
        return false;
    }
    // The frame overwrites the blank one in place, so the audio frames behind it do not move. The
    // size test above keeps this copy inside the buffer.
    std::memcpy(bytes.data(), tag, tagSize);
    return writeBytes(bytes, path, error);
}

} // namespace soundgen
