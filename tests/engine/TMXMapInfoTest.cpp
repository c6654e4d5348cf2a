/*
 * Feeds maps, from fixture files and from XML put together in the tests, to the TMX parser and
 * checks the tiles, tilesets, objects and properties that come out. A good map is compared value
 * by value; a bad one must give null and leave its reason in the captured log. Small helpers wrap
 * a data element or some objects in a minimal map, so that a case states little beyond what it is
 * about. Object values are compared as text, since their exact spelling is part of what the parser
 * promises. Relative paths start from the folder handed to the parser, and some tests set the
 * asset root that bounds them.
 */
#include "engine/TMXMapInfo.h"
#include "EngineTestSupport.h"
#include "engine/FileUtils.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace engine;
using namespace enginetest;

namespace {

// Ends in a slash because file names are appended to it directly.
const std::string kTmxDir = std::string(ZQ_FIXTURES) + "/tmx/";

// Parses the text as if it were a file in the fixture folder: tilesets and templates are looked up
// from there, and `name` is what log lines call the map.
std::unique_ptr<TMXMapInfo> parseText(const std::string& xml, const std::string& name = "test.tmx") {
    return TMXMapInfo::parse(xml.data(), xml.size(), kTmxDir, name);
}

// A 2 x 2 orthogonal map around one layer's <data> element.
std::string mapWithData(const std::string& data, const std::string& size = "width=\"2\" height=\"2\"") {
    // The layer gives no size of its own and takes the map's, so by default four tiles, or 16
    // bytes, are due. The 100 x 100 picture holds four 50-pixel tiles, gids 1 to 4.
    return "<map orientation=\"orthogonal\" " + size +
           " tilewidth=\"50\" tileheight=\"50\">"
           "<tileset firstgid=\"1\" tilewidth=\"50\" tileheight=\"50\"><image source=\"t.png\" width=\"100\" "
           "height=\"100\"/></tileset>"
           "<layer name=\"l\">" +
           data + "</layer></map>";
}

// Short names for the tables below. A flag is or-ed onto the gid it belongs to, so tile 5 flipped
// horizontally, 5 | H, is stored as 2147483653.
constexpr uint32_t H = kTMXFlippedHorizontally, V = kTMXFlippedVertically, D = kTMXFlippedDiagonally;
// The layer of every encoding_*.tmx fixture, as stored (flip flags included).
const std::vector<uint32_t> kFixtureTiles = {1, 2, 0, 1 | H, 0, 3, 4 | V, 0, 2 | D, 4, 4, 1 | H | V | D};

// The fixtures hold one 4 x 3 layer, each in another encoding, so whatever differs in the result
// comes from the decoding. A good map must also load without a single log line.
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

// Checks objects as their users see them: a dictionary of texts, found by name within a group. The
// three enemies are a full one, one with fractions and one that sets hardly anything and so shows
// the defaults.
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
        // Goes over all entries, not just the expected ones: numbers too must be String objects,
        // for a value of another kind would not read as text.
        for (const auto& [key, value] : *object)
            EXPECT_NE(dynamic_cast<String*>(value.get()), nullptr) << key;
    }
    // An unknown name gives null, not an empty dictionary.
    EXPECT_EQ(enemy->objectNamed("nobody"), nullptr);
    EXPECT_EQ(info->objectGroups[0]->objectNamed("start")->stringForKey("y"), "150");
    // hasKey is needed here, because stringForKey gives an empty text for a missing key as well as
    // for an empty property.
    EXPECT_TRUE(info->objectGroups[0]->objectNamed("start")->hasKey("start"));
}

// A 20 x 20 map of 50-pixel tiles (1000 pixels high) holding the given <object> elements.
std::unique_ptr<TMXMapInfo> mapWithObjects(const std::string& objects) {
    // The objects go into a single group, which the tests reach as objectGroups[0].
    return parseText(
        "<map width=\"20\" height=\"20\" tilewidth=\"50\" tileheight=\"50\"><objectgroup name=\"g\">" +
        objects + "</objectgroup></map>");
}

