// The solver on small stages written inline, played as the game plays them: `zandelquest solve`
// on a map file with the content pack's pictures, and its clears checked by the headless runner.
#include "game/GameSceneTestSupport.h"
#include "host/RunnerProcess.h"

#include "headless/StageRun.h"

#include "Playback.h"
#include "Shortener.h"
#include "Solver.h"
#include "Windows.h"

#include <gtest/gtest.h>

#include <SDL_image.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using stagetest::enemyAt;
using stagetest::mapObject;
using stagetest::StageMap;
using stagetest::startAt;

const std::string kPack = std::string(ZQ_BUILD_DIR) + "/assets";
// The hero standing on a floor two cells high.
constexpr float kOnFloor = 50 + stagetest::kHeroHalfHeight;

struct Solve {
    int exitCode = -1;
    std::string out, json;
};

struct Window {
    int frame, earliest, latest;
    std::string event;
};

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<Window> eventsOf(const std::string& json) {
    std::vector<Window> out;
    const std::regex event(
        "\\{\"frame\":(\\d+),\"event\":\"([^\"]*)\",\"earliest\":(\\d+),\"latest\":(\\d+)\\}");
    for (auto it = std::sregex_iterator(json.begin(), json.end(), event); it != std::sregex_iterator(); ++it)
        out.push_back({std::stoi((*it)[1]), std::stoi((*it)[3]), std::stoi((*it)[4]), (*it)[2]});
    return out;
}

// Stage "9-1" (or another name) of the test's own: its map beside a tile picture, and a pack with
// it for the runner.
class SolverTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = e2e::tempDir();
        SDL_Surface* tile = SDL_CreateRGBSurfaceWithFormat(0, 50, 50, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(tile, nullptr);
        SDL_FillRect(tile, nullptr, SDL_MapRGBA(tile->format, 90, 60, 30, 255));
        ASSERT_EQ(IMG_SavePNG(tile, (dir_ + "/t.png").c_str()), 0) << IMG_GetError();
        SDL_FreeSurface(tile);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // A stage of `columns` cells: a floor two cells high with `pits` (first column, width) open
    // to the bottom, a full-height wall in the last two columns and the clear area before it.
    static StageMap floorStage(int columns, std::vector<std::pair<int, int>> pits) {
        StageMap map;
        std::string floor(static_cast<std::size_t>(columns), '#');
        for (auto [first, width] : pits)
            floor.replace(static_cast<std::size_t>(first), static_cast<std::size_t>(width),
                          static_cast<std::size_t>(width), '.');
        std::string air(static_cast<std::size_t>(columns - 2), '.');
        for (int r = 0; r < stagetest::kMapRows - 2; ++r)
            map.rows.push_back(air + "##");
        map.rows.push_back(floor);
        map.rows.push_back(floor);
        map.events = {startAt(100, kOnFloor),
                      mapObject("clear", (columns - 4) * 25.0f, 50, 50, 100, {{"clear", "1"}})};
        return map;
    }

    // With the jet, taken at the start, every jump is the same: no height to hold, nothing to do in
    // the air. A strip along the floor that kills at a touch, as long as the jump clears less a
    // hair, leaves one place to leave from: x = 300, where the hero's box just misses the strip on
    // the way up (its right edge at 307.5 a frame before) and on the way down (its left edge at 420).
    static StageMap jetStripStage() {
        StageMap stage = floorStage(40, {});
        stage.events.push_back(mapObject("death", 307.5f, 50, 112.5f, 5, {{"move", "2"}}));
        stage.enemies = {enemyAt("item_jet", 100, kOnFloor)};
        return stage;
    }

    std::string writeMap(const StageMap& map, const std::string& name = "9-1") {
        const std::string path = dir_ + "/" + name + ".tmx";
        std::ofstream(path) << map.toTmx();
        return path;
    }

    Solve solve(const std::string& map, const std::string& options) {
        Solve s;
        const std::string json = dir_ + "/solve.json", out = dir_ + "/out.txt";
        std::remove(json.c_str());
        const std::string cmd = e2e::binary() + " solve " + map + " --assets " + kPack + " --quiet --json " +
                                json + " --out " + dir_ + "/route.txt " + options + " >" + out + " 2>&1";
        const int status = std::system(cmd.c_str());
        s.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        s.out = readFile(out);
        s.json = readFile(json);
        return s;
    }

    // The runner on the test's stage with these events; the frame in which it was won, or 0.
    int wonInRunner(const std::string& map, const std::vector<Window>& events,
                    const std::string& options = "") {
        const std::string pack = dir_ + "/pack";
        std::string error;
        if (!fs::exists(pack)) {
            EXPECT_TRUE(StageRun::makePackWithMap(kPack, map, pack, error)) << error;
        }
        std::ofstream input(dir_ + "/input.txt", std::ios::trunc);
        for (const Window& w : events)
            input << w.frame << " " << w.event << "\n";
        input.close();
        e2e::Run run = e2e::play("--stage " + fs::path(map).stem().string() + " --assets " + pack +
                                     " --input " + dir_ + "/input.txt --frames 3000 " + options,
                                 dir_);
        for (std::size_t i = 0; i < run.dump.size(); ++i) {
            const std::string scene = e2e::field(run.dump[i], "scene");
            if (scene == "ClearSceneLayer" || scene == "WarpSceneLayer") return static_cast<int>(i) + 1;
            if (scene != "GameSceneLayer" || e2e::intField(run.dump[i], "deathCount") > 0) return 0;
        }
        return 0;
    }

    static int intOf(const std::string& json, const std::string& key) { return e2e::intField(json, key); }

    std::string dir_;
};

