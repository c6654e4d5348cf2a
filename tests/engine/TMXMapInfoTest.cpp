#include "engine/TMXMapInfo.h"
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace engine;
using namespace enginetest;

namespace {

const std::string kTmxDir = std::string(ZQ_FIXTURES) + "/tmx/";

std::unique_ptr<TMXMapInfo> parseText(const std::string& xml, const std::string& name = "test.tmx") {
    return TMXMapInfo::parse(xml.data(), xml.size(), kTmxDir, name);
}

// A 2 x 2 orthogonal map around one layer's <data> element.
std::string mapWithData(const std::string& data, const std::string& size = "width=\"2\" height=\"2\"") {
    return "<map orientation=\"orthogonal\" " + size +
           " tilewidth=\"50\" tileheight=\"50\">"
           "<tileset firstgid=\"1\" tilewidth=\"50\" tileheight=\"50\"><image source=\"t.png\" width=\"100\" "
           "height=\"100\"/></tileset>"
           "<layer name=\"l\">" +
           data + "</layer></map>";
}

constexpr uint32_t H = kTMXFlippedHorizontally, V = kTMXFlippedVertically, D = kTMXFlippedDiagonally;
// The layer of every encoding_*.tmx fixture, as stored (flip flags included).
const std::vector<uint32_t> kFixtureTiles = {1, 2, 0, 1 | H, 0, 3, 4 | V, 0, 2 | D, 4, 4, 1 | H | V | D};

TEST(TMXMapInfo, EveryEncodingGivesTheSameTiles) {
    for (const char* encoding : {"csv", "base64", "zlib", "gzip", "zstd", "xml"}) {
        SCOPED_TRACE(encoding);
        LogCapture logs;
        std::string path = kTmxDir + "encoding_" + encoding + ".tmx";
        std::unique_ptr<TMXMapInfo> info = TMXMapInfo::parseFile(path);
        if (!info && logs.contains("not available in this build")) continue; // built without zstd
        ASSERT_NE(info, nullptr) << logs.all();
        EXPECT_EQ(info->mapWidth, 4);
        EXPECT_EQ(info->mapHeight, 3);
        ASSERT_EQ(info->layers.size(), 1u);
        EXPECT_EQ(info->layers[0].tiles, kFixtureTiles);
        EXPECT_TRUE(logs.lines.empty()) << logs.all();
    }
}

TEST(TMXMapInfo, ObjectsAreStringsWithYMeasuredUpFromTheBottom) {
    std::unique_ptr<TMXMapInfo> info = TMXMapInfo::parseFile(kTmxDir + "stage.tmx");
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->objectGroups.size(), 2u);
    TMXObjectGroup* enemy = info->objectGroups[1];
    EXPECT_EQ(enemy->getGroupName(), "enemy");
    EXPECT_EQ(enemy->propertyNamed("kind")->getString(), "foes");
    ASSERT_EQ(enemy->getObjects()->count(), 3u);

    struct Expected {
        const char* name;
        std::vector<std::pair<std::string, std::string>> values;
    };
    // The map is 20 tiles of 50 pixels high: y = 1000 - y in the file - height.
    const Expected cases[] = {
        {"kuri",
         {{"x", "100"},
          {"y", "650"},
          {"width", "50"},
          {"height", "50"},
          {"type", ""},
          {"noeasy", "true"},
          {"param1", "left"}}},
        {"lift", {{"x", "12.5"}, {"y", "0"}, {"width", "25"}, {"height", "12.5"}, {"type", "mover"}}},
        {"bare", {{"x", "0"}, {"y", "1000"}, {"width", "0"}, {"height", "0"}, {"type", ""}}},
    };
    for (const Expected& c : cases) {
        SCOPED_TRACE(c.name);
        Dictionary* object = enemy->objectNamed(c.name);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->stringForKey("name"), c.name);
        for (const auto& [key, value] : c.values)
            EXPECT_EQ(object->stringForKey(key), value) << key;
        for (const auto& [key, value] : *object)
            EXPECT_NE(dynamic_cast<String*>(value.get()), nullptr) << key;
    }
    EXPECT_EQ(enemy->objectNamed("nobody"), nullptr);
    EXPECT_EQ(info->objectGroups[0]->objectNamed("start")->stringForKey("y"), "150");
    EXPECT_TRUE(info->objectGroups[0]->objectNamed("start")->hasKey("start"));
}