// How the loader has always written an object's numbers: the double printed with six decimals, trailing
// zeros and point dropped, never "-0". The game reads these texts, so they must not change.
std::string printedSixDecimals(double v) {
    // Ample for the numbers used here: -1000000000.123456 takes 18 characters.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.6f", v);
    std::string text = buffer;
    // With six decimals there is a point in the text, so the loop stops there at the latest and
    // cannot eat zeros of the whole part: "1000.000000" becomes "1000." and then "1000".
    while (text.back() == '0')
        text.pop_back();
    if (text.back() == '.') text.pop_back();
    // A tiny negative such as -0.0000001 prints as "-0.000000" and is cut down to "-0", which has
    // to read as "0".
    return text == "-0" ? "0" : text;
}

// First the numbers that are written as they are read, x, width and height, then y, which is
// computed from the map's height. Both must come out in the one spelling that printedSixDecimals
// describes.
TEST(TMXMapInfo, ObjectNumbersAreWrittenOneWayWhateverTheFileSays) {
    struct Case {
        const char* file;
        const char* read; // as "x", "width" and "height"
    };
    // A plus sign, leading zeros, spaces on either side, an exponent and a missing digit before or
    // after the point are all accepted. Decimals beyond the sixth are rounded: 0.1234567 gives
    // 0.123457 and 0.0000001 gives 0.
    const Case cases[] = {
        {"25", "25"},
        {"12.5", "12.5"},
        {"-3", "-3"},
        {"0.000001", "0.000001"},
        {"99999999.999999", "99999999.999999"},
        {"12.50", "12.5"},
        {"007", "7"},
        {"+7", "7"},
        {" 5", "5"},
        {"5 ", "5"},
        {"5.", "5"},
        {".5", "0.5"},
        {"1e3", "1000"},
        {"-0", "0"},
        {"-0.0", "0"},
        {"0.0000001", "0"},
        {"123456789.5", "123456789.5"},
        {"0.1234567", "0.123457"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string v = c.file;
        std::unique_ptr<TMXMapInfo> info =
            mapWithObjects("<object name=\"o\" x=\"" + v + "\" width=\"" + v + "\" height=\"" + v + "\"/>");
        ASSERT_NE(info, nullptr);
        Dictionary* object = info->objectGroups[0]->objectNamed("o");
        // y is left out, as it is turned over and would not read back as written.
        for (const char* key : {"x", "width", "height"})
            EXPECT_EQ(object->stringForKey(key), c.read) << key;
    }

    // y is measured up from the bottom: 1000 - y - height.
    struct Flip {
        const char* y;
        const char* height;
        const char* read;
    };
    // The result may leave the map on either side: 1000 - 1000.5 - 0 = -0.5, and 1000 + 0.000001
    // lies above the top. 999.7 and 0.3 must give a plain "0", without a sign or stray decimals
    // from the double subtraction.
    const Flip flips[] = {
        {"800", "50", "150"},    {"0.1", "0.2", "999.7"},          {"999.7", "0.3", "0"},
        {"1000.5", "0", "-0.5"}, {"-0.000001", "", "1000.000001"}, {"1e2", "2.50", "897.5"},
        {"", "", "1000"},        {"123456789", "1", "-123455790"},
    };
    for (const Flip& f : flips) {
        SCOPED_TRACE(std::string(f.y) + " " + f.height);
        // An empty text in the table means that the attribute is left out altogether, and it then
        // counts as 0: with neither y nor height the object stands at 1000.
        std::string attrs = std::string(*f.y ? " y=\"" + std::string(f.y) + "\"" : "") +
                            (*f.height ? " height=\"" + std::string(f.height) + "\"" : "");
        std::unique_ptr<TMXMapInfo> info = mapWithObjects("<object name=\"o\"" + attrs + "/>");
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->objectGroups[0]->objectNamed("o")->stringForKey("y"), f.read);
    }
}

