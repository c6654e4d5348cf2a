// Loading a stage-sized map (400 x 20 cells, three tile layers) in each layer encoding.
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Ref.h"
#include "engine/TMXMapInfo.h"
#include "engine/TMXTiledMap.h"

#include <benchmark/benchmark.h>
#include <zlib.h>
#if __has_include(<zstd.h>)
#include <zstd.h>
// Without this macro dataElement() returns an empty string for Zstd, and the benchmarks skip that
// encoding.
#define MAP_BENCH_ZSTD 1
#endif

#include <cstdint>
#include <string>
#include <vector>

using namespace engine;

namespace {

// mapText() repeats the map size as literal text, and layerTiles() has fixed row numbers, so a new
// size must be changed there too.
constexpr int kMapWidth = 400;
constexpr int kMapHeight = 20;
constexpr int kLayers = 3;
// Stage objects of the map that is built; the parse-only runs choose their own count.
constexpr int kObjects = 60;

// The values index kEncodingNames and serve as benchmark arguments from Csv to Zstd, so they must
// stay consecutive and in the order of the names.
enum Encoding { Csv, Base64, Zlib, Gzip, Zstd };
const char* const kEncodingNames[] = {"csv", "base64", "base64+zlib", "base64+gzip", "base64+zstd"};

// A plausible stage: ground with pits, floating blocks, decoration; the same every run.
std::vector<uint32_t> layerTiles(int layer) {
    std::vector<uint32_t> tiles(static_cast<std::size_t>(kMapWidth) * kMapHeight, 0);
    // Each layer has its own seed, so the three differ from each other but not between runs.
    uint32_t seed = 19u + static_cast<uint32_t>(layer);
    // A linear congruential generator that relies on 32-bit wraparound. It returns bits 16 to 30,
    // a value from 0 to 32767, because the low bits of such a generator repeat after short
    // periods.
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7fff; };
    for (int x = 0; x < kMapWidth; ++x) {
        // Drawn once per column, so a pit runs through all three ground rows.
        bool pit = next() % 23 == 0;
        for (int y = 0; y < kMapHeight; ++y) {
            uint32_t& t = tiles[static_cast<std::size_t>(y) * kMapWidth + x];
            // In a pit column the ground rows fall through to the later tests, so layer 0 can
            // still get decoration there.
            if (y >= 17 && !pit)
                t = 1 + next() % 4;
            else if (y == 12 && next() % 7 == 0)
                t = 5 | (next() % 2 ? kTMXFlippedHorizontally : 0);
            else if (layer == 0 && next() % 11 == 0)
                t = 9 + next() % 8;
        }
    }
    return tiles;
}

std::string toBase64(const std::string& bytes) {
    static const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    // Takes whole groups of three bytes; writing the test as i + 2 avoids an unsigned underflow on
    // short input.
    for (; i + 2 < bytes.size(); i += 3) {
        // The casts matter where char is signed: a byte above 127 would otherwise spread ones into
        // the higher bits.
        uint32_t v = static_cast<uint8_t>(bytes[i]) << 16 | static_cast<uint8_t>(bytes[i + 1]) << 8 |
                     static_cast<uint8_t>(bytes[i + 2]);
        for (int s = 18; s >= 0; s -= 6)
            out += kAlphabet[(v >> s) & 63];
    }
    // One byte left over gives two characters and "==", two give three characters and "=". An
    // uncompressed layer has 400 * 20 * 4 = 32000 bytes, which leaves two over.
    if (i < bytes.size()) {
        uint32_t v = static_cast<uint8_t>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) v |= static_cast<uint8_t>(bytes[i + 1]) << 8;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? kAlphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// Packs everything in one call. Adding 16 to the window bits makes zlib write a gzip wrapper
// instead of its own. This function hides the library's deflate, hence the :: on the call below.
std::string deflate(const std::string& raw, bool gzip) {
    z_stream s{};
    deflateInit2(&s, Z_BEST_COMPRESSION, Z_DEFLATED, gzip ? 16 + MAX_WBITS : MAX_WBITS, 8,
                 Z_DEFAULT_STRATEGY);
    // The bound is large enough for a single Z_FINISH call to complete; total_out then trims the
    // string to the bytes written.
    std::string out(deflateBound(&s, raw.size()), '\0');
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.data()));
    s.avail_in = static_cast<uInt>(raw.size());
    s.next_out = reinterpret_cast<Bytef*>(out.data());
    s.avail_out = static_cast<uInt>(out.size());
    ::deflate(&s, Z_FINISH);
    out.resize(s.total_out);
    deflateEnd(&s);
    return out;
}

// The <data> element of one layer; empty when this build cannot write that encoding.
std::string dataElement(const std::vector<uint32_t>& tiles, Encoding encoding) {
    if (encoding == Csv) {
        std::string csv;
        for (std::size_t i = 0; i < tiles.size(); ++i) {
            // The separator goes before each value but the first, so cell 400, the start of the
            // second row, follows a comma and a line break.
            if (i) csv += i % kMapWidth == 0 ? ",\n" : ",";
            csv += std::to_string(tiles[i]);
        }
        return "<data encoding=\"csv\">\n" + csv + "\n</data>";
    }
    // Four bytes per cell, lowest first, whatever the byte order of the machine: tile 1 becomes 01
    // 00 00 00. The flip flag travels in the top byte.
    std::string raw;
    for (uint32_t t : tiles)
        for (int b = 0; b < 4; ++b)
            raw += static_cast<char>((t >> (8 * b)) & 0xff);
    std::string packed, compression;
    switch (encoding) {
    case Zlib:
        packed = deflate(raw, false), compression = "zlib";
        break;
    case Gzip:
        packed = deflate(raw, true), compression = "gzip";
        break;
    case Zstd:
#ifdef MAP_BENCH_ZSTD
        packed.resize(ZSTD_compressBound(raw.size()));
        // The inner call returns the compressed size, and the outer resize cuts the buffer down to
        // it.
        packed.resize(ZSTD_compress(packed.data(), packed.size(), raw.data(), raw.size(), 19));
        compression = "zstd";
        break;
#else
        return {};
#endif
    default:
        // Plain Base64: compression stays empty, so the attribute is left out below.
        packed = raw;
    }
    return "<data encoding=\"base64\"" + (compression.empty() ? "" : " compression=\"" + compression + "\"") +
           ">\n   " + toBase64(packed) + "\n  </data>";
}