TEST_F(SolverTest, PitOneJumpWideIsClearedAndItsJumpWindowIsWhatSteppingTheJumpShows) {
    const std::string map = writeMap(floorStage(40, {{14, 3}}));
    Solve s = solve(map, "--tries 3000");
    ASSERT_EQ(s.exitCode, 0) << s.out;
    ASSERT_EQ(e2e::field(s.json, "cleared"), "true") << s.json;
    std::vector<Window> events = eventsOf(s.json);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(wonInRunner(map, events), intOf(s.json, "endFrame")) << "the clear replays to its own ending";

    // The jump over the pit: the press of A with the smallest window.
    std::size_t jump = events.size();
    for (std::size_t i = 0; i < events.size(); ++i)
        if (events[i].event == "press A" &&
            (jump == events.size() ||
             events[i].latest - events[i].earliest < events[jump].latest - events[jump].earliest))
            jump = i;
    ASSERT_LT(jump, events.size()) << s.json;
    const Window reported = events[jump];
    std::vector<int> clearing;
    for (int f = reported.earliest - 2; f <= reported.latest + 2; ++f) {
        std::vector<Window> moved = events;
        moved[jump].frame = f;
        std::stable_sort(moved.begin(), moved.end(),
                         [](const Window& a, const Window& b) { return a.frame < b.frame; });
        if (wonInRunner(map, moved)) clearing.push_back(f);
    }
    ASSERT_FALSE(clearing.empty());
    EXPECT_EQ(clearing.front(), reported.earliest);
    EXPECT_EQ(clearing.back(), reported.latest);
    EXPECT_EQ(static_cast<int>(clearing.size()), reported.latest - reported.earliest + 1)
        << "an unbroken run";
    EXPECT_GE(intOf(s.json, "tightestWindow"), 1);
    EXPECT_LE(intOf(s.json, "fastestEndFrame"), intOf(s.json, "endFrame"));
}

