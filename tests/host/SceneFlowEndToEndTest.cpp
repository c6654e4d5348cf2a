// Plays the game's scene flow from the splash with the real binary, headless, by touches at the
// buttons' places only, and checks the frame of every scene change against the game's timings.
#include "RunnerProcess.h"

#include "engine/Types.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using e2e::field;
using e2e::intField;

int frames(float seconds) { return engine::secondsToFrames(seconds); }

// The flow's timings, in frames. A delay runs in the screen that is leaving (for a screen that moves
// on by itself, from the end of the fade into it); the fade that follows it starts in the frame the
// dump first names the next screen. The fade into the miss screen, whose buttons come later, cannot
// be told by touches and is not listed.
const int kSplashShown = frames(1.0f);       // the splash, counted from the start
const int kSplashCrossFade = frames(0.5f);   // splash to title
const int kStartDelay = frames(0.01f);       // START to the fade out of the title
const int kTitleToSelectFade = frames(2.0f); // title to stage select
const int kEnterDelay = frames(0.5f);        // A on the stage select to its fade out
const int kEnterFade = frames(0.8f);         // stage select to area start
const int kAreaStartShown = frames(1.5f);    // the area start screen
const int kAreaStartFade = frames(1.0f);     // area start to stage
const int kDeathDelay = frames(0.5f);        // the frozen stage after a death
const int kMissButtonsShown = frames(2.0f);  // the miss screen's buttons, from its start
const int kRetryDelay = frames(0.7f);        // RETRY to the fade out of the miss screen
const int kRetryFade = frames(1.0f);         // miss screen to stage
const int kGiveUpDelay = frames(0.5f);       // GIVE UP to the fade out of the miss screen
const int kGiveUpFade = frames(2.0f);        // miss screen to stage select
const int kWarpFade = frames(0.8f);          // stage to warp
const int kWarpShown = frames(1.2f);         // the black warp screen
const int kWarpWipe = frames(1.0f);          // warp to the next stage
const int kClearFade = frames(2.0f);         // stage to clear
const int kClearShown = frames(2.2f);        // the black clear screen
constexpr int kWalkFrames = 50;              // one walk between two marks of the stage select
constexpr int kAutoWalkDelay = 90;           // the stage select's wait before walking on by itself

// Something that takes N frames from frame S (a fade that starts in S, the miss screen's buttons
// that show at the end of S + N) is over at the end of frame S + N. Touches are dispatched at the
// start of a frame, so the first one that counts lands in S + N + 1: the recorded inputs put one
// touch there and a lost one in S + N.
int firstTouchAfter(int start, int length) { return start < 1 ? -1 : start + length + 1; }

// The frame dump of a run, by frame number (frames count from 1); searches give -1 when nothing is
// found, and a search from -1 finds nothing, so one miss shows as failed checks, not a crash.
class Frames {
public:
    explicit Frames(const std::vector<std::string>& dump) : dump_(dump) {}

    const std::string& at(int frame) const {
        static const std::string none;
        return frame >= 1 && frame <= last() ? dump_[frame - 1] : none;
    }
    int last() const { return static_cast<int>(dump_.size()); }

    template <class P>
    int first(int from, P pred) const {
        if (from < 1) return -1;
        for (int frame = from; frame <= last(); ++frame)
            if (pred(at(frame))) return frame;
        return -1;
    }
    int scene(int from, const std::string& name) const {
        return first(from, [&](const std::string& r) { return field(r, "scene") == name; });
    }
    // The first frame from `from` in which the effect `name` starts.
    int sound(int from, const std::string& name) const {
        return first(from, [&](const std::string& r) {
            std::size_t open = r.find("\"sounds\":[");
            std::size_t close = open == std::string::npos ? open : r.find(']', open);
            return open != std::string::npos &&
                   r.substr(open, close - open).find('"' + name + '"') != std::string::npos;
        });
    }
    // The first frame from `from` in which the hero walks.
    int heroMoves(int from) const {
        return first(from, [](const std::string& r) { return std::atof(field(r, "moveX").c_str()) != 0; });
    }
    int heroStops(int from) const {
        return first(from, [](const std::string& r) {
            return field(r, "hero") != "null" && intField(r, "state") == 1;
        });
    }

private:
    const std::vector<std::string>& dump_;
};

e2e::Run playFromSplash(const std::string& input, int frameCount, const std::string& saveDir,
                        const std::string& extra = "") {
    return e2e::play("--frames " + std::to_string(frameCount) + " --save-dir " + saveDir + " --input " +
                         e2e::inputFile(input) + extra,
                     e2e::tempDir());
}