std::string mapText(Encoding encoding, int objects = kObjects) {
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.10\" orientation=\"orthogonal\" "
        "renderorder=\"right-down\" width=\"400\" height=\"20\" tilewidth=\"50\" tileheight=\"50\">\n"
        " <properties>\n  <property name=\"BGM\" value=\"bgm1.mp3\"/>\n  <property name=\"SPLAYER\" "
        "value=\"NONE\"/>\n </properties>\n"
        // No picture: building then measures the map alone, without decoding a PNG.
        " <tileset firstgid=\"1\" name=\"terrain\" tilewidth=\"50\" tileheight=\"50\"/>\n";
    // The benchmarks depend on "collision": one looks the layer up by name, the other reads it as
    // layers[1].
    const char* names[kLayers] = {"back", "collision", "Ecollision"};
    for (int l = 0; l < kLayers; ++l) {
        std::string data = dataElement(layerTiles(l), encoding);
        // Passes the unsupported encoding on as an empty map, which the callers test for.
        if (data.empty()) return {};
        xml += " <layer name=\"" + std::string(names[l]) + "\" width=\"400\" height=\"20\">\n  " + data +
               "\n </layer>\n";
    }
    xml += " <objectgroup name=\"enemy\">\n";
    // Objects stand 130 apart at y 800, with their lower edge at 850, the top of ground row 17.
    // Number 150 starts at 149 * 130 + 25 = 19395, still inside the map's 20000.
    for (int i = 0; i < objects; ++i)
        xml += "  <object id=\"" + std::to_string(i + 1) + "\" name=\"kuri\" x=\"" +
               std::to_string(i * 130 + 25) +
               "\" y=\"800\" width=\"50\" height=\"50\"><properties><property name=\"param1\" value=\"1\"/>"
               "</properties></object>\n";
    xml += " </objectgroup>\n</map>\n";
    return xml;
}

void BM_ParseAndBuildStageMap(benchmark::State& state) {
    auto encoding = static_cast<Encoding>(state.range(0));
    state.SetLabel(kEncodingNames[encoding]);
    std::string xml = mapText(encoding);
    if (xml.empty()) {
        state.SkipWithError("this build has no zstd");
        return;
    }
    Director::getInstance().setContentScaleFactor(2);
    // An untimed trial run; the loop below uses the parse result without testing it.
    if (!TMXMapInfo::parse(xml.data(), xml.size(), "", "bench.tmx")) {
        state.SkipWithError("the engine cannot read this encoding");
        return;
    }
    // Clears what the trial run left in the pool, so the first timed pass does not pay for it.
    AutoreleasePool::instance().drain();
    for (auto _ : state) {
        std::unique_ptr<TMXMapInfo> info = TMXMapInfo::parse(xml.data(), xml.size(), "", "bench.tmx");
        TMXTiledMap* map = TMXTiledMap::createWithInfo(std::move(*info));
        // Looks up a cell in a ground row and keeps the result alive for the optimizer.
        benchmark::DoNotOptimize(map->layerNamed("collision")->tileGIDAt({10, 18}));
        AutoreleasePool::instance().drain(); // the map goes as it would at the end of its frame
    }
    state.counters["file_bytes"] = static_cast<double>(xml.size());
}
BENCHMARK(BM_ParseAndBuildStageMap)->DenseRange(Csv, Zstd)->Unit(benchmark::kMillisecond);

// The map read into data alone, as it is loaded from memory, with 0 or 150 stage objects: the
// difference between the two is what the objects cost.
void BM_ParseStageMap(benchmark::State& state) {
    auto encoding = static_cast<Encoding>(state.range(0));
    auto objects = static_cast<int>(state.range(1));
    state.SetLabel(std::string(kEncodingNames[encoding]) + ", " + std::to_string(objects) + " objects");
    std::string xml = mapText(encoding, objects);
    if (xml.empty()) {
        state.SkipWithError("this build has no zstd");
        return;
    }
    if (!TMXMapInfo::parse(xml.data(), xml.size(), "", "bench.tmx")) {
        state.SkipWithError("the engine cannot read this encoding");
        return;
    }
    AutoreleasePool::instance().drain();
    for (auto _ : state) {
        std::unique_ptr<TMXMapInfo> info = TMXMapInfo::parse(xml.data(), xml.size(), "", "bench.tmx");
        benchmark::DoNotOptimize(info->layers[1].tiles.data());
        // Freed before the drain and inside the loop, so the time includes giving up the parsed
        // data.
        info.reset();
        AutoreleasePool::instance().drain();
    }
    state.counters["file_bytes"] = static_cast<double>(xml.size());
}
// Five encodings times two object counts make ten runs.
BENCHMARK(BM_ParseStageMap)
    ->ArgsProduct({benchmark::CreateDenseRange(Csv, Zstd, 1), {0, 150}})
    ->Unit(benchmark::kMicrosecond);

} // namespace