TEST_F(SolverTest, ShortenerCutsANeedlessWaitAndTheFastestClearReplaysToItsFrame) {
    const std::string map = writeMap(floorStage(40, {{14, 3}}));
    std::string error;
    bool refused = false;
    std::unique_ptr<StageRun> run = StageRun::open({map, false, kPack}, error, refused);
    ASSERT_TRUE(run) << error;
    // A run to the right with a jump over the pit, and the same with a stop of 200 frames before it.
    auto clear = [](int wait) {
        auto at = [](int frame, InputEvent::Kind kind, char button) {
            InputEvent e;
            e.frame = frame;
            e.kind = kind;
            e.button = button;
            return e;
        };
        using K = InputEvent::Kind;
        std::vector<InputEvent> events = {at(1, K::Press, 'R')};
        if (wait) events.push_back(at(40, K::Release, 'R'));
        if (wait) events.push_back(at(40 + wait, K::Press, 'R'));
        for (const InputEvent& e : {at(95 + wait, K::Press, 'A'), at(120 + wait, K::Release, 'A')})
            events.push_back(e);
        return events;
    };
    const solver::Outcome straight = solver::replay(*run, clear(0), 3000);
    solver::Outcome outcome = solver::replay(*run, clear(200), 3000);
    ASSERT_TRUE(straight.won() && outcome.won()) << "the hand-made clears clear";
    ASSERT_EQ(outcome.frame, straight.frame + 200);
    const std::vector<InputEvent> shortened = solver::Shortener(*run).shorten(clear(200), outcome);
    EXPECT_LE(outcome.frame, straight.frame) << "the stop is cut, and nothing else is lost";
    EXPECT_EQ(solver::replay(*run, shortened, 3000).frame, outcome.frame);
    std::vector<Window> events;
    for (const InputEvent& e : shortened) {
        const std::string line = InputScript::format(e);
        events.push_back({e.frame, 0, 0, line.substr(line.find(' ') + 1)});
    }
    EXPECT_EQ(wonInRunner(map, events), outcome.frame) << "played in the runner as in the shortener";

    // Through the command: the fastest clear it writes ends where its JSON says.
    Solve s = solve(map, "--tries 2000 --fastest " + dir_ + "/fastest.txt");
    ASSERT_EQ(s.exitCode, 0) << s.out;
    std::vector<Window> fastest;
    std::istringstream lines(readFile(dir_ + "/fastest.txt"));
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line[0] != '#')
            fastest.push_back({std::stoi(line), 0, 0, line.substr(line.find(' ') + 1)});
    EXPECT_EQ(wonInRunner(map, fastest), intOf(s.json, "fastestEndFrame"));
    EXPECT_LE(intOf(s.json, "fastestEndFrame"), straight.frame + 10) << "no slower than a plain run";
}

TEST_F(SolverTest, KnownClearsAreMeasuredAfterTheSearchAndKeptWhenMoreForgiving) {
    const std::string map = writeMap(floorStage(40, {{14, 3}}));
    // A recorded run over the pit, and one that walks into it.
    std::ofstream(dir_ + "/known.txt") << "1 press R\n95 press A\n120 release A\n";
    std::ofstream(dir_ + "/dies.txt") << "1 press R\n";
    // One try finds nothing: the clear reported is the known one, measured as the search's are.
    Solve s = solve(map, "--tries 1 --from " + dir_ + "/dies.txt --from " + dir_ + "/known.txt");
    ASSERT_EQ(s.exitCode, 0) << s.out;
    EXPECT_EQ(intOf(s.json, "knownClears"), 1) << "the input that dies is not a clear";
    EXPECT_EQ(e2e::field(s.json, "fromKnown"), "true");
    EXPECT_GE(intOf(s.json, "tightestWindow"), 2) << s.out;
    EXPECT_EQ(wonInRunner(map, eventsOf(s.json)), intOf(s.json, "endFrame"));

    // Without it the same budget finds no clear; an unreadable input is bad usage.
    EXPECT_EQ(solve(map, "--tries 1").exitCode, 1);
    EXPECT_EQ(solve(map, "--tries 1 --from " + dir_ + "/missing.txt").exitCode, 2);
}

