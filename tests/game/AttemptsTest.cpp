// Attempts kept through the real stage loop: what each ending leaves in the store, the bound on
// what is kept, and the theatre that plays them after a clear.
#include "GameSceneTestSupport.h"

#include "Attempts/AttemptRecorder.h"
#include "Attempts/AttemptStore.h"
#include "Attempts/TheatreLayer.h"

using namespace stagetest;

namespace {

// The hero starts between the gap and the walker, so no input ends in contact, holding left ends
// in the gap, and jumping on the spot ends in the death area.
constexpr float kStartX = 400;
// Cells 8 and 9 of the floor are a gap with nothing in it: the hero falls out of the map there.
constexpr float kGapRight = 250;
constexpr float kWalkerX = 560;
// A death area of kind 3 just above the start, reached only by jumping.
constexpr int kAreaKind = 3;

// Each helper plays a whole attempt through the real loop and notes in `ended` where and when the
// hero stopped. The tests then compare that record, index by index, with what the store kept, so
// the order of the attempts matters.
struct AttemptsTest : StageTest {
    // Starts `stage` afresh at once, in place of whatever runs: one more attempt.
    void start(const StageMap& map) {
        writeStage("1-1", map);
        GameManager* gm = GameManager::sharedManager();
        gm->nowArea->setString("1-1");
        gm->nowStage = 1;
        // Replacing the scene at once means the new stage's hero can be fetched right after this
        // call, without a step in between.
        engine::Director::getInstance().replaceSceneAtOnce(GameSceneLayer::scene());
    }

    // Three ways to die and one way out: a walker comes from the right, the gap on the left, the
    // death area over the start; the clear lies beyond the gap.
    StageMap stageMap() const {
        StageMap map;
        std::string floor = floorRow(60);
        // Cells are 25 points wide, so cells 8 and 9 leave out x 200 to 250, which is where
        // kGapRight comes from.
        floor[8] = floor[9] = '.';
        map.rows = {floor};
        map.events = {startAt(kStartX, kOnBottomFloor),
                      mapObject("death", kStartX - 20, 110, 40, 20, {{"move", std::to_string(kAreaKind)}}),
                      mapObject("clear", 60, 25, 60, 100, {{"clear", "1"}})};
        map.enemies = {enemyAt("walker", kWalkerX, 35)};
        return map;
    }

    // Plays one attempt with `input` until the hero stops; the frames it took.
    void attempt(const std::function<void()>& input) { attempt(input, stageMap()); }
    void attempt(const std::function<void()>& input, const StageMap& map) {
        start(map);
        // Holds a reference to the hero, because its state and position are still read after the
        // attempt has ended and a clear may have begun to change the scene.
        engine::RefPtr<Zandel> h = hero();
        // Taken before `input` runs, since `input` may step frames itself and those belong to the
        // attempt too.
        const uint64_t entered = engine::Director::getInstance().getFrameCount();
        input();
        // The limit of 1200 frames applies only to the steps made here, not to those `input`
        // makes. An ending is added to `ended` only if the hero did stop.
        stepUntil([&] { return h->state == Zandel::kStopped; }, 1200);
        ASSERT_EQ(h->state, Zandel::kStopped);
        ended.push_back(
            {h->mapPos, static_cast<int>(engine::Director::getInstance().getFrameCount() - entered)});
    }
    void walkerKills() {
        attempt([] {});
    }
    void fallsInTheGap() {
        attempt([] { press(kLeftButton); });
    }
    void jumpsIntoTheArea() {
        attempt([] { press(kJumpButton); });
    }
    void clearsBeyondTheGap() {
        attempt([] {
            press(kLeftButton);
            // Jumps once the hero is less than 35 points from the gap's edge, that is below x 285.
            // The left button stays held, so the jump carries it over the gap towards the clear.
            stepUntil([] { return hero()->mapPos.x < kGapRight + 35; });
            press(kJumpButton);
        });
    }
    void threeDeathsAndAClear() {
        walkerKills();
        fallsInTheGap();
        jumpsIntoTheArea();
        clearsBeyondTheGap();
    }

