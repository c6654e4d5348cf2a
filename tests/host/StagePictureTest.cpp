// The whole-stage picture, held against the runner's own screenshot of the same stage.
#include "RunnerProcess.h"
#include "support/TempDir.h"

#include "headless/HeadlessRunner.h"
#include "headless/StagePicture.h"

#include "HostSetup.h"

#include "GameApplication.h"
#include "GameSceneLayer.h"

#include "engine/FileUtils.h"
#include "engine/Settings.h"
#include "engine/TMXMapInfo.h"

#include <SDL.h>
#include <SDL_image.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using testsupport::TempDir;

const std::string kPack = std::string(ZQ_BUILD_DIR) + "/assets";
constexpr float kScale = GameApplication::kContentScale;

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba&) const = default;
};

Rgba at(const StagePicture& p, int x, int y) {
    const uint8_t* q = p.rgba().data() + (static_cast<std::size_t>(y) * p.width() + x) * 4;
    return {q[0], q[1], q[2], q[3]};
}

// The runner's frame 1 of a stage: its screenshot and its dump record.
struct FirstFrame {
    std::vector<Rgba> pixels;
    int width = 0, height = 0;
    float mapX = 0, heroX = 0, heroY = 0;
    Rgba at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

FirstFrame runnerFirstFrame(const std::string& stage, const std::string& assets = kPack) {
    TempDir dir("zq-picture");
    const std::string shot = dir.file("frame1.png");
    e2e::Run run = e2e::play(
        "--stage " + stage + " --assets " + assets + " --frames 1 --screenshot-at 1:" + shot, dir.text());
    EXPECT_EQ(run.exitCode, 0) << run.log;
    FirstFrame f;
    if (run.dump.size() != 1) return f;
    f.mapX = std::stof(e2e::field(run.dump[0], "mapX"));
    f.heroX = std::stof(e2e::field(run.dump[0], "x"));
    f.heroY = std::stof(e2e::field(run.dump[0], "y"));
    SDL_Surface* loaded = IMG_Load(shot.c_str());
    if (!loaded) return f;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    f.width = rgba->w;
    f.height = rgba->h;
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x)
            f.pixels.push_back({row[x * 4], row[x * 4 + 1], row[x * 4 + 2], row[x * 4 + 3]});
    }
    SDL_FreeSurface(rgba);
    return f;
}

struct Area {
    int x0, y0, x1, y1;
    bool holds(int x, int y) const { return x >= x0 && y >= y0 && x < x1 && y < y1; }
};

// Every pixel of the runner's frame that the pad and the heads-up display leave free (all but its
// bottom and top corners), and that lies outside `except`, is the picture's pixel at the same map
// point.
void expectScreenMatches(const StagePicture& picture, const FirstFrame& frame, Area except = {}) {
    ASSERT_EQ(frame.width, 1136);
    ASSERT_EQ(frame.height, 640);
    int compared = 0, differing = 0;
    std::string first;
    for (const Area& a : {Area{0, 100, 1136, 500}, Area{300, 500, 980, 640}}) {
        for (int sy = a.y0; sy < a.y1; ++sy) {
            for (int sx = a.x0; sx < a.x1; ++sx) {
                if (except.holds(sx, sy)) continue;
                // The screen pixel's corner as a map point, then as a picture pixel.
                const float mx = sx / kScale - frame.mapX;
                const float my = GameApplication::kDesignHeight - sy / kScale - GameSceneLayer::kMapY;
                const engine::Vec2 p = picture.toPixel(mx, my);
                const int px = static_cast<int>(std::lround(p.x)), py = static_cast<int>(std::lround(p.y));
                ++compared;
                if (at(picture, px, py) == frame.at(sx, sy)) continue;
                if (differing++ == 0)
                    first = "screen (" + std::to_string(sx) + ", " + std::to_string(sy) +
                            ") against picture (" + std::to_string(px) + ", " + std::to_string(py) + ")";
            }
        }
    }
    EXPECT_EQ(differing, 0) << differing << " of " << compared << " pixels differ, the first at " << first;
}

// The screen pixels around the hero of a frame.
Area aroundHero(const FirstFrame& frame) {
    constexpr int kReach = 40;
    const int x = static_cast<int>((frame.heroX + frame.mapX) * kScale);
    const int y =
        static_cast<int>((GameApplication::kDesignHeight - frame.heroY - GameSceneLayer::kMapY) * kScale);
    return {x - kReach, y - kReach, x + kReach, y + kReach};
}

