// The host channel: each operation sends one command with its exact title and message, the
// app-install question gets its answer before the command returns, and the banner switch hides the
// banner when its scene starts to leave.

#include "NativeUtility.h"
#include "AdSwitchLayer.h"
#include "GameTestSupport.h"
#include "NativeUtilitySub.h"

#include "engine/Log.h"
#include "engine/MessageBox.h"
#include "engine/Transition.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

struct Command {
    std::string title;
    std::string message;
    bool operator==(const Command&) const = default;
};
void PrintTo(const Command& c, std::ostream* os) { *os << "{" << c.title << ": " << c.message << "}"; }

class NativeUtilityTest : public gametest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        engine::setMessageBoxHandler([this](const std::string& message, const std::string& title) {
            commands.push_back({title, message});
            if (answer) answer(title, message);
        });
        engine::setLogSink([this](const std::string& line) { logs.push_back(line); });
    }
    void TearDown() override {
        engine::setMessageBoxHandler({});
        engine::setLogSink({});
        GameTest::TearDown();
    }

    std::vector<Command> commands;
    std::vector<std::string> logs;
    // What the host does with a command while it is being sent.
    std::function<void(const std::string& title, const std::string& message)> answer;
};

TEST_F(NativeUtilityTest, EachOperationSendsOneCommandWithItsTitleAndMessage) {
    const std::string shot = writableDir() + "/screenshot.jpg";
    struct Case {
        const char* name;
        std::function<void()> send;
        Command expected;
    };
    const Case cases[] = {
        {"share", [] { NativeUtility::tweetWithScreenShot("abc"); }, {"screenShot", shot + "@abc"}},
        // The share text is passed as it is, line breaks and '@' included.
        {"share, two lines",
         [] { NativeUtility::tweetWithScreenShot("1-3\n[x] mail@site\n"); },
         {"screenShot", shot + "@1-3\n[x] mail@site\n"}},
        {"open address",
         [] { NativeUtility::jumpURL("https://maker.example/privacy"); },
         {"jumpUrl", "https://maker.example/privacy"}},
        {"hide banner", [] { NativeUtility::adInVisible(); }, {"MyAdInVisible", ""}},
        {"miss interstitial", [] { NativeUtility::showIntersMiss(); }, {"showMissInters", ""}},
    };
    for (const Case& c : cases) {
        commands.clear();
        c.send();
        EXPECT_EQ(commands, std::vector<Command>{c.expected}) << c.name;
    }
}

TEST_F(NativeUtilityTest, InstallCheckTakesTheAnswerGivenWhileTheCommandIsSent) {
    struct Case {
        const char* name;
        std::optional<int> hostAnswer; // none: the host does not call back
        bool installed;
        bool answered;
    };
    const Case cases[] = {
        {"installed", 1, true, true},
        {"not installed", 0, false, true},
        // A broken host: the app counts as installed so that it is not offered on a guess.
        {"no answer", std::nullopt, true, false},
        {"answer out of range", 7, true, false},
    };
    for (const Case& c : cases) {
        commands.clear();
        logs.clear();
        // A stale answer from an earlier check must not be taken for this one.
        GameManager::sharedManager()->installParam = c.hostAnswer.value_or(0) ^ 1;
        answer = [&](const std::string& title, const std::string&) {
            if (title == "checkApp" && c.hostAnswer)
                GameManager::sharedManager()->returnInstallParam(*c.hostAnswer);
        };
        bool answered = !c.answered;
        EXPECT_EQ(NativeUtilitySub::checkInstalled("com.maker.other", &answered), c.installed) << c.name;
        EXPECT_EQ(answered, c.answered) << c.name;
        EXPECT_EQ(commands, (std::vector<Command>{{"checkApp", "com.maker.other"}})) << c.name;
        const bool asserted =
            std::find(logs.begin(), logs.end(), "Assert failed: abababababababa") != logs.end();
        EXPECT_EQ(asserted, !c.answered) << c.name;
    }
}

TEST_F(NativeUtilityTest, BannerIsHiddenWhenItsSceneStartsToLeaveNotBefore) {
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(AdSwitchLayer::create());
    engine::Director& d = engine::Director::getInstance();
    d.runWithScene(scene);
    step(3);
    EXPECT_TRUE(commands.empty());

    d.replaceScene(engine::TransitionFade::create(1.0f, engine::Scene::create()));
    step();
    EXPECT_EQ(commands, (std::vector<Command>{{"MyAdInVisible", ""}}));
    step(70); // the fade ends; the banner is not asked for again
    EXPECT_EQ(commands.size(), 1u);
}

} // namespace
