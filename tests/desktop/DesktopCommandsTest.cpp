// What the desktop does with the game's host commands, on the real content pack's font: a share
// lands in the save directory's share folder and a toast says where; the review box answers through
// the game's review callback; pages are named, never opened; nothing is printed without --verbose.
#include "desktop/DesktopCommands.h"

#include "HostSetup.h"
#include "NativeUtility.h"
#include "desktop/AdBanner.h"
#include "desktop/ReviewDialog.h"
#include "desktop/Toasts.h"
#include "desktop/Volume.h"

#include "GameManager.h"

#include "engine/Director.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Sets up the game afresh for each test with a save directory of its own. Members are built in the
// order they are declared, so the directory and the overlay must stand before the objects that
// take them; the temporary directory is also the last to be destroyed.
class DesktopCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(hostsetup::prepare(ZQ_PACK_DIR, save.text(), "", "", error)) << error;
        engine::Director::getInstance().setDesignResolutionSize(568, 320, engine::ResolutionPolicy::ShowAll);
    }

    testsupport::TempDir save{"zq-desktop-commands"};
    engine::RefPtr<engine::Node> overlay{engine::Node::create()};
    Toasts toasts{overlay};
    ReviewDialog review{overlay};
    AdBanner banner{overlay};
    DesktopCommands commands{save.text(), false, toasts, review, banner};
};

// Binary mode keeps the bytes as written, so the picture and the line ends can be compared
// exactly.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(DesktopCommandsTest, AShareWritesThePictureAndTheTextIntoTheShareFolderAndSaysWhere) {
    const fs::path picture = save.path() / NativeUtility::kScreenShotFile;
    std::ofstream(picture, std::ios::binary) << "\xFF\xD8\xFF picture";
    // The current area goes into the names of the shared files, which are expected to start with
    // "zandelquest-1-3-".
    GameManager::sharedManager()->nowArea->setString("1-3");
    testing::internal::CaptureStdout();
    // The payload is the picture's path, an @ and the text. The text here holds an @ as well,
    // which must survive: the saved file is expected to begin with "a@b".
    commands.handle(NativeUtility::kScreenShotCommand, picture.string() + "@a@b\n[iPhone/Android] x\n", 1000);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "quiet without --verbose";
    const fs::path folder = save.path() / DesktopCommands::kShareFolder;
    // An assertion that stops the test, since the loop below would throw if the folder had not
    // been made.
    ASSERT_EQ(toasts.text(), "Picture and text saved in " + folder.string());
    int pictures = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name.starts_with("zandelquest-1-3-")) << name;
        if (entry.path().extension() == ".jpg") {
            ++pictures;
            EXPECT_EQ(readFile(entry.path()), "\xFF\xD8\xFF picture");
        } else {
            EXPECT_EQ(readFile(entry.path()), "a@b\n[iPhone/Android] x\n");
        }
    }
    EXPECT_EQ(pictures, 1);
    // The toast was shown at time 1000, so it must be gone once its full display time has passed.
    toasts.tick(1000 + Toasts::kShowMillis);
    EXPECT_EQ(toasts.text(), "");

    // This picture was never written, so the share must fail with a message and not pass silently.
    commands.handle(NativeUtility::kScreenShotCommand, (save.path() / "gone.jpg").string() + "@text", 2000);
    EXPECT_TRUE(toasts.text().starts_with("Could not share: the picture ")) << toasts.text();
}

TEST_F(DesktopCommandsTest, TheReviewBoxAnswersThroughTheGamesCallbackAndPagesAreOnlyNamed) {
    GameManager* gm = GameManager::sharedManager();
    struct Case {
        int steps;
        bool cancel;
        int status; // what the game keeps: 1000 never again, 999 not in this run
    };
    // Choices 0 and 2 both end the asking for good, and choice 1 puts it off. Cancelling gives 999
    // even on choice 0, which would give 1000 if confirmed.
    for (Case c : {Case{0, false, 1000}, Case{1, false, 999}, Case{2, false, 1000}, Case{0, true, 999}}) {
        // Reset so that the status checked below comes from this case and not from the one before.
        gm->reviewStatus = 0;
        commands.handle(NativeUtility::kReviewCommand, "", 0);
        ASSERT_TRUE(review.isOpen());
        review.choose(c.steps);
        c.cancel ? review.cancel() : review.confirm();
        EXPECT_FALSE(review.isOpen());
        EXPECT_EQ(gm->reviewStatus, c.status) << c.steps << (c.cancel ? " cancelled" : "");
    }
    commands.handle(NativeUtility::kJumpUrlCommand, "https://example.invalid/privacy", 0);
    EXPECT_EQ(toasts.text(), "Web page (not opened here): https://example.invalid/privacy");
    // A bare path needs a site to complete it, and none is set here, so the toast names the
    // missing option.
    commands.handle(NativeUtility::kJumpUrlCommand, "/privacy", 0);
    EXPECT_EQ(toasts.text(), "Web page /privacy: no web site is set (--site-url)");
    commands.handle(NativeUtility::kShowMissIntersCommand, "", 0);
    EXPECT_TRUE(banner.isShown());
    commands.handle(NativeUtility::kAdInVisibleCommand, "", 0);
    EXPECT_FALSE(banner.isShown());
}

// The volume keeps its choice in the same settings store.
using VolumeTest = DesktopCommandsTest;

// Uses a second Volume object as the next start: it sees just what the first one stored, without
// an explicit save call in between.
TEST_F(VolumeTest, StepsWithinItsRangeAndIsKeptForTheNextStart) {
    Volume v;
    v.load();
    EXPECT_EQ(v.describe(), "Volume 10/10") << "a new player hears everything";
    v.change(1);
    EXPECT_EQ(v.level(), Volume::kSteps);
    // Three steps down from 10 leave 7, and muting keeps that level. The next start is therefore
    // muted, and one step down from there unmutes and gives 6.
    for (int i = 0; i < 3; ++i)
        v.change(-1);
    v.toggleMute();
    Volume next;
    next.load();
    EXPECT_EQ(next.describe(), "Sound muted");
    next.change(-1); // a step unmutes
    EXPECT_EQ(next.describe(), "Volume 6/10");
    // Twenty steps are more than the 6 that remain, so this shows that the level stops at 0.
    for (int i = 0; i < 20; ++i)
        next.change(-1);
    EXPECT_EQ(next.level(), 0);
}

} // namespace