    // Routes are read only on request; a test that looks at `route` must pass true.
    static std::vector<Attempt> kept(bool withRoutes = false) {
        return AttemptStore::shared().attempts("1-1", withRoutes);
    }

    struct Ending {
        engine::Vec2 at;
        int frames;
    };
    // Matches kept() by index only while every attempt came through attempt() and the store has
    // dropped none.
    std::vector<Ending> ended;
};

TEST_F(AttemptsTest, ThreeDeathsAndAClearLeaveFourAttemptsWithTheirEndings) {
    threeDeathsAndAClear();
    const std::vector<Attempt> attempts = kept(true);
    ASSERT_EQ(attempts.size(), 4u);
    // In the order threeDeathsAndAClear() plays them. Only death by an object names a killer, and
    // the area's death kind is the event's "move" value.
    const struct {
        AttemptOutcome outcome;
        DeathCause cause;
        int kind;
        std::string killer;
    } expected[] = {
        {AttemptOutcome::Death, DeathCause::Object, Zandel::kDeathContact, "stagetest::TestObject"},
        {AttemptOutcome::Death, DeathCause::Fall, Zandel::kDeathFall, ""},
        {AttemptOutcome::Death, DeathCause::Area, kAreaKind, ""},
        {AttemptOutcome::Clear, DeathCause::None, 0, ""},
    };
    for (std::size_t i = 0; i < attempts.size(); ++i) {
        SCOPED_TRACE("attempt " + std::to_string(i + 1));
        const Attempt& a = attempts[i];
        EXPECT_EQ(a.stage, "1-1");
        EXPECT_EQ(a.number, static_cast<int>(i) + 1);
        EXPECT_EQ(a.outcome, expected[i].outcome);
        EXPECT_EQ(a.cause, expected[i].cause);
        EXPECT_EQ(a.deathKind, expected[i].kind);
        EXPECT_EQ(a.killer, expected[i].killer);
        EXPECT_EQ(a.frames, ended[i].frames);
        EXPECT_EQ(engine::Vec2(a.x, a.y), ended[i].at);
        // A point a frame, the last where the attempt ended (to the route's sixteenths of a point).
        ASSERT_EQ(a.route.size(), static_cast<std::size_t>(a.frames));
        // A coordinate rounded to the nearest sixteenth is off by at most half of one, 1/32. The
        // attempt's own x and y are compared exactly above.
        EXPECT_NEAR(a.route.back().x, a.x, 1.0 / 32);
        EXPECT_NEAR(a.route.back().y, a.y, 1.0 / 32);
        EXPECT_FALSE(a.cut);
    }
    EXPECT_TRUE(attempts[1].route.back().left) << "walked left into the gap";
    EXPECT_EQ(HeroPictures::name(attempts[0].route.back().picture), "zd_death.png");
    EXPECT_EQ(HeroPictures::name(attempts[1].route.front().picture), "zd.png");
}

TEST_F(AttemptsTest, APitAndARetireAreKeptForWhatTheyAre) {
    StageMap map = stageMap();
    // Covers exactly the gap's columns, x 200 to 250. The same walk to the left now meets a death
    // area of the fall kind before the hero leaves the map, so the cause is Pit and not Fall.
    map.events.push_back(mapObject("death", 200, 0, 50, 75, {{"move", std::to_string(Zandel::kDeathFall)}}));
    attempt([] { press(kLeftButton); }, map);
    attempt(
        [] {
            step(5);
            press(kPauseButton);
        },
        map);
    const std::vector<Attempt> attempts = kept();
    ASSERT_EQ(attempts.size(), 2u);
    EXPECT_EQ(attempts[0].cause, DeathCause::Pit);
    EXPECT_EQ(attempts[1].outcome, AttemptOutcome::Retire);
    // Five steps in `input`, and a sixth in which the pause press takes effect.
    EXPECT_EQ(attempts[1].frames, 6);
}

TEST_F(AttemptsTest, TheHundredAndFirstAttemptDropsTheFirst) {
    for (int i = 0; i < AttemptStore::kKeptPerStage + 1; ++i)
        attempt([] { press(kPauseButton); });
    const std::vector<Attempt> attempts = kept();
    ASSERT_EQ(attempts.size(), static_cast<std::size_t>(AttemptStore::kKeptPerStage));
    // Numbers are not given out again when the oldest attempt is dropped: the list holds one
    // attempt fewer than were played and starts at number 2.
    EXPECT_EQ(attempts.front().number, 2);
    EXPECT_EQ(attempts.back().number, AttemptStore::kKeptPerStage + 1);
}

TEST_F(AttemptsTest, ARouteOutlastingTheBoundIsCutAndSaysSo) {
    StageMap map = stageMap();
    // Without the walker nothing ends the attempt while the hero stands idle past the bound.
    map.enemies.clear();
    attempt(
        [] {
            step(AttemptRecorder::kMaxRouteFrames + 10);
            press(kPauseButton);
        },
        map);
    const std::vector<Attempt> attempts = kept(true);
    ASSERT_EQ(attempts.size(), 1u);
    EXPECT_TRUE(attempts[0].cut);
    // The frame count goes on after the route stops growing: the bound, 10 more steps and the one
    // that handles the pause. The route itself stays at the bound.
    EXPECT_EQ(attempts[0].frames, AttemptRecorder::kMaxRouteFrames + 11);
    EXPECT_EQ(attempts[0].route.size(), static_cast<std::size_t>(AttemptRecorder::kMaxRouteFrames));
}

TEST_F(AttemptsTest, AStageLeftBeforeItEndsKeepsNothing) {
    start(stageMap());
    step(10);
    // The second start replaces the first stage in mid-play, and the second is still running when
    // the store is read, so neither has ended.
    start(stageMap());
    step();
    EXPECT_TRUE(kept().empty());
}

// The switch is static and outlives a test, so it is turned off again in TearDown for the tests
// that expect no theatre.
struct TheatreTest : AttemptsTest {
    void SetUp() override {
        AttemptsTest::SetUp();
        TheatreLayer::setEnabled(true);
    }
    void TearDown() override {
        TheatreLayer::setEnabled(false);
        AttemptsTest::TearDown();
    }
    // Looks among the stage's children; null when there is no stage or no theatre was added to it.
    static TheatreLayer* theatre() {
        GameSceneLayer* stage = layer();
        if (!stage) return nullptr;
        for (const auto& child : stage->getChildren())
            if (auto* t = dynamic_cast<TheatreLayer*>(child.get())) return t;
        return nullptr;
    }
};

TEST_F(TheatreTest, AfterTheClearTheDeadHeroesEndWhereTheyDiedOnTheFrameTheyDied) {
    threeDeathsAndAClear();
    const int clearedIn = ended.back().frames;
    GameManager* gm = GameManager::sharedManager();
    EXPECT_EQ(gm->clearStage, 1) << "the clear's outcome stands";
    TheatreLayer* t = theatre();
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(transition(), nullptr) << "the scene waits for the theatre";
    EXPECT_EQ(t->attemptNumber(), 4);
    // The three deaths; the clear just played is not among them but is followed through
    // ownGhost().
    ASSERT_EQ(t->ghosts().size(), 3u);

    const std::vector<Attempt> attempts = kept();
    // Frame 1 is the state after the first step. Ghosts, kept attempts and `ended` share one
    // index, oldest first.
    for (int frame = 1; frame <= clearedIn; ++frame) {
        step();
        ASSERT_EQ(t->frame(), frame);
        const auto ghosts = t->ghosts();
        for (std::size_t i = 0; i < ghosts.size(); ++i) {
            SCOPED_TRACE("ghost " + std::to_string(i + 1) + ", frame " + std::to_string(frame));
            // A ghost counts as ended from its attempt's last frame on, and stays so while the
            // longer ones play.
            EXPECT_EQ(ghosts[i].ended, frame >= attempts[i].frames);
            if (frame == attempts[i].frames) {
                // Compared exactly, without the route's rounding: the ghost must finish on the
                // recorded end position.
                EXPECT_EQ(ghosts[i].x, ended[i].at.x);
                EXPECT_EQ(ghosts[i].y, ended[i].at.y);
            }
        }
    }
    EXPECT_EQ(t->ownGhost().x, ended.back().at.x);
    EXPECT_EQ(hero()->mapPos.x, ended.back().at.x) << "the hero itself stays where it cleared";

    // Held on the last picture, then the clear's scene change.
    stepUntil([] { return transition() != nullptr; }, TheatreLayer::kHoldFrames + 10);
    ASSERT_NE(transition(), nullptr);
    EXPECT_TRUE(t->isOver());
}

TEST_F(TheatreTest, ATouchOrTheBackKeySkipsIt) {
    for (const char* how : {"touch", "back key"}) {
        SCOPED_TRACE(how);
        startAfresh();
        // Set again in each round, so that the theatre is on whatever startAfresh() resets.
        TheatreLayer::setEnabled(true);
        ended.clear();
        // One earlier attempt is needed, as a first clear shows no theatre.
        walkerKills();
        clearsBeyondTheGap();
        ASSERT_NE(theatre(), nullptr);
        step(3);
        if (std::string(how) == "touch") {
            touchDown(77, 300, 200);
        } else {
            engine::Director::getInstance().queueBackKey();
        }
        step();
        EXPECT_NE(transition(), nullptr) << "skipped into the clear's scene change";
        EXPECT_FALSE(engine::Director::getInstance().isEnded())
            << "the back key does not close the game here";
    }
}

TEST_F(TheatreTest, OnlyTheLatestFiftyEarlierAttemptsAreDrawn) {
    // With the clear, kMostGhosts + 3 attempts are played. That leaves kMostGhosts + 2 earlier
    // ones, two more than are drawn. Retired attempts count as ghosts too.
    for (int i = 0; i < TheatreLayer::kMostGhosts + 2; ++i)
        attempt([] { press(kPauseButton); });
    clearsBeyondTheGap();
    ASSERT_NE(theatre(), nullptr);
    EXPECT_EQ(theatre()->attemptNumber(), TheatreLayer::kMostGhosts + 3);
    EXPECT_EQ(theatre()->ghosts().size(), static_cast<std::size_t>(TheatreLayer::kMostGhosts));
}

TEST_F(TheatreTest, AFirstClearHasNothingToShowAndLeavesAtOnce) {
    clearsBeyondTheGap();
    EXPECT_EQ(theatre(), nullptr);
    EXPECT_NE(transition(), nullptr);
}

// Uses the plain fixture, where the theatre is off. No step follows the clear, so the transition
// must already exist in the frame in which the hero stopped.
TEST_F(AttemptsTest, WithTheTheatreOffTheClearChangesTheSceneInItsOwnFrame) {
    walkerKills();
    clearsBeyondTheGap();
    EXPECT_NE(transition(), nullptr);
    // The transition is now the running scene, so the stage is reached through the scene it is
    // leaving, as that scene's first child.
    GameSceneLayer* stage = dynamic_cast<GameSceneLayer*>(
        dynamic_cast<engine::TransitionScene*>(transition())->getOutScene()->getChildren().front().get());
    ASSERT_NE(stage, nullptr);
    for (const auto& child : stage->getChildren())
        EXPECT_EQ(dynamic_cast<TheatreLayer*>(child.get()), nullptr);
}

} // namespace