TEST_F(SolverTest, WallTallerThanAnyJumpIsNotClearedAndSaysWhatWasTried) {
    StageMap stage = floorStage(40, {});
    for (int r = 10; r < 18; ++r)
        stage.rows[static_cast<std::size_t>(r)][20] = '#';
    Solve s = solve(writeMap(stage), "--seconds 2");
    EXPECT_EQ(s.exitCode, 1) << s.out;
    EXPECT_EQ(e2e::field(s.json, "cleared"), "false");
    EXPECT_NE(s.out.find("not cleared"), std::string::npos) << s.out;
    EXPECT_NE(s.out.find("no clear found in 2 s"), std::string::npos) << s.out;
    EXPECT_NE(s.json.find("\"message\":\"no clear found"), std::string::npos) << s.json;
    EXPECT_GT(intOf(s.json, "framesSimulated"), 0);
}

TEST_F(SolverTest, JumpThatMustLeaveInOneExactFrameHasAWindowOfOneAndTheInputsBeforeItMoveWithTheRest) {
    const std::string map = writeMap(jetStripStage());
    Solve s = solve(map, "--tries 3000");
    ASSERT_EQ(s.exitCode, 0) << s.out;
    EXPECT_EQ(intOf(s.json, "tightestWindow"), 1) << s.out;
    const std::vector<Window> events = eventsOf(s.json);
    EXPECT_EQ(wonInRunner(map, events), intOf(s.json, "endFrame"));
    // The first press of R alone leaves the jump at another place, but nothing on this stage runs
    // on time: with the events of its frame and the rest of the route after it, it may come a good
    // deal later.
    const auto run =
        std::find_if(events.begin(), events.end(), [](const Window& w) { return w.event == "press R"; });
    ASSERT_NE(run, events.end()) << s.out;
    EXPECT_GE(run->latest - run->earliest + 1, 10) << s.out;
    std::vector<Window> late = events;
    for (Window& w : late)
        if (w.frame >= run->frame) w.frame += run->latest - run->frame;
    EXPECT_GT(wonInRunner(map, late), 0) << "the route from there on as late as the window says";
}

TEST_F(SolverTest, InputsThatOnlyPlaceTheHeroForAnExactJumpAreMeasuredAsAPlayerMakesThem) {
    // On the jet stage the jump must leave from one place; a run there with a turn, a step back
    // and a stop puts the hero at that place only as each of its inputs stands, alone. Carried as
    // a player makes them (the rest after a late turn, a step with its end, a stop made up by
    // going on sooner) they ask nothing exact: only the jump does.
    std::string error;
    bool refused = false;
    std::unique_ptr<StageRun> run = StageRun::open({writeMap(jetStripStage()), false, kPack}, error, refused);
    ASSERT_TRUE(run) << error;
    using K = InputEvent::Kind;
    auto at = [](int frame, K kind, char button) {
        InputEvent e;
        e.frame = frame;
        e.kind = kind;
        e.button = button;
        return e;
    };
    int leave = 0;
    for (int f = 2; f < 200 && !leave; ++f)
        if (solver::replay(*run, {at(1, K::Press, 'R'), at(f, K::Press, 'A'), at(f + 10, K::Release, 'A')},
                           1000)
                .won())
            leave = f;
    ASSERT_GT(leave, 0) << "a run and a jump clear the stage";
    // 19 frames to the right, 6 back, a stop, then on: the jump leaves 46 frames later, from the same place.
    const std::vector<InputEvent> clear = {at(1, K::Press, 'R'),           at(20, K::Release, 'R'),
                                           at(20, K::Press, 'L'),          at(26, K::Release, 'L'),
                                           at(60, K::Press, 'R'),          at(leave + 46, K::Press, 'A'),
                                           at(leave + 56, K::Release, 'A')};
    const solver::Outcome outcome = solver::replay(*run, clear, 1000);
    ASSERT_TRUE(outcome.won());
    solver::WindowMeter meter(*run, outcome.frame, outcome.frame + solver::Solver::kSlackFrames);
    std::vector<solver::EventWindow> windows;
    ASSERT_TRUE(meter.measure(clear, 0, windows));
    // (The release of R may come later alone: the press of L turns the hero all the same.)
    for (std::size_t i : {2u, 3u, 4u, 5u})
        EXPECT_EQ(windows[i].width(), 1) << "alone, event " << i << " places the jump";
    meter.widenNarrow(windows);
    EXPECT_EQ(windows[5].width(), 1) << "the jump is as exact as the stage makes it";
    for (std::size_t i : {1u, 2u, 3u, 4u})
        EXPECT_GE(windows[i].width(), 5)
            << "event " << i << ", carried: " << windows[i].earliest << ".." << windows[i].latest;
}

