#pragma once

// Set-up for the tests of the menu screens and the scene flow: an asset directory of the test's
// own holding small fonts, picture files and maps written by the test, every menu picture as an
// in-memory sprite frame, silent audio, and the host commands that the screens send.

#include "GameTestSupport.h"

#include "engine/AudioEngine.h"
#include "engine/MessageBox.h"
#include "engine/Transition.h"

#include <SDL_image.h>

#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace menutest {

// A host command as the screens send it.
struct Command {
    std::string title;
    std::string message;
    bool operator==(const Command&) const = default;
};
inline void PrintTo(const Command& c, std::ostream* os) { *os << "{" << c.title << ": " << c.message << "}"; }

// Sizes in picture pixels (points are half of them).
struct Picture {
    const char* name;
    int width, height;
};
inline constexpr Picture kFrames[] = {
    // title
    {"title.png", 300, 100},
    {"gamestart.png", 160, 60},
    {"zandellabo.png", 160, 60},
    {"bg_far.png", 600, 640},
    {"bg_mid.png", 500, 640},
    {"bg_near.png", 400, 640},
    // stage select, miss screen, stage
    {"zd.png", 40, 50},
    {"zd_sel.png", 40, 50},
    {"kantan.png", 80, 30},
    {"easyBtn1.png", 80, 40},
    {"easyBtn2.png", 80, 40},
    {"easyBtn3.png", 80, 40},
    {"easyBtn4.png", 80, 40},
    {"titlelogo_res.png", 200, 200},
    {"ex_retryBtn.png", 100, 100},
    {"ex_giveBtn.png", 100, 100},
    {"ex_shareBtn.png", 100, 100},
    // the pad
    {"tet_btn_l.png", 150, 150},
    {"tet_btn_l_on.png", 150, 150},
    {"tet_btn_r.png", 150, 150},
    {"tet_btn_r_on.png", 150, 150},
    {"tet_btn_a.png", 150, 150},
    {"tet_btn_a_on.png", 150, 150},
    {"pause.png", 60, 60},
    {"totitle.png", 60, 60},
};
// Pictures the screens load as files.
inline constexpr Picture kFiles[] = {
    {"priBtn.png", 60, 60}, {"splash.png", 100, 100}, {"splash-4.png", 200, 100},
    {"tiles.png", 50, 50},  {"font.png", 8, 8},
};

// Pad button centres (150-pixel buttons: L and R side by side at the bottom left, A at the
// bottom right; the to-title S button in the top-left corner).
inline constexpr engine::Vec2 kPadL{37.5f, 37.5f};
inline constexpr engine::Vec2 kPadR{112.5f, 37.5f};
inline constexpr engine::Vec2 kPadA{530.5f, 37.5f};
inline constexpr engine::Vec2 kPadS{22.5f, 297.5f};

inline bool writeText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

inline bool writePng(const std::string& path, int width, int height) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return false;
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 90, 160, 90, 255));
    const bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    return ok;
}

// A map of 50-pixel (25-point) cells with empty tile layers, the given properties and, when
// `withGroups`, the stage's "event" group (a start object) and an empty "enemy" group.
inline std::string tmxText(int widthTiles, int heightTiles,
                           const std::map<std::string, std::string>& properties,
                           const std::vector<std::string>& layers, bool withGroups) {
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.10\" orientation=\"orthogonal\" "
        "renderorder=\"right-down\" width=\"" +
        std::to_string(widthTiles) + "\" height=\"" + std::to_string(heightTiles) +
        "\" tilewidth=\"50\" tileheight=\"50\">\n";
    if (!properties.empty()) {
        xml += " <properties>\n";
        for (const auto& [name, value] : properties)
            xml += "  <property name=\"" + name + "\" value=\"" + value + "\"/>\n";
        xml += " </properties>\n";
    }
    xml += " <tileset firstgid=\"1\" name=\"t\" tilewidth=\"50\" tileheight=\"50\" tilecount=\"1\" "
           "columns=\"1\">\n"
           "  <image source=\"tiles.png\" width=\"50\" height=\"50\"/>\n </tileset>\n";
    for (const std::string& name : layers) {
        xml += " <layer name=\"" + name + "\" width=\"" + std::to_string(widthTiles) + "\" height=\"" +
               std::to_string(heightTiles) + "\">\n  <data encoding=\"csv\">\n";
        for (int i = 0; i < widthTiles * heightTiles; ++i)
            xml += i + 1 < widthTiles * heightTiles ? "0," : "0";
        xml += "\n  </data>\n </layer>\n";
    }
    if (withGroups) {
        xml += " <objectgroup name=\"event\">\n  <object id=\"1\" x=\"200\" y=\"500\">\n"
               "   <properties><property name=\"start\" value=\"1\"/></properties>\n  </object>\n"
               " </objectgroup>\n <objectgroup name=\"enemy\"/>\n";
    }
    return xml + "</map>\n";
}