TEST(TMXMapInfo, ReadsPropertiesLayersAndVisibility) {
    std::unique_ptr<TMXMapInfo> info = TMXMapInfo::parseFile(kTmxDir + "stage.tmx");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->properties->stringForKey("BGM"), "bgm1.mp3");
    EXPECT_EQ(info->properties->stringForKey("NOTE"), "two\nlines");
    ASSERT_EQ(info->layers.size(), 2u);
    EXPECT_EQ(info->layers[0].name, "back");
    EXPECT_TRUE(info->layers[0].visible);
    EXPECT_EQ(info->layers[0].properties->stringForKey("depth"), "far");
    EXPECT_EQ(info->layers[1].name, "collision");
    EXPECT_FALSE(info->layers[1].visible);
}

TEST(TMXMapInfo, ExternalTilesetIsReadBesideTheMap) {
    std::unique_ptr<TMXMapInfo> info = TMXMapInfo::parseFile(kTmxDir + "stage.tmx");
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->tilesets.size(), 2u);
    const TMXTilesetInfo& terrain = info->tilesets[0];
    EXPECT_EQ(terrain.name, "terrain");
    EXPECT_EQ(terrain.firstGid, 1u);
    EXPECT_EQ(terrain.spacing, 2);
    EXPECT_EQ(terrain.margin, 1);
    // Its picture is named relative to the tileset file, which lies in a subdirectory.
    EXPECT_EQ(terrain.imagePath, kTmxDir + "tilesets/terrain.png");
    EXPECT_EQ(terrain.tileCount(), 4u);
    EXPECT_EQ(terrain.rectForGid(4), Rect(53, 53, 50, 50));
    EXPECT_EQ(info->tilesetForGid(4), &terrain);
    EXPECT_EQ(info->tilesetForGid(5)->name, "sky");
    EXPECT_EQ(info->tilesetForGid(5 | H)->name, "sky");
    EXPECT_FALSE(info->tilesets[1].containsGid(6)); // beyond the sky picture
}