TEST_F(SolverTest, FallingTrapInALowPassageIsClearedByLettingItFallFirst) {
    // A passage two cells high, an apple hanging in it: running under it is death, so the hero
    // must set it off and step back until it has fallen.
    StageMap stage = floorStage(40, {});
    for (int r = 0; r <= 15; ++r)
        for (int c = 10; c < 30; ++c)
            stage.rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = '#';
    stage.enemies = {enemyAt("fallringo", 20 * 25 + 12.5f, 50 + 37.5f)};
    const std::string map = writeMap(stage);
    Solve s = solve(map, "--tries 3000");
    ASSERT_EQ(s.exitCode, 0) << s.out;
    const std::vector<Window> events = eventsOf(s.json);
    EXPECT_EQ(wonInRunner(map, events), intOf(s.json, "endFrame"));
    EXPECT_NE(s.json.find("press L"), std::string::npos) << "the hero steps back from the apple: " << s.json;
}

TEST_F(SolverTest, EasyModeLiftMakesAPitTooWideToJumpPassable) {
    // Ten cells of pit; in easy mode a lift stands in its middle.
    StageMap stage = floorStage(44, {{12, 10}});
    stage.enemies = {enemyAt("easylift", 17 * 25, 50, {{"oneasy", "1"}, {"lift", "1"}, {"collision", "1"}})};
    const std::string map = writeMap(stage);
    Solve normal = solve(map, "--tries 2000");
    EXPECT_EQ(normal.exitCode, 1) << normal.out;
    Solve easy = solve(map, "--tries 3000 --easy");
    ASSERT_EQ(easy.exitCode, 0) << easy.out;
    EXPECT_EQ(e2e::field(easy.json, "easy"), "true");
    EXPECT_EQ(wonInRunner(map, eventsOf(easy.json), "--easy"), intOf(easy.json, "endFrame"));
}

TEST_F(SolverTest, StageCheckerSolvesEachMapItIsGiven) {
    const std::string pit = writeMap(floorStage(40, {{14, 3}}), "9-1");
    StageMap wall = floorStage(40, {});
    for (int r = 10; r < 18; ++r)
        wall.rows[static_cast<std::size_t>(r)][20] = '#';
    const std::string walled = writeMap(wall, "9-2");
    const std::string out = dir_ + "/check.txt";
    const std::string cmd = std::string(ZQ_BUILD_DIR) + "/tools/zq_stagecheck " + kPack +
                            " --solve --seconds 2 " + pit + " " + walled + " >" + out + " 2>&1";
    const int status = std::system(cmd.c_str());
    const std::string text = readFile(out);
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1) << text;
    EXPECT_NE(text.find("stage 9-1 (normal): clear in frame"), std::string::npos) << text;
    EXPECT_NE(text.find("stage 9-2 (normal): not cleared"), std::string::npos) << text;
}

