/*
 * Checks the node tree built from a TMX map: loading through the file lookup, sizes in points,
 * tile access by cell, and what gets drawn. The fixture builds a temporary content root with maps
 * and plain pictures, and tests create maps from those files or from XML text. Drawing goes into a
 * RecordingRenderer, whose calls and vertices are then counted and compared. The shared texture
 * cache and Director are cleared around the tests, so that nothing is carried from one temporary
 * directory to the next.
 */
#include "engine/TMXTiledMap.h"
#include "EngineTestSupport.h"
#include "engine/Director.h"
#include "engine/Texture2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

using namespace engine;
using namespace enginetest;
namespace fs = std::filesystem;

namespace {

constexpr uint32_t H = kTMXFlippedHorizontally, V = kTMXFlippedVertically, D = kTMXFlippedDiagonally;
constexpr Color4B kTileColour{200, 100, 50, 255};

// An inline map: W x H cells of 50 pixels, one tileset "t.png" of 2 x 2 tiles, the given layers.
std::string mapText(int w, int h, const std::string& layers) {
    // The image element gives no width or height, so the 2 x 2 tiles follow from the picture file
    // itself, which the fixture writes as 100 x 100 pixels.
    return "<map orientation=\"orthogonal\" width=\"" + std::to_string(w) + "\" height=\"" +
           std::to_string(h) +
           "\" tilewidth=\"50\" tileheight=\"50\"><tileset firstgid=\"1\" name=\"t\" tilewidth=\"50\" "
           "tileheight=\"50\"><image source=\"t.png\"/></tileset>" +
           layers + "</map>";
}

// Fills all w * h cells with one id. The comma goes before every number but the first, because a
// trailing comma would make the CSV invalid.
std::string filledLayer(const std::string& name, int w, int h, uint32_t gid, bool visible = true) {
    std::string csv;
    for (int i = 0; i < w * h; ++i)
        csv += (i ? "," : "") + std::to_string(gid);
    return "<layer name=\"" + name + "\" visible=\"" + (visible ? "1" : "0") + "\"><data encoding=\"csv\">" +
           csv + "</data></layer>";
}

// A content root in a fresh directory: the stage fixture with its tileset file and pictures.
class TMXTiledMapFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // With an empty root the paths below would be relative and the files would land in the
        // working directory, so the setup stops here.
        ASSERT_FALSE(root_.empty());
        fs::create_directories(root_ / "map-2x" / "tilesets");
        const fs::path fixtures = fs::path(ZQ_FIXTURES) / "tmx";
        fs::copy_file(fixtures / "stage.tmx", root_ / "map-2x" / "stage.tmx");
        fs::copy_file(fixtures / "tilesets" / "terrain.tsx", root_ / "map-2x" / "tilesets" / "terrain.tsx");
        // 104 pixels is the size the tileset's layout needs: margin 1, tile 50, spacing 2, tile
        // 50, margin 1.
        writePicture(root_ / "map-2x" / "tilesets" / "terrain.png", 104, 104, kTileColour);
        writePicture(root_ / "map-2x" / "sky.png", 50, 50, kTileColour);
        writePicture(root_ / "inline" / "t.png", 100, 100, kTileColour);
        // Drops pictures cached by earlier tests, so that each name is loaded from this directory.
        TextureCache::getInstance().removeAllTextures();
    }
    // Runs before the members are destroyed, so the textures and the Director's state go while the
    // screen and the directory still exist.
    void TearDown() override {
        TextureCache::getInstance().removeAllTextures();
        Director::getInstance().reset();
    }
    TMXTiledMap* inlineMap(const std::string& xml) {
        return TMXTiledMap::createWithXML(xml, (root_ / "inline").string() + "/");
    }
    // Visits the node with no outer transform and full opacity into a fresh recorder, so the
    // counts belong to this one drawing.
    static RecordingRenderer drawn(Node* node) {
        RecordingRenderer r;
        node->visit(r, AffineTransform::identity(), 255, Color3B{});
        return r;
    }

    GameScreen screen_;
    TempDir dir_{"tmx-map"};
    // The order of these members matters: the root path needs the directory, and the asset root
    // needs the path. Destruction runs backwards, so the asset root is restored before the
    // directory goes.
    const fs::path root_ = dir_.path();
    ScopedAssetRoot assets_{root_.string(), {"map-2x"}};
};

