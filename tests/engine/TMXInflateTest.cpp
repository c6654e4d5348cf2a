// zlib and gzip tile data: the one-call inflater takes exactly the streams that zlib's own inflate
// takes, with the same tiles, however a stream is damaged, so that no map reads differently.
#include "data/Base64.h"
#include "data/TMXTileDataDecoder.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <zlib.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

// Sixty tiles are 240 bytes unpacked, small enough to cut the stream at each length and damage it
// at each byte.
constexpr std::size_t kTiles = 60;

// Three bytes become four digits, with '=' where the input ran out. The single byte 1 gives v =
// 0x010000, digits 0 and 16, and so "AQ==".
std::string base64(const std::string& bytes) {
    static const char* const digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        // The cast to unsigned char keeps bytes above 127 from being sign-extended into the higher
        // bits.
        uint32_t v = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 2]);
        out += digits[(v >> 18) & 63];
        out += digits[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? digits[(v >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? digits[v & 63] : '=';
    }
    return out;
}

// `raw` deflated with a zlib or gzip wrapper; a gzip header may carry a name and its own checksum.
std::string deflated(const std::string& raw, bool gzip, bool headerChecksum = false) {
    z_stream s{};
    // Adding 16 to the window bits asks zlib for a gzip wrapper in place of its own.
    EXPECT_EQ(deflateInit2(&s, Z_BEST_COMPRESSION, Z_DEFLATED, gzip ? 16 + MAX_WBITS : MAX_WBITS, 8,
                           Z_DEFAULT_STRATEGY),
              Z_OK);
    // zlib keeps only a pointer to the header and reads it during deflate, so header and name have
    // to live until that call is done.
    gz_header header{};
    char name[] = "layer";
    if (gzip && headerChecksum) {
        header.name = reinterpret_cast<Bytef*>(name);
        header.hcrc = 1;
        deflateSetHeader(&s, &header);
    }
    // Enough room for a single deflate call with Z_FINISH to complete the stream, which the check
    // for Z_STREAM_END confirms.
    std::string out(deflateBound(&s, raw.size()) + 64, '\0');
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.data()));
    s.avail_in = static_cast<uInt>(raw.size());
    s.next_out = reinterpret_cast<Bytef*>(out.data());
    s.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&s, Z_FINISH), Z_STREAM_END);
    out.resize(s.total_out);
    deflateEnd(&s);
    return out;
}

// What zlib's inflate alone makes of a stream: the gids of exactly `count` tiles, or nothing.
bool inflatedByZlib(const std::string& packed, bool gzip, std::size_t count, std::vector<uint32_t>& gids) {
    // The reference the loader is measured against. Bytes after the end of the stream do not count
    // against it, as inflate stops at the end.
    z_stream s{};
    if (inflateInit2(&s, gzip ? 16 + MAX_WBITS : MAX_WBITS) != Z_OK) return false;
    // One byte more than the tiles need, so that too long a stream shows. For 60 tiles the buffer
    // has 241 bytes: a stream of 61 tiles fills it without reaching its end, and one of 241 bytes
    // ends but fails the comparison with 240.
    std::string out(count * 4 + 1, '\0');
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    s.avail_in = static_cast<uInt>(packed.size());
    s.next_out = reinterpret_cast<Bytef*>(out.data());
    s.avail_out = static_cast<uInt>(out.size());
    const int rc = inflate(&s, Z_FINISH);
    const std::size_t produced = s.total_out;
    inflateEnd(&s);
    if (rc != Z_STREAM_END || produced != count * 4) return false;
    gids.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const auto* b = reinterpret_cast<const unsigned char*>(out.data() + 4 * i);
        // Tiles are stored lowest byte first. The top byte is widened to unsigned before the
        // shift, because 128 or more shifted by 24 does not fit an int.
        gids[i] = b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24;
    }
    return true;
}

// The fixed seed gives the same tiles in each run, so a variant number in a failure message can be
// found again.
TEST(TMXInflate, TakesExactlyWhatZlibTakesHoweverTheStreamIsDamaged) {
    std::mt19937 random(19);
    std::string raw;
    for (std::size_t i = 0; i < kTiles; ++i) {
        // Three cells in four are empty and the others are below 40, which leaves runs of zeros
        // for the compressor.
        const uint32_t gid = random() % 4 == 0 ? random() % 40 : 0;
        for (int b = 0; b < 4; ++b)
            raw += static_cast<char>(gid >> (8 * b));
    }
    const struct {
        const char* name;
        bool gzip;
        std::string stream;
    } streams[] = {
        {"zlib", false, deflated(raw, false)},
        {"gzip", true, deflated(raw, true)},
        {"gzip with a named, checksummed header", true, deflated(raw, true, true)},
    };
    for (const auto& s : streams) {
        SCOPED_TRACE(s.name);
        // Three variants hold the unbroken stream: alone, with bytes after it, and twice in a row.
        // The loops add each shorter length, the empty stream included, and each byte with one of
        // three bits flipped.
        std::vector<std::string> variants = {s.stream, s.stream + "trailing bytes", s.stream + s.stream};
        for (std::size_t cut = 0; cut < s.stream.size(); ++cut)
            variants.push_back(s.stream.substr(0, cut));
        for (std::size_t at = 0; at < s.stream.size(); ++at)
            for (unsigned char bit : {0x01, 0x10, 0x80}) {
                std::string damaged = s.stream;
                damaged[at] = static_cast<char>(damaged[at] ^ bit);
                variants.push_back(damaged);
            }
        int taken = 0;
        for (std::size_t v = 0; v < variants.size(); ++v) {
            // The layer as declared, one tile short and one tile over.
            for (std::size_t count : {kTiles, kTiles - 1, kTiles + 1}) {
                pugi::xml_document doc;
                pugi::xml_node data = doc.append_child("data");
                data.append_attribute("encoding") = "base64";
                data.append_attribute("compression") = s.gzip ? "gzip" : "zlib";
                data.text() = base64(variants[v]).c_str();
                std::vector<uint32_t> expected, got;
                std::string why;
                const bool zlibTakes = inflatedByZlib(variants[v], s.gzip, count, expected);
                const bool loaderTakes = engine::TMXTileDataDecoder::decode(data, count, got, why);
                // The two sides must agree on refusal as well as on success, so a loader that is
                // more lenient than zlib fails here too.
                ASSERT_EQ(loaderTakes, zlibTakes) << "variant " << v << ", " << count << " tiles: " << why;
                if (zlibTakes) {
                    EXPECT_EQ(got, expected) << "variant " << v;
                    ++taken;
                } else {
                    EXPECT_FALSE(why.empty());
                }
            }
        }
        // Keeps the test from passing because both sides refuse everything. It is a lower bound,
        // as some flips do no harm, such as one in the time field of a gzip header without a
        // checksum.
        EXPECT_GE(taken, 3) << "the whole stream, and with bytes after it";
    }
}

} // namespace