// The loader works y out without printing and reading back a double; it must still give the very text
// that the double sum printed with six decimals gives, on maps of every height.
TEST(TMXMapInfo, FlippedYIsTheDoubleSumPrintedWithSixDecimals) {
    // A fixed seed, so a failing pair of numbers comes up again in the next run.
    std::mt19937 random(2024);
    // Makes a number as text: a whole part below `maxWhole`, none to six decimals, and a minus
    // sign on one in four. Texts such as "-0" and "-0.00" can come up and are meant to. It holds
    // the generator by reference, so successive calls go on with the same sequence.
    auto number = [&random](int maxWhole) {
        std::string text = std::to_string(random() % static_cast<uint32_t>(maxWhole));
        int decimals = static_cast<int>(random() % 7);
        if (decimals > 0) {
            text += '.';
            for (int i = 0; i < decimals; ++i)
                text += static_cast<char>('0' + random() % 10);
        }
        return random() % 4 == 0 ? "-" + text : text;
    };
    // Together these give maps from 1 to 7000 * 16384 = 114688000 pixels high.
    for (int mapHeight : {1, 20, 7000}) {
        for (int tileHeight : {1, 50, 16384}) {
            SCOPED_TRACE(std::to_string(mapHeight) + " x " + std::to_string(tileHeight));
            std::string objects;
            std::vector<std::pair<std::string, std::string>> inputs;
            for (int i = 0; i < 300; ++i) {
                // Every third y may go up to 100 million and every fifth height up to a billion,
                // where doubles lie further apart and the rounding of the sum is more likely to
                // reach the printed decimals. The rest stay near ordinary map sizes.
                inputs.emplace_back(number(i % 3 == 0 ? 100'000'000 : 2000),
                                    number(i % 5 == 0 ? 1'000'000'000 : 300));
                objects +=
                    "<object y=\"" + inputs.back().first + "\" height=\"" + inputs.back().second + "\"/>";
            }
            std::string xml = "<map width=\"1\" height=\"" + std::to_string(mapHeight) +
                              "\" tilewidth=\"1\" tileheight=\"" + std::to_string(tileHeight) +
                              "\"><objectgroup name=\"g\">" + objects + "</objectgroup></map>";
            std::unique_ptr<TMXMapInfo> info = parseText(xml);
            ASSERT_NE(info, nullptr);
            // The objects have no names and are matched with their inputs by position, so the
            // counts must agree before the loop indexes both.
            Array* read = info->objectGroups[0]->getObjects();
            ASSERT_EQ(read->count(), inputs.size());
            const double mapPixels = static_cast<double>(mapHeight) * tileHeight;
            for (std::size_t i = 0; i < inputs.size(); ++i) {
                const auto& [y, height] = inputs[i];
                // The order of the subtractions matters: map height, less y, less height. Grouped
                // in another way, the doubles could round to another last decimal.
                EXPECT_EQ(read->at<Dictionary>(i)->stringForKey("y"),
                          printedSixDecimals(mapPixels - std::strtod(y.c_str(), nullptr) -
                                             std::strtod(height.c_str(), nullptr)))
                    << "y " << y << ", height " << height;
            }
        }
    }
}

TEST(TMXMapInfo, ObjectAttributesAndPropertiesAreReadAsTheyAlwaysWere) {
    std::unique_ptr<TMXMapInfo> info = mapWithObjects(
        // Properties named like the object's own values give way to them; a repeated property keeps
        // its last value; "type" wins over "class".
        "<object name=\"a\" type=\"t\" class=\"c\" x=\"10\"><properties><property name=\"x\" value=\"99\"/>"
        "<property name=\"p\" value=\"1\"/><property name=\"p\" value=\"2\"/><property name=\"zz\"/>"
        "</properties><properties><property value=\"v\" name=\"q\">text</property></properties></object>"
        "<object name=\"b\" class=\"c\"><properties><property name=\"note\">two\nlines</property>"
        "</properties></object>");
    ASSERT_NE(info, nullptr);
    Dictionary* a = info->objectGroups[0]->objectNamed("a");
    ASSERT_NE(a, nullptr);
    // Collects all entries in the dictionary's own order, which is sorted by key. Comparing the
    // whole list also catches a key that should not be there, such as "class".
    std::vector<std::pair<std::string, std::string>> entries;
    for (const auto& [key, value] : *a)
        entries.emplace_back(key, dynamic_cast<String*>(value.get())->getString());
    // Neither y nor a size is set, so y is 20 * 50 - 0 - 0 = 1000 and both sizes are 0. "q" takes
    // its value attribute over the text inside the element, and "zz", which has neither, is kept
    // as an empty text.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"height", "0"}, {"name", "a"}, {"p", "2"},    {"q", "v"}, {"type", "t"},
        {"width", "0"},  {"x", "10"},   {"y", "1000"}, {"zz", ""},
    };
    EXPECT_EQ(entries, expected);
    Dictionary* b = info->objectGroups[0]->objectNamed("b");
    // Without a type the class stands in for it, and without a value attribute a property takes
    // the element's text, line break included.
    EXPECT_EQ(b->stringForKey("type"), "c");
    EXPECT_EQ(b->stringForKey("note"), "two\nlines");
}

// Properties are read at the level of the map and of a layer, and layers keep the order of the
// file. The hidden collision layer must still be there, marked as not visible and not dropped.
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

// One tileset comes from its own file and holds gids 1 to 4; the next one starts at 5.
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
    // Gid 4 is the second tile of the second row: past the margin of 1 and one tile with its
    // spacing, 1 + (50 + 2) = 53 in both directions.
    EXPECT_EQ(terrain.rectForGid(4), Rect(53, 53, 50, 50));
    EXPECT_EQ(info->tilesetForGid(4), &terrain);
    EXPECT_EQ(info->tilesetForGid(5)->name, "sky");
    // Flip flags have to be taken off before the search, or 5 | H would count as a huge gid.
    EXPECT_EQ(info->tilesetForGid(5 | H)->name, "sky");
    EXPECT_FALSE(info->tilesets[1].containsGid(6)); // beyond the sky picture
}