TEST_F(TMXTiledMapFiles, LoadsThroughTheFileLookupInPoints) {
    LogCapture logs;
    TMXTiledMap* map = TMXTiledMap::create("stage.tmx");
    ASSERT_NE(map, nullptr) << logs.all();
    EXPECT_TRUE(logs.lines.empty()) << logs.all();
    EXPECT_EQ(map->getMapSize(), Size(8, 20));
    // The content is at double resolution: 50 pixels are 25 points, and 8 x 20 tiles make 200 x
    // 500 points.
    EXPECT_EQ(map->getTileSize(), Size(25, 25));
    EXPECT_EQ(map->getContentSize(), Size(200, 500));
    EXPECT_EQ(map->propertyNamed("BGM")->getString(), "bgm1.mp3");
    EXPECT_EQ(map->propertyNamed("BGFILE2C"), nullptr);

    TMXLayer* back = map->layerNamed("back");
    TMXLayer* collision = map->layerNamed("collision");
    ASSERT_NE(back, nullptr);
    ASSERT_NE(collision, nullptr);
    EXPECT_EQ(map->layerNamed("Ecollision"), nullptr);
    EXPECT_EQ(back->getParent(), map);
    EXPECT_LT(back->getZOrder(), collision->getZOrder());
    EXPECT_TRUE(back->isVisible());
    EXPECT_FALSE(collision->isVisible());
    EXPECT_EQ(back->propertyNamed("depth")->getString(), "far");
    EXPECT_EQ(collision->getLayerSize(), Size(8, 20));

    ASSERT_NE(map->objectGroupNamed("enemy"), nullptr);
    // Object values stay the texts of the map file, in pixels. They are not converted to points as
    // the map's sizes are.
    EXPECT_EQ(map->objectGroupNamed("enemy")->objectNamed("kuri")->stringForKey("y"), "650");
    EXPECT_EQ(map->objectGroupNamed("boss"), nullptr);
}

