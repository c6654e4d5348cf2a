#include "TMXTileDataDecoder.h"

#include "Base64.h"

#include <libdeflate.h>
#include <zlib.h>
#ifdef ENGINE_HAVE_ZSTD
#include <zstd.h>
#endif

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>
#include <memory>

namespace engine {

namespace {

// No deflate stream grows by more than this factor; a declared layer bigger than that cannot be in
// the data, so it is refused before its buffer is allocated.
constexpr std::size_t kMaxDeflateRatio = 1032;
constexpr std::size_t kBytesPerTile = 4;

std::string sizeMismatch(std::size_t got, std::size_t count) {
    return std::to_string(got) + " tiles of data for a layer of " + std::to_string(count);
}

// Most characters are above the space: one comparison sends them on.
bool isSpace(char c) {
    return static_cast<unsigned char>(c) <= ' ' && (c == ' ' || c == '\n' || c == '\r' || c == '\t');
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Tiles are stored little-endian: on such a machine (every phone and desktop we build for) the bytes
// already are the gids.
void unpackLittleEndian(const char* bytes, std::size_t count, std::vector<uint32_t>& out) {
    // The byte count is not checked here: the caller must have made sure that bytes holds count *
    // 4 of them.
    out.resize(count);
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(out.data(), bytes, count * kBytesPerTile);
    } else {
        const auto* p = reinterpret_cast<const unsigned char*>(bytes);
        // Bytes 2C 01 00 00 become 0x12C, which is 300. The casts come before the shifts so that a
        // high top byte, as flip flags produce, is not shifted into the sign bit of an int.
        for (std::size_t i = 0; i < count; ++i, p += kBytesPerTile)
            out[i] = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                     static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
    }
}

// The gids that were decompressed straight into out's memory, in the machine's byte order.
void fromLittleEndian(std::vector<uint32_t>& out) {
    if constexpr (std::endian::native != std::endian::little) {
        for (uint32_t& gid : out) {
            unsigned char b[kBytesPerTile];
            std::memcpy(b, &gid, kBytesPerTile);
            gid = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                  static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
        }
    }
}

std::string byteCountMismatch(std::size_t got, std::size_t count) {
    return std::to_string(got) + " bytes of tile data for a layer of " + std::to_string(count) + " tiles (" +
           std::to_string(count * kBytesPerTile) + " bytes)";
}

} // namespace

bool TMXTileDataDecoder::decode(const pugi::xml_node& data, std::size_t count, std::vector<uint32_t>& out,
                                std::string& why) {
    out.clear();
    // Tested before the attributes, because a chunked layer keeps its tiles one level deeper and
    // the readers below would only report a misleading tile count.
    if (data.child("chunk")) {
        why = "chunked layer data (infinite maps) is not supported";
        return false;
    }
    std::string encoding = data.attribute("encoding").value();
    std::string compression = data.attribute("compression").value();
    // A missing attribute reads as an empty string, so absent and empty are treated alike. Only
    // base64 yields bytes to decompress, so compression is refused with the other two forms.
    if (encoding.empty()) {
        if (!compression.empty()) {
            why = "compression \"" + compression + "\" without an encoding";
            return false;
        }
        return decodeTileElements(data, count, out, why);
    }
    if (encoding == "csv") {
        if (!compression.empty()) {
            why = "compression \"" + compression + "\" on CSV data";
            return false;
        }
        return decodeCsv(data.child_value(), count, out, why);
    }
    if (encoding == "base64") return decodeBase64(data.child_value(), compression, count, out, why);
    why = "unknown encoding \"" + encoding + "\"";
    return false;
}

bool TMXTileDataDecoder::decodeCsv(const char* text, std::size_t count, std::vector<uint32_t>& out,
                                   std::string& why) {
    // Every tile id but the last takes two characters at least, with its comma: this many slots hold
    // all that the text can have, however large the layer claims to be.
    std::size_t length = std::strlen(text);
    // For "5,12" the length is 4, which gives 3 slots for 2 tiles. The loop below tests n against
    // count alone, so it relies on this bound whenever the text is the smaller of the two.
    out.resize(std::min(count, length / 2 + 1));
    uint32_t* const tiles = out.data();
    std::size_t n = 0;
    // The text ends with a NUL, which no scan below goes past.
    const char* p = text;
    auto skipSpace = [&] {
        while (isSpace(*p))
            ++p;
    };
    skipSpace();
    // Blank text is right for a layer of zero tiles and an error for a larger one.
    if (*p == '\0') {
        out.clear();
        if (count == 0) return true;
        why = sizeMismatch(0, count);
        return false;
    }
    while (true) {
        // Most cells are one digit and a comma.
        if (isDigit(p[0]) && p[1] == ',') {
            // Looking at p[1] stays inside the text because p[0] is a digit, not the NUL. If the
            // text ends right after this comma, the next round finds the NUL where a digit must be
            // and fails, so a trailing comma is an error.
            if (n == count) {
                why = "more than " + std::to_string(count) + " tiles of CSV data";
                return false;
            }
            tiles[n++] = static_cast<uint32_t>(p[0] - '0');
            p += 2;
            continue;
        }
        skipSpace();
        if (!isDigit(*p)) {
            why = "CSV data holds something that is not a tile id at tile " + std::to_string(n);
            return false;
        }
        uint64_t value = 0;
        while (isDigit(*p)) {
            value = value * 10 + static_cast<uint64_t>(*p - '0');
            // Tested after each digit, not once at the end: value is at most UINT32_MAX before the
            // next step, so value * 10 + 9 fits in 64 bits and a long run of digits cannot wrap
            // round to a valid id. 4294967295 passes, 4294967296 is refused.
            if (value > UINT32_MAX) {
                why = "CSV tile id out of range at tile " + std::to_string(n);
                return false;
            }
            ++p;
        }
        if (n == count) {
            why = "more than " + std::to_string(count) + " tiles of CSV data";
            return false;
        }
        tiles[n++] = static_cast<uint32_t>(value);
        skipSpace();
        // After a number only the end or a comma may follow, so "1 2" fails on the 2. The end is
        // accepted here alone, which is why the text must finish with a number.
        if (*p == '\0') break;
        if (*p != ',') {
            why = "CSV data holds something that is not a tile id at tile " + std::to_string(n);
            return false;
        }
        ++p;
    }
    out.resize(n);
    if (n != count) {
        why = sizeMismatch(n, count);
        return false;
    }
    return true;
}

bool TMXTileDataDecoder::decodeTileElements(const pugi::xml_node& data, std::size_t count,
                                            std::vector<uint32_t>& out, std::string& why) {
    for (pugi::xml_node tile = data.child("tile"); tile; tile = tile.next_sibling("tile")) {
        // decode has emptied out, so its size is also the index of the current tile. Testing
        // before the push keeps a long list from growing the vector past count.
        if (out.size() == count) {
            why = "more than " + std::to_string(count) + " <tile> elements";
            return false;
        }
        // An element without a gid attribute still takes up a cell and leaves it empty.
        uint32_t gid = 0;
        if (pugi::xml_attribute attr = tile.attribute("gid")) {
            const char* text = attr.value();
            char* stop = nullptr;
            unsigned long long v = std::strtoull(text, &stop, 10);
            // strtoull by itself would skip leading spaces and accept a sign, turning "-1" into a
            // huge number, so the first character must be a digit; this also refuses an empty
            // string. Anything left at stop, as in "12x", is refused too, and a number too long
            // for 64 bits comes back as the maximum, which fails the range test.
            if (*text < '0' || *text > '9' || *stop != '\0' || v > UINT32_MAX) {
                why = "bad gid \"" + std::string(text) + "\" at tile " + std::to_string(out.size());
                return false;
            }
            gid = static_cast<uint32_t>(v);
        }
        out.push_back(gid);
    }
    if (out.size() != count) {
        why = sizeMismatch(out.size(), count);
        return false;
    }
    return true;
}

bool TMXTileDataDecoder::decodeBase64(const char* text, const std::string& compression, std::size_t count,
                                      std::vector<uint32_t>& out, std::string& why) {
    std::string packed;
    // The namespace is spelled out because the member of the same name hides the free function.
    if (!engine::decodeBase64(text, packed)) {
        why = "bad or truncated base64 data";
        return false;
    }
    std::size_t expected = count * kBytesPerTile;
    if (compression.empty()) {
        // Uncompressed data has to match to the byte, since the copy below reads count * 4 bytes
        // without looking at the size.
        if (packed.size() != expected) {
            why = byteCountMismatch(packed.size(), count);
            return false;
        }
        unpackLittleEndian(packed.data(), count, out);
        return true;
    }
    bool gzip = compression == "gzip";
    if (!gzip && compression != "zlib" && compression != "zstd") {
        why = "unknown compression \"" + compression + "\"";
        return false;
    }
    std::size_t produced = 0;
    if (compression == "zstd" ? !unzstd(packed, expected, out, produced, why)
                              : !inflate(packed, gzip, expected, out, produced, why))
        return false;
    // A stream can end properly and still be shorter than the layer, or longer by the one spare
    // byte, so success from a decompressor does not settle the size.
    if (produced != expected) {
        why = byteCountMismatch(produced, count);
        return false;
    }
    // Drops the spare slot, so that out holds exactly count gids.
    out.resize(count);
    fromLittleEndian(out);
    return true;
}

namespace {

// A gzip header flag: a checksum of the header itself follows it. libdeflate skips it unread, zlib
// checks it, so such streams go to zlib.
constexpr unsigned char kGzipHeaderCrcFlag = 0x02;
constexpr std::size_t kGzipFlagsAt = 3;

// The whole stream in one call with libdeflate, several times faster than zlib's inflate; false
// when it does not take the stream whole (broken, longer than the room, or a header it skips
// unchecked), which then goes to zlib so that every map reads and fails exactly as it always did.
bool inflateInOneCall(const std::string& packed, bool gzip, void* room, std::size_t roomBytes,
                      std::size_t& produced) {
    if (gzip && packed.size() > kGzipFlagsAt &&
        (static_cast<unsigned char>(packed[kGzipFlagsAt]) & kGzipHeaderCrcFlag))
        return false;
    // One decompressor for the thread, made on first use (it holds its tables, about 32 KB).
    static thread_local std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor*)>
        decompressor(libdeflate_alloc_decompressor(), &libdeflate_free_decompressor);
    if (!decompressor) return false;
    std::size_t consumed = 0; // a stream may be followed by other bytes, which zlib leaves unread too
    const libdeflate_result rc =
        gzip ? libdeflate_gzip_decompress_ex(decompressor.get(), packed.data(), packed.size(), room,
                                             roomBytes, &consumed, &produced)
             : libdeflate_zlib_decompress_ex(decompressor.get(), packed.data(), packed.size(), room,
                                             roomBytes, &consumed, &produced);
    return rc == LIBDEFLATE_SUCCESS;
}

} // namespace

