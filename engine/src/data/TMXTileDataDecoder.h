#pragma once

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Turns the <data> element of a tile layer into its gids, whatever the encoding and compression.
class TMXTileDataDecoder {
public:
    // Exactly `count` gids (flip flags kept) into `out`; false with `why` set otherwise.
    static bool decode(const pugi::xml_node& data, std::size_t count, std::vector<uint32_t>& out,
                       std::string& why);

private:
    static bool decodeCsv(const char* text, std::size_t count, std::vector<uint32_t>& out, std::string& why);
    static bool decodeTileElements(const pugi::xml_node& data, std::size_t count, std::vector<uint32_t>& out,
                                   std::string& why);
    static bool decodeBase64(const char* text, const std::string& compression, std::size_t count,
                             std::vector<uint32_t>& out, std::string& why);
    // The decompressed bytes into out's memory; produced is their count.
    static bool inflate(const std::string& packed, bool gzip, std::size_t expected,
                        std::vector<uint32_t>& out, std::size_t& produced, std::string& why);
    static bool unzstd(const std::string& packed, std::size_t expected, std::vector<uint32_t>& out,
                       std::size_t& produced, std::string& why);
};

} // namespace engine