// A map editor's project (tests/fixtures/tmx-project): the maps in game/maps/ name their tilesets
// beside that folder ("../tiles.tsx"). game/ is the asset root and save/ the writable directory;
// game2/ and outside.tsx lie outside both, and game/leaky.tsx names a picture outside them.
TEST(TMXMapInfo, PathsAreFollowedFromTheFileThatNamesThemAndKeptInTheSandboxInTheGame) {
    // Parses each case twice, held to the asset root and free to go anywhere. Cases inside the
    // root or the writable directory must load both ways, those that climb out must load only when
    // unbound, and the absolute path must be refused in both.
    const std::string project = std::string(ZQ_FIXTURES) + "/tmx-project/";
    ScopedAssetRoot assets(project + "game");
    FileUtils& files = FileUtils::getInstance();
    // The writable directory belongs to the shared FileUtils instance, so the old one is
    // remembered here and put back when the cases are done.
    const std::string previousWritable = files.getWritablePath();
    files.setWritablePath(project + "save");
    struct Case {
        const char* what;
        std::string tileset;
        std::string picture; // where the paths lead, relative to the project
        std::string reason;  // why the game refuses the map; empty when it loads it
        bool anywhere;       // map-info follows the paths
    };
    // The common end of the refusals. The quotation mark it begins with closes the path quoted
    // before it.
    const std::string outsideRoot = "\" leads out of the asset root";
    const Case cases[] = {
        {"a tileset beside the maps", "source=\"../tiles.tsx\"", "game/art/tiles.png", "", true},
        {"climbing and coming back", "source=\"../maps/../tiles.tsx\"", "game/art/tiles.png", "", true},
        {"written with backslashes", "source=\"..\\tiles.tsx\"", "game/art/tiles.png", "", true},
        {"an embedded picture beside the maps",
         "tilewidth=\"50\" tileheight=\"50\"><image source=\"../art/sky.png\" width=\"50\" height=\"50\"/",
         "game/art/sky.png", "", true},
        {"the writable directory", "source=\"../../save/downloaded.tsx\"", "save/downloaded.png", "", true},
        {"out of the root", "source=\"../../outside.tsx\"", "outside.png",
         "tileset file \"../../outside.tsx" + outsideRoot, true},
        {"a folder whose name starts with the root's", "source=\"../../game2/tiles.tsx\"", "game2/tiles.png",
         "tileset file \"../../game2/tiles.tsx" + outsideRoot, true},
        {"a tileset whose picture climbs out", "source=\"../leaky.tsx\"", "outside.png",
         "tileset picture \"../outside.png" + outsideRoot, true},
        {"an absolute path", "source=\"" + project + "game/tiles.tsx\"", "", "is not a relative path", false},
    };
    const std::string mapDir = project + "game/maps/";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case's text is placed inside the open <tileset tag, and the ">" after it closes
        // whatever is still open: the tag itself, or in the embedded case the <image> element,
        // whose text ends in "/".
        const std::string xml = "<map width=\"1\" height=\"1\" tilewidth=\"50\" tileheight=\"50\"><tileset "
                                "firstgid=\"1\" " +
                                c.tileset + "></tileset></map>";
        for (TMXFileScope scope : {TMXFileScope::Sandboxed, TMXFileScope::Anywhere}) {
            const bool sandboxed = scope == TMXFileScope::Sandboxed;
            SCOPED_TRACE(sandboxed ? "sandboxed" : "anywhere");
            LogCapture logs;
            std::unique_ptr<TMXMapInfo> info =
                TMXMapInfo::parse(xml.data(), xml.size(), mapDir, "m.tmx", scope);
            // When sandboxed, a case with a reason must be refused; when unbound, one with
            // `anywhere` false. So "../../outside.tsx" is refused in the first round and gives
            // outside.png in the second.
            if (sandboxed ? !c.reason.empty() : !c.anywhere) {
                EXPECT_EQ(info, nullptr);
                EXPECT_TRUE(logs.contains("m.tmx: ") && logs.contains(c.reason)) << logs.all();
                continue;
            }
            ASSERT_NE(info, nullptr) << logs.all();
            ASSERT_EQ(info->tilesets.size(), 1u);
            // The path has to come out resolved: "..\tiles.tsx" and "../maps/../tiles.tsx" lead to
            // the very same text, with no ".." or backslash left in it.
            EXPECT_EQ(info->tilesets[0].imagePath, project + c.picture);
        }
    }
    files.setWritablePath(previousWritable);

    // From a map whose folder is unknown, names are looked up as they are and may not climb.
    LogCapture logs;
    const std::string xml = "<map width=\"1\" height=\"1\" tilewidth=\"1\" tileheight=\"1\"><tileset "
                            "firstgid=\"1\" source=\"../tiles.tsx\"/></map>";
    // The empty third argument stands for the unknown folder. The refusal has a reason of its own,
    // as without a folder there is nothing to measure the climb from.
    EXPECT_EQ(TMXMapInfo::parse(xml.data(), xml.size(), "", "m.tmx"), nullptr);
    EXPECT_TRUE(logs.contains("the map's folder is not known")) << logs.all();
    // The whole map file from the project, as the editor saved it.
    std::unique_ptr<TMXMapInfo> climb = TMXMapInfo::parseFile(mapDir + "climb.tmx");
    // The asset root set above still applies, since it lasts to the end of the test, and both
    // pictures lie below it.
    ASSERT_NE(climb, nullptr);
    ASSERT_EQ(climb->tilesets.size(), 2u);
    EXPECT_EQ(climb->tilesets[0].imagePath, project + "game/art/tiles.png");
    EXPECT_EQ(climb->tilesets[1].imagePath, project + "game/art/sky.png");
}