class MenuTest : public gametest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        engine::FileUtils& files = engine::FileUtils::getInstance();
        previousRoot_ = files.getAssetRoot();
        previousOrder_ = files.getSearchResolutionsOrder();
        files.setAssetRoot(writableDir());
        files.setSearchResolutionsOrder({});
        for (const Picture& p : kFiles)
            ASSERT_TRUE(writePng(asset(p.name), p.width, p.height)) << p.name;
        for (const char* font : {"score_mini.fnt", "ab60.fnt"}) {
            ASSERT_TRUE(writeText(asset(font), "info face=\"menu\" size=8\n"
                                               "common lineHeight=10 base=8 scaleW=8 scaleH=8 pages=1\n"
                                               "page id=0 file=\"font.png\"\nchars count=1\n"
                                               "char id=48 x=0 y=0 width=4 height=4 xoffset=0 yoffset=0 "
                                               "xadvance=5 page=0 chnl=15\n"));
        }
        for (const Picture& p : kFrames)
            gametest::addSolidFrame(p.name, p.width, p.height);
        engine::AudioEngine::getInstance().setHeadless(true);
        engine::AudioEngine::getInstance().clearLog();
        engine::setMessageBoxHandler([this](const std::string& message, const std::string& title) {
            commands.push_back({title, message});
        });
        commands.clear();
    }

    void TearDown() override {
        engine::setMessageBoxHandler({});
        GameTest::TearDown();
        engine::FileUtils& files = engine::FileUtils::getInstance();
        files.setAssetRoot(previousRoot_);
        files.setSearchResolutionsOrder(previousOrder_);
    }

    std::string asset(const std::string& name) const { return writableDir() + "/" + name; }

    // A stage map as the title's demo and the stage scene read it.
    void writeStageMap(const std::string& stageName, int widthTiles, const std::string& near = "NONE",
                       const std::string& far = "NONE", const std::string& middle = "NONE") {
        ASSERT_TRUE(writeText(asset(stageName + ".tmx"), tmxText(widthTiles, 20,
                                                                 {{"BGFILE1", near},
                                                                  {"BGFILE2", far},
                                                                  {"BGFILE2C", "SKYBLUE"},
                                                                  {"BGFILE3", middle},
                                                                  {"SPLAYER", "NONE"},
                                                                  {"BGM", "bgm1.mp3"}},
                                                                 {"back", "collision", "Ecollision"}, true)));
    }

    // The world map of the stage select with its five roads.
    void writeWorldMap(int widthTiles = 48) {
        ASSERT_TRUE(writeText(asset("stagesel.tmx"),
                              tmxText(widthTiles, 13, {}, {"base", "0", "1", "2", "3", "4"}, false)));
    }

    // The screen's layer of the active scene (the incoming one during a transition).
    template <class T>
    static T* activeLayer() {
        engine::Scene* scene = engine::Director::getInstance().getActiveScene();
        if (!scene) return nullptr;
        for (const auto& child : scene->getChildren())
            if (auto* layer = dynamic_cast<T*>(child.get())) return layer;
        return nullptr;
    }

    static engine::TransitionScene* runningTransition() {
        return dynamic_cast<engine::TransitionScene*>(engine::Director::getInstance().getRunningScene());
    }

    // Steps until a transition is running; the number of steps taken, or -1 after `limit` steps.
    static int framesUntilTransition(int limit = 600) {
        for (int frames = 1; frames <= limit; ++frames) {
            step();
            if (runningTransition()) return frames;
        }
        return -1;
    }

    // Steps until no transition is running any more.
    static void finishTransition(int limit = 600) {
        for (int i = 0; i < limit && runningTransition(); ++i)
            step();
    }

    static void press(int id, engine::Vec2 p) { touchDown(id, p.x, p.y); }
    static void release(int id, engine::Vec2 p) { touchUp(id, p.x, p.y); }
    static void tap(int id, engine::Vec2 p) {
        press(id, p);
        release(id, p);
    }

    // The effects started in the last step.
    static std::vector<std::string> effectsThisFrame() {
        return engine::AudioEngine::getInstance().effectsStartedInFrame(
            engine::Director::getInstance().getFrameCount());
    }

    std::vector<Command> commands;

private:
    std::string previousRoot_;
    std::vector<std::string> previousOrder_;
};

} // namespace menutest