TEST(TMXMapInfo, BadDataIsRefusedWithTheReason) {
    struct Case {
        const char* what;
        std::string xml;
        const char* reason;
    };
    const std::string tooBig = "width=\"3000\" height=\"3000\"";
    const Case cases[] = {
        {"malformed XML", "<map width=\"2\"", "malformed XML"},
        {"wrong root", "<tileset/>", "not <map>"},
        {"isometric",
         "<map orientation=\"isometric\" width=\"1\" height=\"1\" tilewidth=\"1\" tileheight=\"1\"/>",
         "orientation \"isometric\""},
        {"no width", "<map height=\"1\" tilewidth=\"1\" tileheight=\"1\"/>", "has no width"},
        {"negative width", mapWithData("<data encoding=\"csv\">1</data>", "width=\"-2\" height=\"2\""),
         "width \"-2\""},
        {"zero tile width", "<map width=\"1\" height=\"1\" tilewidth=\"0\" tileheight=\"1\"/>",
         "tilewidth \"0\""},
        {"huge map", mapWithData("<data encoding=\"csv\">1</data>", tooBig), "larger than 4000000 tiles"},
        {"huge layer",
         "<map width=\"2\" height=\"2\" tilewidth=\"1\" tileheight=\"1\"><layer name=\"l\" width=\"4000\" "
         "height=\"4000\"><data encoding=\"csv\">1</data></layer></map>",
         "larger than 4000000 tiles"},
        {"infinite", "<map width=\"1\" height=\"1\" tilewidth=\"1\" tileheight=\"1\" infinite=\"1\"/>",
         "infinite"},
        {"csv too short", mapWithData("<data encoding=\"csv\">1,2,3</data>"),
         "3 tiles of data for a layer of 4"},
        {"csv too long", mapWithData("<data encoding=\"csv\">1,2,3,4,5</data>"), "more than 4 tiles"},
        {"csv garbage", mapWithData("<data encoding=\"csv\">1,x,3,4</data>"), "not a tile id"},
        {"csv out of range", mapWithData("<data encoding=\"csv\">1,2,3,4294967296</data>"), "out of range"},
        {"truncated base64", mapWithData("<data encoding=\"base64\">AQAAAAIAAAADAAAABAAAA</data>"),
         "truncated base64"},
        {"base64 wrong length", mapWithData("<data encoding=\"base64\">AQAAAAIAAAADAAAA</data>"),
         "12 bytes of tile data for a layer of 4 tiles"},
        // zlib of three tiles (12 bytes) where four are declared.
        {"zlib wrong size",
         mapWithData("<data encoding=\"base64\" compression=\"zlib\">eJxjZGBgYAJiZiAGAAA0AAc=</data>"),
         "12 bytes"},
        {"zlib broken", mapWithData("<data encoding=\"base64\" compression=\"zlib\">AAAAAAAA</data>"),
         "broken or truncated zlib"},
        {"gzip broken", mapWithData("<data encoding=\"base64\" compression=\"gzip\">H4sIAAAA</data>"),
         "broken or truncated gzip"},
        {"unknown encoding", mapWithData("<data encoding=\"hex\">00</data>"), "unknown encoding \"hex\""},
        {"unknown compression", mapWithData("<data encoding=\"base64\" compression=\"lzma\">AAAA</data>"),
         "unknown compression \"lzma\""},
        {"too few tile elements", mapWithData("<data><tile gid=\"1\"/></data>"), "1 tiles of data"},
        {"bad tile element", mapWithData("<data><tile gid=\"-1\"/><tile/><tile/><tile/></data>"), "bad gid"},
        {"no data", mapWithData(""), "has no data"},
        {"tileset outside",
         "<map width=\"1\" height=\"1\" tilewidth=\"1\" tileheight=\"1\"><tileset firstgid=\"1\" "
         "source=\"../secret.tsx\"/></map>",
         "leaves the map's directory"},
        {"missing tileset file",
         "<map width=\"1\" height=\"1\" tilewidth=\"1\" tileheight=\"1\"><tileset "
         "firstgid=\"1\" source=\"missing.tsx\"/></map>",
         "cannot read the tileset file \"missing.tsx\""},
        {"tileset that is a map",
         "<map width=\"1\" height=\"1\" tilewidth=\"1\" tileheight=\"1\"><tileset "
         "firstgid=\"1\" source=\"stage.tmx\"/></map>",
         "no <tileset> root"},
        {"picture outside",
         "<map width=\"1\" height=\"1\" tilewidth=\"1\" tileheight=\"1\"><tileset firstgid=\"1\">"
         "<image source=\"/etc/t.png\"/></tileset></map>",
         "leaves the map's directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture logs;
        EXPECT_EQ(parseText(c.xml, "bad.tmx"), nullptr);
        EXPECT_TRUE(logs.contains("bad.tmx: ")) << logs.all();
        EXPECT_TRUE(logs.contains(c.reason)) << logs.all();
    }
}

TEST(TMXMapInfo, LayersTogetherAreCapped) {
    // Five layers of four million tiles each: refused by their declared sizes, before any data.
    std::string xml = "<map width=\"2000\" height=\"2000\" tilewidth=\"1\" tileheight=\"1\">";
    for (int i = 0; i < 5; ++i)
        xml += "<layer name=\"l\"><data encoding=\"base64\" compression=\"zlib\"/></layer>";
    xml += "</map>";
    LogCapture logs;
    EXPECT_EQ(parseText(xml), nullptr);
    EXPECT_TRUE(logs.contains("more than 16000000 tiles together")) << logs.all();
}

TEST(TMXMapInfo, GidsBeyondEveryTilesetAreKept) {
    // Such tiles still count as filled cells; only drawing skips them.
    std::unique_ptr<TMXMapInfo> info =
        parseText(mapWithData("<data encoding=\"csv\">0,99,536870911,5</data>"));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->layers[0].tiles, (std::vector<uint32_t>{0, 99, kTMXGidMask, 5}));
    EXPECT_EQ(info->tilesetForGid(99), &info->tilesets[0]);
    EXPECT_FALSE(info->tilesets[0].containsGid(99));
}

} // namespace