// Each case breaks one thing in a small map. The parser must return null, name the map in its log
// line and give the reason that fits, so that one error is not reported as another.
TEST(TMXMapInfo, BadDataIsRefusedWithTheReason) {
    struct Case {
        const char* what;
        std::string xml;
        const char* reason;
    };
    // 9000000 tiles, over the limit of 4000000 for a single layer or map.
    const std::string tooBig = "width=\"3000\" height=\"3000\"";
    // Most data cases use the 2 x 2 map, where four tiles or 16 bytes are due: three tiles come to
    // 12 bytes and five to 20. 4294967296 is one more than 32 bits can hold. A comma after the
    // fourth CSV value promises a fifth, reported as tile 4 because cells are counted from 0. The
    // huge layer sits in a 2 x 2 map, so a layer's own size has to be checked besides the map's.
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
        {"csv too long in one-digit cells", mapWithData("<data encoding=\"csv\">1,2,3,4,5,6</data>"),
         "more than 4 tiles"},
        {"csv ending in a comma", mapWithData("<data encoding=\"csv\">1,2,3,4,</data>"),
         "not a tile id at tile 4"},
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
        // zlib of five tiles where four are declared.
        {"zlib too long",
         mapWithData(
             "<data encoding=\"base64\" compression=\"zlib\">eJxjZGBgYAJiZiBmAWJWIAYAAKAAEA==</data>"),
         "zlib data decompresses to more than the layer's 16 bytes"},
        {"base64 too long", mapWithData("<data encoding=\"base64\">AQAAAAIAAAADAAAABAAAAAUAAAA=</data>"),
         "20 bytes of tile data for a layer of 4 tiles"},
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
         "tileset file \"../secret.tsx\" leads out of the asset root"},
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
         "tileset picture \"/etc/t.png\" is not a relative path"},
    };
    ScopedAssetRoot assets(kTmxDir); // so that "../secret.tsx" lies outside it wherever the tests run
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture logs;
        EXPECT_EQ(parseText(c.xml, "bad.tmx"), nullptr);
        // The name passed to parseText has to appear in the log, as a reason alone would not say
        // which map is at fault.
        EXPECT_TRUE(logs.contains("bad.tmx: ")) << logs.all();
        EXPECT_TRUE(logs.contains(c.reason)) << logs.all();
    }
}