TEST_F(SolverTest, MapTheGameRefusesIsReportedAsRefusedNotAsUnwinnable) {
    StageMap stage = floorStage(40, {});
    stage.collisionLayer = false;
    Solve s = solve(writeMap(stage), "--seconds 2");
    EXPECT_EQ(s.exitCode, 2) << s.out;
    EXPECT_NE(s.out.find("refused"), std::string::npos) << s.out;
    EXPECT_NE(s.out.find("no \"collision\" layer"), std::string::npos) << s.out;
    // Played, but over before the first frame: said so, not searched for a clear.
    StageMap noStart = floorStage(40, {});
    noStart.events.erase(noStart.events.begin());
    Solve fallen = solve(writeMap(noStart), "--seconds 2");
    EXPECT_EQ(fallen.exitCode, 1) << fallen.out;
    EXPECT_NE(fallen.out.find("the stage ends as it starts (death): stage 9-1: the map has no start"),
              std::string::npos)
        << fallen.out;
    Solve unknown = solve("no-such-stage", "--seconds 1");
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_NE(unknown.out.find("unknown stage no-such-stage"), std::string::npos) << unknown.out;
}

TEST_F(SolverTest, NearMissesAreTriesThatDiedAndLeaveTheSearchAsItWas) {
    // Two pits that kill, far apart: the search's tries die in both.
    const std::string map = writeMap(floorStage(50, {{12, 3}, {30, 3}}));
    Solve plain = solve(map, "--tries 3000");
    const std::string dir = dir_ + "/near";
    fs::create_directories(dir);
    std::ofstream(dir + "/9-1-near-99.txt") << "# from an earlier solve\n";
    Solve s = solve(map, "--tries 3000 --near-misses " + dir);
    ASSERT_EQ(s.exitCode, 0) << s.out;
    const std::regex seconds("\"seconds\":[0-9.e+-]+");
    EXPECT_EQ(std::regex_replace(s.json, seconds, ""), std::regex_replace(plain.json, seconds, ""))
        << "the same search with and without its near misses";
    EXPECT_FALSE(fs::exists(dir + "/9-1-near-99.txt")) << "an earlier solve's file is not left behind";

    const std::string pack = dir_ + "/pack";
    std::string error;
    ASSERT_TRUE(StageRun::makePackWithMap(kPack, map, pack, error)) << error;
    const std::regex at("dies in frame (\\d+) at \\((-?\\d+), (-?\\d+)\\)");
    std::size_t files = 0;
    bool inFirst = false, inSecond = false;
    for (; fs::exists(dir + "/9-1-near-" + std::to_string(files + 1) + ".txt"); ++files) {
        const std::string file = dir + "/9-1-near-" + std::to_string(files + 1) + ".txt";
        std::smatch death;
        const std::string text = readFile(file);
        ASSERT_TRUE(std::regex_search(text, death, at)) << text;
        const float x = std::stof(death[2]);
        inFirst = inFirst || (x > 12 * 25 && x < 15 * 25);
        inSecond = inSecond || (x > 30 * 25 && x < 33 * 25);
        e2e::Run run = e2e::play("--stage 9-1 --assets " + pack + " --input " + file, dir_);
        ASSERT_EQ(run.exitCode, 0) << run.log;
        int diedIn = 0;
        for (std::size_t i = 0; i < run.dump.size() && !diedIn; ++i) {
            EXPECT_EQ(e2e::field(run.dump[i], "scene") == "ClearSceneLayer", false) << file;
            if (e2e::intField(run.dump[i], "deathCount") > 0) diedIn = static_cast<int>(i) + 1;
        }
        EXPECT_GT(diedIn, 0) << file << " dies";
        EXPECT_EQ(e2e::intField(run.dump.back(), "deathCount"), 1)
            << file << ": one death, and the miss scene after it";
    }
    EXPECT_LE(files, 20u);
    EXPECT_TRUE(inFirst && inSecond) << "a death in each pit, not all at one: " << s.out;
}

} // namespace
