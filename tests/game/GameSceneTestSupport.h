#pragma once

// Stages for the tests of stage play: small maps written as text rows ('#' a solid tile, row 0 at
// the top, 20 rows, fewer rows are the bottom ones), saved as TMX files and played through the real
// map loader, stage scene, scheduler and touch dispatcher, frame by frame.

#include "GameTestSupport.h"

#include "ControlLayer.h"
#include "EnemyData/Enemy.h"
#include "EnemyData/GetEnemy.h"
#include "GameSceneLayer.h"
#include "SceneFactory.h"
#include "Zandel.h"

#include "engine/AudioEngine.h"
#include "engine/Log.h"
#include "engine/MessageBox.h"
#include "engine/Transition.h"

#include <SDL_image.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace stagetest {

// The hero's picture: 20 x 25 points.
inline constexpr int kHeroPixelWidth = 40;
inline constexpr int kHeroPixelHeight = 50;
inline constexpr float kHeroHalfHeight = 12.5f;
inline constexpr int kMapRows = 20;
inline constexpr float kCell = 25;
// The y of the hero standing on a floor in the bottom row.
inline constexpr float kOnBottomFloor = 25 + kHeroHalfHeight;

using Properties = std::vector<std::pair<std::string, std::string>>;

// One map object, in map points: (x, y) is its lower-left corner, y up from the map's bottom.
inline std::string mapObject(const std::string& name, float x, float y, float w, float h,
                             const Properties& properties = {}) {
    const float mapHeightPixels = kMapRows * 50;
    std::ostringstream out;
    out << "<object name=\"" << name << "\" x=\"" << x * 2 << "\" y=\"" << mapHeightPixels - 2 * (y + h)
        << "\" width=\"" << w * 2 << "\" height=\"" << h * 2 << "\">";
    if (!properties.empty()) {
        out << "<properties>";
        for (const auto& [key, value] : properties)
            out << "<property name=\"" << key << "\" value=\"" << value << "\"/>";
        out << "</properties>";
    }
    out << "</object>";
    return out.str();
}

