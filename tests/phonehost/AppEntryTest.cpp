// The renderer-initialisation entry point in this process, on the real content pack: a first call
// starts the game once; a later call, after a lost graphics context, rebuilds the graphics and puts
// the director's graphics settings back while the game goes on. And zq_configure's refusals.

#include "AppEntry.h"

#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/NotificationCenter.h"
#include "engine/Ref.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

class ForegroundListener : public engine::Ref {
public:
    void heard(engine::Ref*) { ++count; }
    int count = 0;
};

std::vector<std::string> logLines;
void keepLine(const char* line, void*) { logLines.emplace_back(line); }

std::string sceneOf(const std::string& state) {
    const std::string key = "\"scene\":\"";
    std::size_t at = state.find(key);
    return at == std::string::npos
               ? ""
               : state.substr(at + key.size(), state.find('"', at + key.size()) - at - key.size());
}

std::vector<unsigned char> drawn(int expectWidth, int expectHeight) {
    int w = 0, h = 0, pitch = 0;
    const unsigned char* pixels = zq_draw(&w, &h, &pitch);
    EXPECT_TRUE(pixels);
    EXPECT_EQ(w, expectWidth);
    EXPECT_EQ(h, expectHeight);
    if (!pixels) return {};
    return std::vector<unsigned char>(pixels, pixels + static_cast<std::size_t>(pitch) * h);
}

TEST(AppEntry, RendererInitStartsTheGameOnceAndRebuildsGraphicsOnALostContext) {
    testsupport::TempDir save("zq-appentry");
    ASSERT_EQ(zq_configure(ZQ_PACK_DIR, save.text().c_str(), nullptr, nullptr), 1);
    engine::Director& d = engine::Director::getInstance();

    // A surface without pixels starts nothing; the real one starts the splash.
    zq_renderer_init(0, 0);
    EXPECT_FALSE(d.getView());
    EXPECT_FALSE(zq_draw(nullptr, nullptr, nullptr));
    zq_renderer_init(1920, 1080);
    EXPECT_EQ(sceneOf(zq_state_json()), "SplashSceneLayer");
    for (int i = 0; i < 200 && sceneOf(zq_state_json()) != "TitleSceneLayer"; ++i)
        zq_step();
    ASSERT_EQ(sceneOf(zq_state_json()), "TitleSceneLayer");
    engine::Application* application = engine::Application::getInstance();
    engine::Scene* title = d.getRunningScene();
    const uint64_t frame = d.getFrameCount();
    const std::vector<unsigned char> before = drawn(1920, 1080);

    // Whatever became of the graphics settings meanwhile, the new context gets the game's own.
    d.setDepthTest(false);
    d.setClearColor({255, 0, 0, 255});
    d.setDisplayStats(true);
    ForegroundListener listener;
    engine::NotificationCenter::getInstance().addObserver(
        &listener, ENGINE_CALLFUNCO(ForegroundListener::heard), "event_come_to_foreground");
    zq_renderer_init(1920, 1080);
    EXPECT_TRUE(d.isDepthTest());
    EXPECT_EQ(d.getClearColor(), (engine::Color4B{0, 0, 0, 255}));
    EXPECT_FALSE(d.isDisplayStats());
    EXPECT_EQ(listener.count, 1);
    // The same game on the same screen and frame, drawn the same from its textures made again.
    EXPECT_EQ(engine::Application::getInstance(), application);
    EXPECT_EQ(d.getRunningScene(), title);
    EXPECT_EQ(d.getFrameCount(), frame);
    EXPECT_TRUE(drawn(1920, 1080) == before) << "the title looks different on the new context";

    // A context re-created for a surface of another size draws at that size.
    zq_renderer_init(1280, 720);
    drawn(1280, 720);
    EXPECT_EQ(listener.count, 2);
    engine::NotificationCenter::getInstance().removeAllObservers(&listener);
}

TEST(AppEntry, ConfigureRefusesDirectoriesItCannotUse) {
    testsupport::TempDir dir("zq-configure");
    const std::string file = dir.file("a-file");
    std::ofstream(file) << "not a directory";
    const std::string missingPack = dir.file("no-pack");
    struct Case {
        const char* name;
        const char* assets;
        std::string writable;
        const char* logged;
    };
    const Case cases[] = {
        {"no content pack named", nullptr, dir.text(), "zq_configure: the content pack and the writable"},
        {"no writable directory named", ZQ_PACK_DIR, "", "zq_configure: the content pack and the writable"},
        {"a content pack that is not there", missingPack.c_str(), dir.text(), "content pack not found"},
        {"a writable directory under a file", ZQ_PACK_DIR, file + "/save", "cannot use the save directory"},
    };
    zq_set_log_sink(keepLine, nullptr);
    for (const Case& c : cases) {
        logLines.clear();
        EXPECT_EQ(zq_configure(c.assets, c.writable.empty() ? nullptr : c.writable.c_str(), nullptr, nullptr),
                  0)
            << c.name;
        ASSERT_EQ(logLines.size(), 1u) << c.name;
        EXPECT_NE(logLines[0].find(c.logged), std::string::npos) << c.name << ": " << logLines[0];
    }
    zq_set_log_sink(nullptr, nullptr);
}

} // namespace