TEST_F(TMXTiledMapFiles, TileIdsByColumnAndRowFromTheTop) {
    TMXTiledMap* map = TMXTiledMap::create("stage.tmx");
    ASSERT_NE(map, nullptr);
    TMXLayer* collision = map->layerNamed("collision");
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        Vec2 coord;
        uint32_t gid;
    };
    // Rows count from the top, so 19 is the bottom one. Fractions are cut off: (0.9, 19.9) is cell
    // (0, 19). Row -0.5 must not be cut to row 0, though, and NaN has to be caught before any
    // conversion to an integer, which C++ leaves undefined. Cells outside give 0, the same as
    // empty ones.
    const Case cases[] = {
        {{0, 19}, 1},   {{7, 19}, 1},      {{0, 18}, 1},       {{1, 18}, 0}, {{7, 17}, 2},
        {{3, 0}, 0},    {{-1, 0}, 0},      {{8, 19}, 0},       {{0, 20}, 0}, {{0, -0.5f}, 0},
        {{nan, 19}, 0}, {{1e9f, 1e9f}, 0}, {{0.9f, 19.9f}, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(collision->tileGIDAt(c.coord), c.gid) << c.coord.x << "," << c.coord.y;

    collision->setTileGID(3 | H, {1, 18});
    uint32_t flags = 0;
    // The id comes back without its flip bits, and these are delivered separately through the
    // pointer. The calls without a pointer show that it is optional.
    EXPECT_EQ(collision->tileGIDAt({1, 18}, &flags), 3u);
    EXPECT_EQ(flags, H);
    collision->removeTileAt({0, 19});
    EXPECT_EQ(collision->tileGIDAt({0, 19}), 0u);
    collision->setTileGID(1, {-1, 50}); // outside: ignored
    // Positions are in points from the bottom left: column 2 gives 2 * 25 = 50, and row 19 of 20
    // is the lowest, at 0.
    EXPECT_EQ(collision->positionAt({2, 19}), Vec2(50, 0));
}

TEST_F(TMXTiledMapFiles, DrawsOnlyVisibleLayersAndTilesInsideTheDesignArea) {
    // 40 x 20 cells of 25 points: 1000 x 500 points, more than the 568 x 320 design area.
    TMXTiledMap* map =
        inlineMap(mapText(40, 20, filledLayer("shown", 40, 20, 1) + filledLayer("hidden", 40, 20, 2, false)));
    ASSERT_NE(map, nullptr);
    struct Case {
        const char* what;
        Vec2 position;
        float scale;
        int quads;
    };
    // On cell edges, 50 points hide two columns and two rows. The view then reaches 618 / 25 =
    // 24.7 and 370 / 25 = 14.8, so columns 2..24 and rows 2..14 show. At half scale the map is 500
    // x 250 points and fits completely, which gives all 800 tiles.
    const Case cases[] = {
        // Columns 0..22 (568 / 25 = 22.7), rows 0..12 from the bottom (320 / 25 = 12.8).
        {"at the origin", {0, 0}, 1, 23 * 13},
        // Half a cell to the left: one more column shows; 75 down: rows 3..15.
        {"scrolled", {-12.5f, -75}, 1, 24 * 13},
        // Exactly on cell edges: the cells that only touch the screen's edges stay out.
        {"on cell edges", {-50, -50}, 1, 23 * 13},
        {"halved", {0, 0}, 0.5f, 40 * 20},
        {"off the screen", {600, 0}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        map->setPosition(c.position);
        map->setScale(c.scale);
        RecordingRenderer r = drawn(map);
        EXPECT_EQ(r.calls(), c.quads);
        EXPECT_EQ(r.textured(), c.quads);
    }
    // Back to the first case's view, so that 23 * 13 is the right count again and only the
    // visibility changes.
    map->setScale(1);
    map->setPosition(0, 0);
    map->layerNamed("shown")->setVisible(false);
    map->layerNamed("hidden")->setVisible(true);
    EXPECT_EQ(drawn(map).calls(), 23 * 13);
    map->layerNamed("hidden")->setVisible(false);
    EXPECT_EQ(drawn(map).calls(), 0);
}

TEST_F(TMXTiledMapFiles, FlipFlagsMirrorTheTilePicture) {
    // Tile 2 is the top-right quarter of the 100 x 100 picture: u 0.5..1, v 0..0.5 (v down).
    struct Case {
        const char* what;
        uint32_t flags;
        Vec2 bottomLeft, topRight; // texture coordinates at those corners of the cell
    };
    // A worked row: mirrored horizontally, the cell's bottom left shows the picture tile's bottom
    // right, u 1 and v 0.5. With the diagonal flag, the bottom left and top right corners trade
    // places. That flip comes first and the others act on its result: D | H takes what D put at
    // the bottom right, again (1, 0.5).
    const Case cases[] = {
        {"plain", 0, {0.5f, 0.5f}, {1, 0}},
        {"horizontal", H, {1, 0.5f}, {0.5f, 0}},
        {"vertical", V, {0.5f, 0}, {1, 0.5f}},
        {"both", H | V, {1, 0}, {0.5f, 0.5f}},
        // Mirrored across the diagonal through the top-left corner.
        {"diagonal", D, {1, 0}, {0.5f, 0.5f}},
        // The editor's quarter turn clockwise.
        {"turned clockwise", D | H, {1, 0.5f}, {0.5f, 0}},
        {"turned counter-clockwise", D | V, {0.5f, 0}, {1, 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string layer =
            "<layer name=\"l\"><data encoding=\"csv\">" + std::to_string(2u | c.flags) + "</data></layer>";
        TMXTiledMap* map = inlineMap(mapText(1, 1, layer));
        ASSERT_NE(map, nullptr);
        RecordingRenderer r = drawn(map);
        // One cell gives one quad of four vertices. Index 0 is the bottom left corner and index 2
        // the top right, opposite corners that span the cell of 25 points.
        ASSERT_EQ(r.vertices.size(), 4u);
        EXPECT_EQ(r.vertices[0].position, Vec2(0, 0));
        EXPECT_EQ(r.vertices[2].position, Vec2(25, 25));
        EXPECT_EQ(r.vertices[0].uv, c.bottomLeft);
        EXPECT_EQ(r.vertices[2].uv, c.topRight);
    }
}

TEST_F(TMXTiledMapFiles, TilesWithoutAPictureAreSkipped) {
    LogCapture logs;
    // 5 and 99 lie beyond the four tiles of t.png; 536870911 is the largest id there is.
    std::string layer = "<layer name=\"l\"><data encoding=\"csv\">5,99,536870911,1</data></layer>";
    TMXTiledMap* map = inlineMap(mapText(4, 1, layer));
    ASSERT_NE(map, nullptr);
    // Of the four cells only the last has a picture, so a tile that is skipped must not end the
    // drawing of its row.
    EXPECT_EQ(drawn(map).calls(), 1);
    EXPECT_EQ(map->layerNamed("l")->tileGIDAt({1, 0}), 99u);

    // A tileset picture that is not there: the map still loads, its tiles are not drawn.
    std::string missing =
        "<map width=\"1\" height=\"1\" tilewidth=\"50\" tileheight=\"50\"><tileset firstgid=\"1\" "
        "tilewidth=\"50\" tileheight=\"50\"><image source=\"gone.png\" width=\"50\" height=\"50\"/>"
        "</tileset><layer name=\"l\"><data encoding=\"csv\">1</data></layer></map>";
    map = inlineMap(missing);
    ASSERT_NE(map, nullptr);
    // The declared size of 50 x 50 lets the tileset be read without its picture. The failure shows
    // up only in the log and in the drawing, and the tile id can still be asked for.
    EXPECT_TRUE(logs.contains("gone.png")) << logs.all();
    EXPECT_EQ(drawn(map).calls(), 0);
    EXPECT_EQ(map->layerNamed("l")->tileGIDAt({0, 0}), 1u);
}

TEST_F(TMXTiledMapFiles, TilesetsBesideTheMapsFolderLoadAndDrawButNothingOutsideTheAssetRoot) {
    // The editor's project layout of tests/fixtures/tmx-project, with its pictures, as the asset root.
    const fs::path project = root_ / "project";
    fs::copy(fs::path(ZQ_FIXTURES) / "tmx-project", project, fs::copy_options::recursive);
    writePicture(project / "game" / "art" / "tiles.png", 100, 50, kTileColour);
    writePicture(project / "game" / "art" / "sky.png", 50, 50, kTileColour);
    // The picture outside the game folder really exists, so the refusal below is due to its
    // location and not to a missing file.
    writePicture(project / "outside.png", 100, 50, kTileColour);
    writeFile(
        project / "game" / "maps" / "escape.tmx",
        "<map width=\"1\" height=\"1\" tilewidth=\"50\" tileheight=\"50\"><tileset firstgid=\"1\" "
        "source=\"../../outside.tsx\"/><layer name=\"l\"><data encoding=\"csv\">1</data></layer></map>");
    // Replaces the fixture's asset root for the rest of this test. As a local it ends before the
    // fixture's own one, so the two are undone in the right order.
    ScopedAssetRoot game((project / "game").string(), {"maps"});

    LogCapture logs;
    TMXTiledMap* map = TMXTiledMap::create("climb.tmx");
    ASSERT_NE(map, nullptr) << logs.all();
    EXPECT_TRUE(logs.lines.empty()) << logs.all();
    RecordingRenderer r = drawn(map);
    // tiles.png is 100 x 50 pixels, which makes two tiles, and sky.png is a single one. Counting
    // textured quads shows that the pictures were loaded too, not just their paths worked out.
    EXPECT_EQ(r.textured(), 3); // both tiles of ../tiles.tsx and the embedded ../art/sky.png

    EXPECT_EQ(TMXTiledMap::create("escape.tmx"), nullptr);
    EXPECT_TRUE(logs.contains("escape.tmx: tileset file \"../../outside.tsx\" leads out of the asset root"))
        << logs.all();
    // A tool opening the user's own map follows the path.
    map = TMXTiledMap::create("escape.tmx", TMXFileScope::Anywhere);
    ASSERT_NE(map, nullptr) << logs.all();
    EXPECT_EQ(drawn(map).textured(), 1);
}

TEST_F(TMXTiledMapFiles, BadFilesAreLoggedWithTheFileAndGiveNull) {
    writeFile(root_ / "map-2x" / "broken.tmx", "<map width=\"1\"");
    writeFile(root_ / "map-2x" / "iso.tmx",
              "<map orientation=\"isometric\" width=\"1\" height=\"1\" tilewidth=\"1\" tileheight=\"1\"/>");
    struct Case {
        const char* name;
        const char* reason;
    };
    // Each reason begins with the name as it was passed in. "../stage.tmx" is turned down as a
    // name, with another message than a file that was looked for and not found.
    const Case cases[] = {
        {"nothing.tmx", "nothing.tmx: map file not found"},
        {"../stage.tmx", "../stage.tmx: refused"},
        {"broken.tmx", "broken.tmx: malformed XML"},
        {"iso.tmx", "iso.tmx: orientation \"isometric\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Created inside the loop, so a message from an earlier file cannot satisfy the check for
        // this one.
        LogCapture logs;
        EXPECT_EQ(TMXTiledMap::create(c.name), nullptr);
        EXPECT_TRUE(logs.contains(c.reason)) << logs.all();
    }
}

} // namespace