// A content pack of the real one's files plus maps of its own in map-2x.
class PackWithMaps {
public:
    PackWithMaps() : dir_("zq-picture-pack") {
        for (const auto& entry : fs::directory_iterator(kPack)) {
            if (entry.path().filename() == "map-2x") continue;
            fs::create_directory_symlink(entry.path(), dir_.path() / entry.path().filename());
        }
        fs::create_directory(dir_.path() / "map-2x");
        for (const auto& entry : fs::directory_iterator(fs::path(kPack) / "map-2x"))
            fs::create_symlink(entry.path(), dir_.path() / "map-2x" / entry.path().filename());
    }
    void add(const std::string& file, const std::string& text) {
        std::ofstream(dir_.path() / "map-2x" / file) << text;
    }
    // A copy of a pack map with pieces of its text replaced, each at its first place.
    void addChanged(const std::string& file, const std::string& from,
                    const std::vector<std::pair<std::string, std::string>>& changes) {
        std::ifstream in(fs::path(kPack) / "map-2x" / from);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (const auto& [was, now] : changes) {
            const std::size_t at = text.find(was);
            ASSERT_NE(at, std::string::npos) << was;
            text.replace(at, was.size(), now);
        }
        add(file, text);
    }
    const std::string& path() const { return dir_.text(); }

private:
    TempDir dir_;
};

// The test pack, made once: the game keeps the pictures of the pack it was first launched with for
// the rest of the process, so the pack must outlive every test of the process.
PackWithMaps& testPack() {
    static PackWithMaps pack;
    static const bool filled = [](PackWithMaps* p) {
        // 1-1 with its start moved so far right that the camera of the first frame stands exactly on
        // the picture's second screen, with the hero in the middle; the objects of that screen move
        // left of where objects start awake, so that the runner shows them too.
        p->addChanged("7-3.tmx", "1-1.tmx",
                      {{R"(name="start" x="225")", R"(name="start" x="1804")"},
                       {R"(name="kuri" x="1675")", R"(name="kuri" x="1300")"},
                       {R"(name="ringo" x="1875")", R"(name="ringo" x="1340")"},
                       {R"(name="fallringo" x="2075")", R"(name="fallringo" x="1380")"},
                       {R"(name="ringo" x="2275")", R"(name="ringo" x="1290")"}});
        p->add("7-1.tmx", "not a map");
        // A map the loader takes but the stage refuses: it has no "collision" layer.
        p->add("7-2.tmx", R"(<?xml version="1.0"?>
<map version="1.10" orientation="orthogonal" renderorder="right-down" width="2" height="2" tilewidth="50" tileheight="50">
 <layer name="ground" width="2" height="2"><data encoding="csv">0,0,0,0</data></layer>
</map>)");
        // A map wider than any picture is drawn for: 6,000 × 20 tiles.
        std::string cells;
        for (int i = 0; i < 6000 * 20; ++i)
            cells += i ? ",0" : "0";
        const std::string layer =
            R"(width="6000" height="20"><data encoding="csv">)" + cells + "</data></layer>";
        p->add("7-4.tmx", R"(<?xml version="1.0"?>
<map version="1.10" orientation="orthogonal" renderorder="right-down" width="6000" height="20" tilewidth="50" tileheight="50">
 <layer name="ground" )" + layer +
                              R"(<layer name="collision" )" + layer + "</map>");
        return true;
    }(&pack);
    (void)filled;
    return pack;
}