// Every decompressor writes into out's own memory, with one tile of room past the expected size: a
// stream that fills it is longer than the layer.
bool TMXTileDataDecoder::inflate(const std::string& packed, bool gzip, std::size_t expected,
                                 std::vector<uint32_t>& out, std::size_t& produced, std::string& why) {
    const char* kind = gzip ? "gzip" : "zlib";
    if (expected / kMaxDeflateRatio > packed.size()) {
        why = std::string(kind) + " data too short for a layer of " + std::to_string(expected) + " bytes";
        return false;
    }
    out.resize(expected / kBytesPerTile + 1);
    if (inflateInOneCall(packed, gzip, out.data(), expected + 1, produced)) return true;
    z_stream stream{};
    // 15 window bits; +16 reads the gzip wrapper instead of the zlib one.
    if (inflateInit2(&stream, gzip ? 16 + MAX_WBITS : MAX_WBITS) != Z_OK) {
        why = std::string("cannot start ") + kind + " decompression";
        return false;
    }
    std::size_t room = expected + 1;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    stream.avail_in = static_cast<uInt>(packed.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(room);
    int rc = ::inflate(&stream, Z_FINISH);
    produced = room - stream.avail_out;
    inflateEnd(&stream);
    if (rc != Z_STREAM_END) {
        if (produced > expected) {
            why = std::string(kind) + " data decompresses to more than the layer's " +
                  std::to_string(expected) + " bytes";
        } else {
            why = std::string("broken or truncated ") + kind + " data";
        }
        return false;
    }
    return true;
}

bool TMXTileDataDecoder::unzstd(const std::string& packed, std::size_t expected, std::vector<uint32_t>& out,
                                std::size_t& produced, std::string& why) {
#ifdef ENGINE_HAVE_ZSTD
    unsigned long long declared = ZSTD_getFrameContentSize(packed.data(), packed.size());
    // The error and unknown results are special values in the same type as a real size, so both
    // are told apart before declared is taken as a byte count.
    if (declared == ZSTD_CONTENTSIZE_ERROR) {
        why = "broken zstd data";
        return false;
    }
    // A frame that states its size is refused before memory is set aside for it. One that does not
    // is judged by its output, in decodeBase64.
    if (declared != ZSTD_CONTENTSIZE_UNKNOWN && declared != expected) {
        why = "zstd data of " + std::to_string(declared) + " bytes for a layer of " +
              std::to_string(expected) + " bytes";
        return false;
    }
    out.resize(expected / kBytesPerTile + 1);
    produced = ZSTD_decompress(out.data(), expected + 1, packed.data(), packed.size());
    // The return value is either a byte count or an error code, so it must be tested before
    // produced is used as a size. Output that does not fit in expected + 1 bytes also arrives here
    // as an error.
    if (ZSTD_isError(produced)) {
        why = std::string("broken zstd data: ") + ZSTD_getErrorName(produced);
        return false;
    }
    return true;
#else
    (void)packed;
    (void)expected;
    (void)out;
    (void)produced;
    why = "zstd compression is not available in this build";
    return false;
#endif
}

} // namespace engine