// The one tile picture "t.png" that the maps of these tests name, written into `dir`.
inline void writeTilePicture(const std::string& dir) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 50, 50, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(s, nullptr);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 90, 60, 30, 255));
    ASSERT_EQ(IMG_SavePNG(s, (dir + "/t.png").c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
}

inline std::string startAt(float x, float y) { return mapObject("hero", x, y, 0, 0, {{"start", "1"}}); }
// A stage object of the "enemy" group at map point (x, y).
inline std::string enemyAt(const std::string& name, float x, float y, const Properties& flags = {}) {
    return mapObject(name, x, y, 0, 0, flags);
}

struct StageMap {
    std::vector<std::string> rows; // the bottom rows of the map; shorter rows end in empty cells
    int columns = 0;               // 0: the longest row
    Properties properties;         // over the defaults of defaultProperties()
    std::vector<std::string> events;
    std::vector<std::string> enemies;
    bool collisionLayer = true;

    static Properties defaultProperties() {
        return {{"BGFILE1", "NONE"}, {"BGFILE2", "NONE"}, {"BGFILE2C", "SKYBLUE"},
                {"BGFILE3", "NONE"}, {"SPLAYER", "NONE"}, {"BGM", "bgm1.mp3"}};
    }

    int width() const {
        std::size_t w = static_cast<std::size_t>(columns);
        for (const std::string& r : rows)
            w = std::max(w, r.size());
        return static_cast<int>(w);
    }

    std::string toTmx() const {
        const int w = width();
        std::map<std::string, std::string> props;
        for (const auto& [k, v] : defaultProperties())
            props[k] = v;
        for (const auto& [k, v] : properties)
            props[k] = v;
        std::ostringstream out;
        out << "<?xml version=\"1.0\"?><map version=\"1.0\" orientation=\"orthogonal\" width=\"" << w
            << "\" height=\"" << kMapRows << "\" tilewidth=\"50\" tileheight=\"50\"><properties>";
        for (const auto& [k, v] : props)
            out << "<property name=\"" << k << "\" value=\"" << v << "\"/>";
        out << "</properties><tileset firstgid=\"1\" name=\"t\" tilewidth=\"50\" tileheight=\"50\">"
               "<image source=\"t.png\" width=\"50\" height=\"50\"/></tileset>";
        if (collisionLayer) {
            out << "<layer name=\"collision\" width=\"" << w << "\" height=\"" << kMapRows
                << "\"><data encoding=\"csv\">\n";
            const int firstRow = kMapRows - static_cast<int>(rows.size());
            for (int r = 0; r < kMapRows; ++r) {
                for (int c = 0; c < w; ++c) {
                    const int i = r - firstRow;
                    const bool solid = i >= 0 && c < static_cast<int>(rows[i].size()) && rows[i][c] == '#';
                    out << (solid ? 1 : 0) << (r == kMapRows - 1 && c == w - 1 ? "" : ",");
                }
                out << "\n";
            }
            out << "</data></layer>";
        }
        out << "<objectgroup name=\"event\">";
        for (const std::string& e : events)
            out << e;
        out << "</objectgroup><objectgroup name=\"enemy\">";
        for (const std::string& e : enemies)
            out << e;
        out << "</objectgroup></map>";
        return out.str();
    }
};

// A stage object for the tests, built by the test factory from its name:
//   "block"  25 x 25, never moves, never touches the hero: a solid box when marked "collision";
//   "walker" 20 x 20, the base behaviour of every stage object.
class TestObject : public Enemy {
public:
    ENGINE_CREATE_FUNC(TestObject)
    bool still = false;
    // Names of the objects in the order their loops ran; cleared by the fixture.
    static std::vector<std::string>& loopLog() {
        static std::vector<std::string> log;
        return log;
    }
    std::string label;

    void setUp(const std::string& name, const engine::Vec2& point, const std::string& param) {
        still = name == "block";
        label = param.empty() ? name : param;
        setDisplayFrame(gametest::cachedFrame(still ? "block.png" : "walker.png"));
        mapPos = startPos = point;
        startActive();
    }
    void loop() override {
        loopLog().push_back(label);
        Enemy::loop();
    }
    void action() override {
        if (!still) Enemy::action();
    }
    bool checkContact() override { return !still && Enemy::checkContact(); }
};

inline Enemy* makeTestObject(const std::string& name, const engine::Vec2& point, const std::string& param) {
    if (name != "block" && name != "walker") return nullptr;
    TestObject* object = TestObject::create();
    if (object) object->setUp(name, point, param);
    return object;
}

// Pad button centres for the test pictures (L and R 75 points wide, pause 30).
inline constexpr engine::Vec2 kLeftButton{37.5f, 37.5f};
inline constexpr engine::Vec2 kRightButton{112.5f, 37.5f};
inline constexpr engine::Vec2 kJumpButton{568 - 37.5f, 37.5f};
inline constexpr engine::Vec2 kPauseButton{568 - 18, 320 - 18};

template <SceneFactory::Screen S>
engine::Scene* placeholderOf() {
    return SceneFactory::placeholder(S);
}

// Every screen but the stage, as its stand-in: the stage tests see where a stage leads without
// depending on the pictures and fonts of the real screens.
inline void useStandInScreens(bool on) {
    using S = SceneFactory::Screen;
    SceneFactory::setBuilderForTests(S::Splash, on ? &placeholderOf<S::Splash> : nullptr);
    SceneFactory::setBuilderForTests(S::Title, on ? &placeholderOf<S::Title> : nullptr);
    SceneFactory::setBuilderForTests(S::StageSelect, on ? &placeholderOf<S::StageSelect> : nullptr);
    SceneFactory::setBuilderForTests(S::AreaStart, on ? &placeholderOf<S::AreaStart> : nullptr);
    SceneFactory::setBuilderForTests(S::Miss, on ? &placeholderOf<S::Miss> : nullptr);
    SceneFactory::setBuilderForTests(S::Warp, on ? &placeholderOf<S::Warp> : nullptr);
    SceneFactory::setBuilderForTests(S::Clear, on ? &placeholderOf<S::Clear> : nullptr);
}

class StageTest : public gametest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        useStandInScreens(true);
        ASSERT_FALSE(assets_.path().empty());
        engine::FileUtils::getInstance().setAssetRoot(assets_.path());
        writeTilePicture();
        gametest::addSolidFrame("zd.png", kHeroPixelWidth, kHeroPixelHeight);
        gametest::addSolidFrame("zandel.png", kHeroPixelWidth, kHeroPixelHeight);
        gametest::addSolidFrame("zd_death.png", kHeroPixelWidth, kHeroPixelHeight);
        gametest::addSolidFrame("zd_death2.png", kHeroPixelWidth, kHeroPixelHeight);
        gametest::addSolidFrame("block.png", 50, 50);
        gametest::addSolidFrame("walker.png", 40, 40);
        gametest::addSolidFrame("bannerA.png", 200, 100);
        gametest::addSolidFrame("bannerB.png", 200, 100);
        for (const char* name : {"tet_btn_l.png", "tet_btn_l_on.png", "tet_btn_r.png", "tet_btn_r_on.png",
                                 "tet_btn_a.png", "tet_btn_a_on.png"})
            gametest::addSolidFrame(name, 150, 150);
        gametest::addSolidFrame("pause.png", 60, 60);
        engine::AudioEngine::getInstance().setHeadless(true);
        engine::AudioEngine::getInstance().stopBackgroundMusic();
        engine::AudioEngine::getInstance().clearLog();
        GetEnemy::setMakerForTests(&makeTestObject);
        TestObject::loopLog().clear();
        engine::setMessageBoxHandler([this](const std::string& message, const std::string& title) {
            commands.push_back({title, message});
        });
        engine::setLogSink([this](const std::string& line) { logLines.push_back(line); });
    }

    void TearDown() override {
        GameTest::TearDown();
        useStandInScreens(false);
        GetEnemy::setMakerForTests({});
        engine::setMessageBoxHandler({});
        engine::setLogSink({});
        engine::FileUtils::getInstance().setAssetRoot(".");
    }

    void writeTilePicture() { stagetest::writeTilePicture(assets_.path()); }

    // The test's asset root (a full path).
    const std::string& assetsDir() const { return assets_.path(); }
    void writeFile(const std::string& name, const std::string& text) {
        std::ofstream(assets_.path() + "/" + name) << text;
    }
    void writeStage(const std::string& stage, const StageMap& map) { writeFile(stage + ".tmx", map.toTmx()); }

    // Makes `stage` the current stage (its area is the number before the dash) and runs a new stage
    // scene at once; the scene is entered in frame 0 and its loop first runs in frame 1.
    GameSceneLayer* play(const std::string& stage, const StageMap& map) {
        writeStage(stage, map);
        return play(stage);
    }
    GameSceneLayer* play(const std::string& stage) {
        GameManager* gm = GameManager::sharedManager();
        gm->nowArea->setString(stage);
        gm->nowStage = std::atoi(stage.c_str());
        engine::Director::getInstance().runWithScene(GameSceneLayer::scene());
        return layer();
    }

    // The stage scene on the screen (the incoming scene's during a transition), or null.
    static GameSceneLayer* layer() { return layerOf<GameSceneLayer>(); }
    template <class T>
    static T* layerOf() {
        engine::Scene* scene = engine::Director::getInstance().getActiveScene();
        if (!scene || scene->getChildren().empty()) return nullptr;
        return dynamic_cast<T*>(scene->getChildren().front().get());
    }
    static Zandel* hero() {
        GameSceneLayer* l = layer();
        return l ? l->hero.get() : nullptr;
    }
    // The transition on the screen, or null.
    static engine::TransitionScene* transition() {
        return dynamic_cast<engine::TransitionScene*>(engine::Director::getInstance().getRunningScene());
    }

    // Pad buttons through real touches, one finger per button.
    static int fingerFor(const engine::Vec2& button) { return static_cast<int>(button.x * 10 + button.y); }
    static void press(const engine::Vec2& button) { touchDown(fingerFor(button), button.x, button.y); }
    static void release(const engine::Vec2& button) { touchUp(fingerFor(button), button.x, button.y); }

    // Steps until `done` holds, at most `limit` frames; the number of frames stepped.
    static int stepUntil(const std::function<bool()>& done, int limit = 600) {
        int n = 0;
        while (!done() && n < limit) {
            step();
            ++n;
        }
        return n;
    }

    static int countEffect(const std::string& name) {
        int n = 0;
        for (const engine::AudioEvent& e : engine::AudioEngine::getInstance().getLog())
            if (e.kind == engine::AudioEventKind::Effect && e.name == name) ++n;
        return n;
    }
    bool logged(const std::string& part) const {
        return std::any_of(logLines.begin(), logLines.end(),
                           [&](const std::string& l) { return l.find(part) != std::string::npos; });
    }

    struct Command {
        std::string title, message;
    };
    std::vector<Command> commands;
    std::vector<std::string> logLines;

private:
    gametest::TempDir assets_;
};

// A floor along the bottom row, `columns` wide.
inline std::string floorRow(int columns) { return std::string(static_cast<std::size_t>(columns), '#'); }

} // namespace stagetest