// Splash, title, stage select and area start into stage 1-1, as the recorded runs begin. Returns
// the frame in which stage 1-1 comes in.
int expectOpeningIntoStageOneOne(const Frames& f) {
    int title = f.scene(1, "TitleSceneLayer");
    EXPECT_EQ(title, kSplashShown);
    int start = f.sound(title, "startbtn.wav");
    EXPECT_EQ(start, firstTouchAfter(title, kSplashCrossFade))
        << "START is taken from the end of the cross-fade on";
    int select = f.scene(start, "SteselSceneLayer");
    EXPECT_EQ(select, start + kStartDelay);
    // R, taken at the first touch after the fade, walks to area 1; A, held, enters when he is there.
    int enter = f.sound(select + 1, "gostage.wav");
    EXPECT_EQ(enter, firstTouchAfter(select, kTitleToSelectFade) + kWalkFrames);
    int area = f.scene(enter, "AreaStartSceneLayer");
    EXPECT_EQ(area, enter + kEnterDelay);
    EXPECT_EQ(field(f.at(area), "nowArea"), "1-1");
    int stage = f.scene(area, "GameSceneLayer");
    EXPECT_EQ(stage, area + kEnterFade + kAreaStartShown);
    EXPECT_EQ(f.heroMoves(stage), firstTouchAfter(stage, kAreaStartFade))
        << "the pad is live from the end of the fade on";
    return stage;
}

TEST(SceneFlowEndToEnd, DeathRetryRetireAndGiveUpFollowTheSceneTimings) {
    e2e::Run run = playFromSplash("flow-death-retry-giveup.txt", 1246, e2e::tempDir());
    ASSERT_EQ(run.exitCode, 0) << run.log;
    Frames f(run.dump);
    int stage = expectOpeningIntoStageOneOne(f);

    int death = f.heroStops(stage);
    ASSERT_GT(death, stage) << "the hero never died";
    EXPECT_EQ(intField(f.at(death - 1), "deathCount"), 0);
    EXPECT_EQ(intField(f.at(death), "deathCount"), 1);
    int miss = f.scene(death, "resultSceneLayer");
    EXPECT_EQ(miss, death + kDeathDelay);

    // The buttons take no touch before they show.
    int retry = f.sound(miss + 1, "click.wav");
    EXPECT_EQ(retry, firstTouchAfter(miss, kMissButtonsShown));
    int again = f.scene(retry, "GameSceneLayer");
    EXPECT_EQ(again, retry + kRetryDelay);
    EXPECT_EQ(field(f.at(again), "nowArea"), "1-1");

    // The pause button, taken at the first touch after the fade, ends the stage in that frame.
    int retire = f.scene(again, "resultSceneLayer");
    EXPECT_EQ(retire, firstTouchAfter(again, kRetryFade));
    for (int frame = retire; frame >= 1 && frame <= f.last(); ++frame)
        ASSERT_EQ(intField(f.at(frame), "deathCount"), 1) << "a retire is not a death; frame " << frame;

    int giveUp = f.sound(retire + 1, "click.wav");
    EXPECT_EQ(giveUp, firstTouchAfter(retire, kMissButtonsShown));
    int select = f.scene(giveUp, "SteselSceneLayer");
    EXPECT_EQ(select, giveUp + kGiveUpDelay);
    EXPECT_EQ(field(f.at(select), "nowArea"), "stageSelect");
    // The hero still stands on area 1, so A enters at once.
    int enter = f.sound(select + 1, "gostage.wav");
    EXPECT_EQ(enter, firstTouchAfter(select, kGiveUpFade));
    int area = f.scene(enter, "AreaStartSceneLayer");
    EXPECT_EQ(area, enter + kEnterDelay);
    EXPECT_EQ(field(f.at(area), "nowArea"), "1-1");
}

TEST(SceneFlowEndToEnd, ClearOfAreaOneReturnsToTheStageSelectWhichWalksOnToAreaTwo) {
    e2e::Run run = playFromSplash("flow-clear-area1.txt", 8470, e2e::tempDir());
    ASSERT_EQ(run.exitCode, 0) << run.log;
    Frames f(run.dump);
    int stage = expectOpeningIntoStageOneOne(f);

    for (const char* next : {"1-2", "1-3", "1-4", "1-5", "1-6"}) {
        SCOPED_TRACE(next);
        int warp = f.scene(stage, "WarpSceneLayer");
        ASSERT_GT(warp, stage) << "the door was not reached";
        EXPECT_EQ(field(f.at(warp), "nowArea"), next);
        EXPECT_EQ(field(f.at(warp), "music"), "bgm1.mp3") << "the stage music plays on through a warp";
        stage = f.scene(warp, "GameSceneLayer");
        EXPECT_EQ(stage, warp + kWarpFade + kWarpShown);
        EXPECT_EQ(f.heroMoves(stage), firstTouchAfter(stage, kWarpWipe));
    }

    int clear = f.scene(stage, "ClearSceneLayer");
    ASSERT_GT(clear, stage) << "the flag was not reached";
    EXPECT_EQ(field(f.at(clear), "music"), "null");
    // The clear screen is black for its whole time once the fade into it has ended.
    int select = f.scene(clear, "SteselSceneLayer");
    EXPECT_EQ(select, clear + kClearFade + kClearShown);
    EXPECT_EQ(field(f.at(select), "music"), "stagesel.mp3");

    // The stage select's step first runs in the frame after it was made; the 90th step ends the wait
    // and already makes the walk's first move, and the walk's 50th step brings the hero onto area 2,
    // where A, held since the fade ended and ignored meanwhile, enters at once.
    int enter = f.sound(select + 1, "gostage.wav");
    EXPECT_EQ(enter, select + kAutoWalkDelay + kWalkFrames - 1);
    int area = f.scene(enter, "AreaStartSceneLayer");
    EXPECT_EQ(area, enter + kEnterDelay);
    EXPECT_EQ(field(f.at(area), "nowArea"), "2-1");
    for (int frame = 1; frame <= f.last(); ++frame)
        ASSERT_EQ(intField(f.at(frame), "deathCount"), 0) << "frame " << frame;
}