TEST(StagePicture, IsTheWholeMapAsTheStageScreenDrawsItsFirstFrame) {
    // 1-1, its camera on the picture's first screen, and 7-3, its camera on the second.
    PackWithMaps& pack = testPack();
    const FirstFrame oneOne = runnerFirstFrame("1-1", pack.path()),
                     moved = runnerFirstFrame("7-3", pack.path());
    ASSERT_EQ(oneOne.mapX, -50);
    ASSERT_EQ(moved.mapX, -618);
    std::string error;
    std::unique_ptr<StagePicture> oneOnePicture = StagePicture::draw({"1-1", false, pack.path()}, error);
    ASSERT_TRUE(oneOnePicture) << error;
    std::unique_ptr<StagePicture> movedPicture = StagePicture::draw({"7-3", false, pack.path()}, error);
    ASSERT_TRUE(movedPicture) << error;

    auto map = engine::TMXMapInfo::parseFile(kPack + "/map-2x/1-1.tmx");
    ASSERT_TRUE(map);
    EXPECT_EQ(oneOnePicture->width(), map->mapWidth * map->tileWidth);
    EXPECT_EQ(oneOnePicture->height(), map->mapHeight * map->tileHeight);
    ASSERT_EQ(oneOnePicture->rgba().size(),
              static_cast<std::size_t>(oneOnePicture->width()) * oneOnePicture->height() * 4);

    // The tiles, the backgrounds, the hero and the objects where the runner draws them.
    expectScreenMatches(*oneOnePicture, oneOne);
    expectScreenMatches(*movedPicture, moved);
    // Each screen is drawn with its own camera, wherever the camera of the first frame stood: the
    // first screen of 7-3 is that of 1-1 but for 1-1's hero.
    expectScreenMatches(*movedPicture, oneOne, aroundHero(oneOne));
    // An object that sleeps in the first frame is drawn all the same: 1-1's first walker, which 7-3
    // moved away.
    const engine::Vec2 walker = oneOnePicture->toPixel(837.5f, 162.5f);
    EXPECT_NE(at(*oneOnePicture, static_cast<int>(walker.x), static_cast<int>(walker.y)),
              at(*movedPicture, static_cast<int>(walker.x), static_cast<int>(walker.y)));
}

TEST(StagePicture, MarksLandWhereToPixelSaysAndBlendOnce) {
    const FirstFrame frame = runnerFirstFrame("1-1");
    std::string error;
    std::unique_ptr<StagePicture> picture = StagePicture::draw({"1-1", false, kPack}, error);
    ASSERT_TRUE(picture) << error;
    const float heroX = frame.heroX, heroY = frame.heroY; // the hero's start, as the dump gives it
    const engine::Vec2 p = picture->toPixel(heroX, heroY);
    const int cx = static_cast<int>(p.x), cy = static_cast<int>(p.y);
    const Rgba outside = at(*picture, cx + 8, cy);

    picture->drawDisc(heroX, heroY, 4, {255, 0, 0, 255});
    EXPECT_EQ(at(*picture, cx, cy), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(at(*picture, cx + 8, cy), outside);

    // A half-clear cross over it: its middle, where both arms meet, is blended once.
    picture->drawCross(heroX, heroY, 12, {0, 0, 255, 128});
    const Rgba middle = at(*picture, cx, cy);
    EXPECT_EQ(middle.b, 128);
    EXPECT_EQ(middle.r, 127);

    // A line across the picture's edge is clipped, not wrapped round to the next row.
    const Rgba leftEdge = at(*picture, 0, cy + 20);
    picture->drawLine(heroX, heroY - 10, 1e6f, heroY - 10, {0, 255, 0, 255}, 2);
    EXPECT_EQ(at(*picture, picture->width() - 1, cy + 20), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(at(*picture, 0, cy + 20), leftEdge);

    // Marks at no number, or far beyond the picture, leave it as it is.
    const std::vector<uint8_t> before = picture->rgba();
    picture->drawDisc(NAN, heroY, 4, {255, 0, 0, 255});
    picture->drawLine(heroX, heroY, INFINITY, heroY, {255, 0, 0, 255});
    picture->drawCross(-1e30f, 1e30f, 12, {255, 0, 0, 255});
    picture->drawDisc(heroX, heroY, NAN, {255, 0, 0, 255});
    EXPECT_TRUE(picture->rgba() == before);
}

TEST(StagePicture, LegendTextIsDrawnInItsColourWithinItsMeasuredSize) {
    std::string error;
    std::unique_ptr<StagePicture> picture = StagePicture::draw({"1-1", false, kPack}, error);
    ASSERT_TRUE(picture) << error;
    const std::vector<uint8_t> before = picture->rgba();
    const std::string text = "DEATHS 12\nPIT 3";
    const engine::Size size = picture->textSize(text);
    ASSERT_GT(size.width, 0);
    ASSERT_GT(size.height, 0);
    const Rgba yellow{255, 255, 0, 255};
    const int x0 = 40, y0 = 30;
    picture->drawText(x0, y0, text, {yellow.r, yellow.g, yellow.b, yellow.a});
    int changedInside = 0, changedOutside = 0, inColour = 0;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 600; ++x) {
            const std::size_t i = (static_cast<std::size_t>(y) * picture->width() + x) * 4;
            const bool changed =
                !std::equal(before.begin() + i, before.begin() + i + 4, picture->rgba().begin() + i);
            const bool inside = x >= x0 && y >= y0 && x < x0 + size.width && y < y0 + size.height;
            (inside ? changedInside : changedOutside) += changed;
            inColour += inside && at(*picture, x, y) == yellow;
        }
    }
    EXPECT_GT(changedInside, 100);
    EXPECT_EQ(changedOutside, 0);
    EXPECT_GT(inColour, 50);
}