// Tries each limit from both sides: exactly at the limit the map loads, and with one more it is
// refused with a reason that gives the number.
TEST(TMXMapInfo, WhatTheMapOrOneObjectMayCarryIsBounded) {
    // Properties written in descending order, the worst order for a sorted dictionary.
    auto properties = [](std::size_t n) {
        // Counting starts from 100000 so that all names have the same number of digits; sorted as
        // text they are then also in numerical order, and counting down gives truly descending
        // keys.
        std::string xml = "<properties>";
        for (std::size_t i = n; i > 0; --i)
            xml += "<property name=\"p" + std::to_string(100000 + i) + "\" value=\"" + std::to_string(i) +
                   "\"/>";
        return xml + "</properties>";
    };
    // Makes one group of n objects, each with `inside` as its content. Two groups side by side
    // test whether objects are counted over the whole map.
    auto objects = [](std::size_t n, const std::string& inside) {
        std::string xml = "<objectgroup name=\"enemy\">";
        for (std::size_t i = 0; i < n; ++i)
            xml += "<object id=\"" + std::to_string(i + 1) + "\" name=\"kuri\" x=\"0\" y=\"0\">" + inside +
                   "</object>";
        return xml + "</objectgroup>";
    };
    auto map = [](const std::string& mapProperties, const std::string& groups) {
        return "<map width=\"1\" height=\"1\" tilewidth=\"1\" tileheight=\"1\">" + mapProperties + groups +
               "</map>";
    };
    // The objects are split into two groups of 32768, so a count kept per group would let the last
    // case through. The properties have to fit within one object or within the map itself.
    const struct {
        const char* what;
        std::string xml;
        const char* reason; // null: the map loads
    } cases[] = {
        {"an object with the most properties", map("", objects(1, properties(kTMXMaxProperties))), nullptr},
        {"an object with one more", map("", objects(1, properties(kTMXMaxProperties + 1))),
         "<object> \"kuri\" carries more than 4096 properties"},
        {"a map with one more", map(properties(kTMXMaxProperties + 1), ""),
         "<map> carries more than 4096 properties"},
        {"the most objects", map("", objects(kTMXMaxObjects / 2, "") + objects(kTMXMaxObjects / 2, "")),
         nullptr},
        {"one more object", map("", objects(kTMXMaxObjects / 2, "") + objects(kTMXMaxObjects / 2 + 1, "")),
         "more than 65536 objects in the map"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture logs;
        std::unique_ptr<TMXMapInfo> info = parseText(c.xml, "big.tmx");
        if (c.reason) {
            EXPECT_EQ(info, nullptr);
            // The log is cut to 500 characters in the message, which keeps a failure readable with
            // input this large.
            EXPECT_TRUE(logs.contains(c.reason)) << logs.all().substr(0, 500);
            continue;
        }
        ASSERT_NE(info, nullptr) << logs.all().substr(0, 500);
        auto* first = info->objectGroups[0]->getObjects()->at<Dictionary>(0);
        ASSERT_NE(first, nullptr);
        // More than ten entries occur only in the object with 4096 properties. Its first and last
        // property are looked up, p104096 being 100000 + 4096, and its own name, which the many
        // properties must not have displaced.
        if (first->count() > 10) {
            EXPECT_EQ(first->stringForKey("p100001"), "1");
            EXPECT_EQ(first->stringForKey("p104096"), "4096");
            EXPECT_EQ(first->stringForKey("name"), "kuri");
        }
    }
}

// A layer of 2000 x 2000 is just at the limit of 4000000 and passes by itself, so it is the sum
// that has to be refused.
TEST(TMXMapInfo, LayersTogetherAreCapped) {
    // Five layers of four million tiles each: refused by their declared sizes, before any data.
    std::string xml = "<map width=\"2000\" height=\"2000\" tilewidth=\"1\" tileheight=\"1\">";
    // Four layers come to exactly 16000000 tiles and the fifth goes over. The data elements are
    // empty, so a reason that spoke of the data would mean that decoding came before the check of
    // the sizes.
    for (int i = 0; i < 5; ++i)
        xml += "<layer name=\"l\"><data encoding=\"base64\" compression=\"zlib\"/></layer>";
    xml += "</map>";
    LogCapture logs;
    EXPECT_EQ(parseText(xml), nullptr);
    EXPECT_TRUE(logs.contains("more than 16000000 tiles together")) << logs.all();
}

// Different spellings of the tiles 1 to 4 must all give the same layer.
TEST(TMXMapInfo, CsvAndBase64AreReadInEveryLayout) {
    const std::vector<uint32_t> tiles = {1, 2, 3, 4};
    // Leading zeros do not count towards the size of a number: one cell has far more digits than a
    // 32-bit value can have and still reads as 4. Base64 is taken with its padding, without it,
    // and with the padding signs apart.
    const char* const layouts[] = {
        "<data encoding=\"csv\">1,2,3,4</data>",
        "<data encoding=\"csv\">\n 1 , 2 ,\r\n3,\t4 \n</data>",
        "<data encoding=\"csv\">01,0002,3,00000000000000000004</data>",
        "<data encoding=\"base64\">AQAAAAIAAAADAAAABAAAAA==</data>",
        "<data encoding=\"base64\">AQAAAAIAAAADAAAABAAAAA</data>",
        // White space anywhere, also inside a group of four symbols.
        "<data encoding=\"base64\">\n  AQA AAAIA\tAAADA\r\nAAABAAAAA = =\n</data>",
        "<data encoding=\"base64\" compression=\"zlib\">eJxjZGBgYAJiZiBmAWIAAGAACw==</data>",
    };
    for (const char* data : layouts) {
        SCOPED_TRACE(data);
        std::unique_ptr<TMXMapInfo> info = parseText(mapWithData(data));
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->layers[0].tiles, tiles);
    }
    std::unique_ptr<TMXMapInfo> extremes =
        parseText(mapWithData("<data encoding=\"csv\">4294967295,0,10,2147483653</data>"));
    ASSERT_NE(extremes, nullptr);
    // 4294967295 is the largest value that fits and is kept as it is. 2147483653 is 2147483648 +
    // 5, tile 5 with the horizontal flag, and the flag stays in the stored tile.
    EXPECT_EQ(extremes->layers[0].tiles, (std::vector<uint32_t>{UINT32_MAX, 0, 10, 5 | H}));
}