TEST(SceneFlowEndToEnd, StageLeftUnfinishedIsTakenUpAgainAtTheMissScreenOnTheNextStart) {
    // The death run is stopped on its first miss screen (it comes in at frame 712): the save holds
    // stage 1-1 and one death.
    std::string save = e2e::tempDir();
    e2e::Run left = playFromSplash("flow-death-retry-giveup.txt", 751, save);
    ASSERT_EQ(left.exitCode, 0) << left.log;
    ASSERT_EQ(field(Frames(left.dump).at(751), "scene"), "resultSceneLayer");

    e2e::Run run = playFromSplash("flow-resume.txt", 320, save);
    ASSERT_EQ(run.exitCode, 0) << run.log;
    Frames f(run.dump);
    EXPECT_EQ(field(f.at(1), "nowArea"), "1-1");
    EXPECT_EQ(intField(f.at(1), "deathCount"), 1);
    int title = f.scene(1, "TitleSceneLayer");
    EXPECT_EQ(title, kSplashShown);
    int start = f.sound(title, "startbtn.wav");
    EXPECT_EQ(start, firstTouchAfter(title, kSplashCrossFade));
    int miss = f.scene(start, "resultSceneLayer");
    EXPECT_EQ(miss, start + kStartDelay);
    // The fade into the miss screen ends before its buttons show, so they decide the first touch.
    int retry = f.sound(miss + 1, "click.wav");
    EXPECT_EQ(retry, firstTouchAfter(miss, kMissButtonsShown));
    int stage = f.scene(retry, "GameSceneLayer");
    EXPECT_EQ(stage, retry + kRetryDelay);
    EXPECT_EQ(field(f.at(stage), "nowArea"), "1-1");
}

// A screenshot, read back as RGBA pixels; y of design points is measured up from the bottom.
class Picture {
public:
    explicit Picture(const std::string& path) {
        if (SDL_Surface* loaded = IMG_Load(path.c_str())) {
            surface_ = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(loaded);
        }
    }
    ~Picture() {
        if (surface_) SDL_FreeSurface(surface_);
    }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    bool loaded() const { return surface_ != nullptr; }
    // The brightest colour channel in a box of `half` design points around (x, y).
    int brightestAround(float x, float y, float half) const {
        constexpr float kPixelsPerPoint = 2;
        int brightest = 0;
        int x0 = std::max(0, static_cast<int>((x - half) * kPixelsPerPoint));
        int x1 = std::min(surface_->w - 1, static_cast<int>((x + half) * kPixelsPerPoint));
        int y0 = std::max(0, static_cast<int>(surface_->h - (y + half) * kPixelsPerPoint));
        int y1 = std::min(surface_->h - 1, static_cast<int>(surface_->h - (y - half) * kPixelsPerPoint));
        for (int py = y0; py <= y1; ++py) {
            const auto* row = static_cast<const uint8_t*>(surface_->pixels) + py * surface_->pitch;
            for (int px = x0; px <= x1; ++px)
                for (int c = 0; c < 3; ++c)
                    brightest = std::max(brightest, static_cast<int>(row[px * 4 + c]));
        }
        return brightest;
    }

private:
    SDL_Surface* surface_ = nullptr;
};

TEST(SceneFlowEndToEnd, MissScreenShowsItsButtonsWhereTheyAreTouched) {
    // The death run's first miss screen shows its buttons in frame 835.
    std::string save = e2e::tempDir();
    std::string shot = save + "/miss.png";
    e2e::Run run = playFromSplash("flow-death-retry-giveup.txt", 841, save, " --screenshot-at 835:" + shot);
    ASSERT_EQ(run.exitCode, 0) << run.log;
    ASSERT_EQ(field(Frames(run.dump).at(835), "scene"), "resultSceneLayer");
    Picture picture(shot);
    ASSERT_TRUE(picture.loaded()) << shot;

    // The places the recorded inputs touch; each button is 76 x 44 points, its face far from black.
    struct Button {
        const char* name;
        float x, y;
    };
    const Button buttons[] = {{"RETRY", 511, 112}, {"GIVE UP", 426, 112}, {"SHARE", 341, 112}};
    constexpr int kDarkest = 64; // the brightest channel of the face is above this
    for (const Button& b : buttons)
        EXPECT_GT(picture.brightestAround(b.x, b.y, 8), kDarkest)
            << b.name << " takes touches at (" << b.x << ", " << b.y << ") but nothing shows there";
}

} // namespace