// After a run of the runner in the same process, and again and again, the picture is the same, and
// the process's file lookup and settings store are left as they were.
TEST(StagePicture, DrawsAfterARunnerRunAndAgainLeavingTheProcessAsItFoundIt) {
    const FirstFrame frame = runnerFirstFrame("1-1");
    HeadlessOptions run;
    run.stage = "1-2";
    run.frames = 30;
    run.assetsDir = kPack;
    ASSERT_EQ(runHeadless(run), 0);

    TempDir saves("zq-picture-saves");
    std::string error;
    ASSERT_TRUE(hostsetup::prepare(kPack, saves.text(), "", "", error)) << error;
    engine::Settings::getInstance().setStringForKey("kept", "yes");
    const std::string settingsPath = engine::Settings::getInstance().getPath();

    std::unique_ptr<StagePicture> first = StagePicture::draw({"1-1", false, kPack}, error);
    ASSERT_TRUE(first) << error;
    expectScreenMatches(*first, frame);
    std::unique_ptr<StagePicture> second = StagePicture::draw({"1-1", false, kPack}, error);
    ASSERT_TRUE(second) << error;
    EXPECT_TRUE(first->rgba() == second->rgba());

    EXPECT_EQ(engine::FileUtils::getInstance().getAssetRoot(), kPack);
    EXPECT_EQ(engine::Settings::getInstance().getPath(), settingsPath);
    EXPECT_EQ(engine::Settings::getInstance().getStringForKey("kept"), "yes");
}

TEST(StagePicture, GivesNoPictureAndSaysWhyForAMissingPackAnUnknownStageOrAMapItCannotDraw) {
    PackWithMaps& pack = testPack();
    struct Case {
        std::string stage, assets, message;
    };
    for (const Case& c : {
             Case{"1-1", pack.path() + "/none", "content pack not found"},
             Case{"9-9", pack.path(), "unknown stage \"9-9\""},
             Case{"", pack.path(), "unknown stage \"\""},
             Case{"../map-2x/1-1", pack.path(), "unknown stage"},
             Case{"7-1", pack.path(),
                  "stage 7-1: the game refuses its map (" + pack.path() + "/map-2x/7-1.tmx: malformed XML"},
             Case{"7-2", pack.path(), "\"collision\""},
             Case{"7-4", pack.path(), "stage 7-4: a picture of 300000 x 1000 pixels is not drawn"},
         }) {
        std::string error;
        EXPECT_EQ(StagePicture::draw({c.stage, false, c.assets}, error), nullptr) << c.stage;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.stage << ": " << error;
    }
    // The pack's own stages still draw from the same pack afterwards.
    std::string error;
    EXPECT_TRUE(StagePicture::draw({"1-2", true, pack.path()}, error)) << error;
}

TEST(StagePicture, SavesAsPngAndSaysWhenItCannot) {
    std::string error;
    std::unique_ptr<StagePicture> picture = StagePicture::draw({"1-1", false, kPack}, error);
    ASSERT_TRUE(picture) << error;
    TempDir dir("zq-picture-png");
    const std::string file = dir.file("routes/1-1.png");
    ASSERT_TRUE(picture->savePng(file, error)) << error;
    SDL_Surface* loaded = IMG_Load(file.c_str());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->w, picture->width());
    EXPECT_EQ(loaded->h, picture->height());
    SDL_FreeSurface(loaded);
    EXPECT_FALSE(picture->savePng(dir.file("routes/1-1.png/inside.png"), error));
    EXPECT_NE(error.find("inside.png"), std::string::npos) << error;
}

} // namespace