TEST(TMXMapInfo, GidsBeyondEveryTilesetAreKept) {
    // Such tiles still count as filled cells; only drawing skips them.
    std::unique_ptr<TMXMapInfo> info =
        parseText(mapWithData("<data encoding=\"csv\">0,99,536870911,5</data>"));
    ASSERT_NE(info, nullptr);
    // 536870911 is kTMXGidMask itself, the largest gid that has none of the flag bits set.
    EXPECT_EQ(info->layers[0].tiles, (std::vector<uint32_t>{0, 99, kTMXGidMask, 5}));
    // The search finds the tileset in whose range a gid would fall without asking whether its
    // picture has such a tile. So 99 leads to the tileset that starts at 1, while containsGid,
    // which does ask, says no.
    EXPECT_EQ(info->tilesetForGid(99), &info->tilesets[0]);
    EXPECT_FALSE(info->tilesets[0].containsGid(99));
}

} // namespace

// Objects placed from the editor's templates (tests/fixtures/tmx/templates) and tile objects, which
// the editor anchors at their point rather than at their top-left corner.
TEST(TMXMapInfo, TemplateInstancesTakeWhatTheyDoNotSetFromTheTemplate) {
    // Object 1 sets just its position, 2 also a name and a property, and 3 is a rectangle from
    // another template. Object 4 uses no template but has a gid, which makes it a tile object.
    const std::string xml =
        "<map width=\"4\" height=\"4\" tilewidth=\"50\" tileheight=\"50\">"
        "<objectgroup name=\"enemy\">"
        "<object id=\"1\" template=\"templates/walker.tx\" x=\"100\" y=\"150\"/>"
        "<object id=\"2\" template=\"templates/walker.tx\" name=\"ino\" x=\"30\" y=\"40\">"
        "<properties><property name=\"param1\" value=\"4\"/></properties></object>"
        "<object id=\"3\" template=\"templates/area.tx\" x=\"0\" y=\"50\"/>"
        "<object id=\"4\" name=\"tile\" gid=\"3\" x=\"10\" y=\"60\" width=\"20\" height=\"30\"/>"
        "</objectgroup></map>";
    LogCapture logs;
    std::unique_ptr<TMXMapInfo> info = parseText(xml);
    ASSERT_NE(info, nullptr) << logs.all();
    auto object = [&](std::size_t i) {
        // Fetched by position, as the names are among the values under test.
        return dynamic_cast<Dictionary*>(info->objectGroups[0]->getObjects()->objectAtIndex(i));
    };
    struct Expected {
        const char* name;
        const char* type;
        const char* param1;
        const char* x;
        const char* y;
        const char* height;
    };
    // A tile object's y is its anchor measured up (200 - y); a rectangle's is its bottom edge.
    const Expected expected[] = {
        {"kuri", "walker", "2", "100", "50", "40"},
        {"ino", "walker", "4", "30", "160", "40"},
        {"death", "death", "", "0", "0", "150"},
        {"tile", "", "", "10", "140", "30"},
    };
    // The expected rows stand in the order of the objects in the map. A walker at 150 gives 200 -
    // 150 = 50, its height of 40 not taken off, so an instance is anchored as its template says.
    // The area gives 200 - 50 - 150 = 0.
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        Dictionary* o = object(i);
        ASSERT_NE(o, nullptr);
        const Expected& e = expected[i];
        EXPECT_EQ(o->stringForKey("name"), e.name);
        EXPECT_EQ(o->stringForKey("type"), e.type);
        EXPECT_EQ(o->stringForKey("param1"), e.param1);
        EXPECT_EQ(o->stringForKey("x"), e.x);
        EXPECT_EQ(o->stringForKey("y"), e.y);
        EXPECT_EQ(o->stringForKey("height"), e.height);
    }
    // Neither object writes these properties itself, so their values can only have come from the
    // templates.
    EXPECT_EQ(object(0)->stringForKey("collision"), "true");
    EXPECT_EQ(object(2)->stringForKey("move"), "0");

    struct Refused {
        const char* templateFile;
        const char* reason;
    };
    // A template that is missing, one without an object, a file of another kind and an absolute
    // path. Each has to refuse the whole map, not just drop the object.
    const Refused refused[] = {
        {"templates/none.tx", "cannot read the template \"templates/none.tx\""},
        {"templates/empty.tx", "has no <template> with an <object>"},
        {"stage.tmx", "has no <template> with an <object>"},
        {"/templates/walker.tx", "template \"/templates/walker.tx\" is not a relative path"},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.templateFile);
        // The group has no name and the object sets little, so the template is the one thing here
        // that can be refused.
        const std::string bad =
            "<map width=\"1\" height=\"1\" tilewidth=\"50\" tileheight=\"50\"><objectgroup>"
            "<object template=\"" +
            std::string(r.templateFile) + "\" x=\"0\" y=\"0\"/></objectgroup></map>";
        LogCapture refusal;
        EXPECT_EQ(parseText(bad), nullptr);
        EXPECT_TRUE(refusal.contains(r.reason)) << refusal.all();
    }
}
