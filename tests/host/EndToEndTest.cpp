// Plays the content pack's stages with the real binary, headless, and reads the frame dump.
#include "ReplayTable.h"
#include "RunnerProcess.h"
#include "support/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <thread>

namespace {

using e2e::field;
using e2e::intField;

using e2e::firstWhere;
using e2e::heroStopped;
using e2e::stageEnded;

TEST(EndToEnd, RecordedRunThroughStageOneOneReachesTheWarpToOneTwo) {
    e2e::Run run =
        e2e::play("--stage 1-1 --frames 1010 --input " + e2e::inputFile("1-1-warp.txt"), e2e::tempDir());
    ASSERT_EQ(run.exitCode, 0) << run.log;
    int warp =
        firstWhere(run.dump, [](const std::string& r) { return field(r, "scene") == "WarpSceneLayer"; });
    // firstWhere() gives -1 when nothing matches, so this must hold before warp is used as an
    // index.
    ASSERT_GE(warp, 0) << "never reached the warp";
    EXPECT_EQ(field(run.dump[warp], "nowArea"), "1-2");
    EXPECT_EQ(intField(run.dump[warp], "deathCount"), 0);
    // The warp scene's record already names 1-2, so the area alone would match too early; the
    // scene must be the game again. A result of -1 fails the comparison below as well.
    int next = firstWhere(run.dump, [](const std::string& r) {
        return field(r, "scene") == "GameSceneLayer" && field(r, "nowArea") == "1-2";
    });
    EXPECT_GT(next, warp) << "the warp scene does not lead into stage 1-2";
}

TEST(EndToEnd, DeathInAPitCountsOnceSoundsTheMissAndFadesAwayAfterThirtyFrames) {
    e2e::Run run =
        e2e::play("--stage 1-1 --frames 400 --input " + e2e::inputFile("1-1-pit.txt"), e2e::tempDir());
    ASSERT_EQ(run.exitCode, 0) << run.log;
    int death = firstWhere(run.dump, heroStopped);
    // Above 0, not just found, because the record before the death is read next.
    ASSERT_GT(death, 0) << "the hero never died";
    EXPECT_EQ(intField(run.dump[death - 1], "deathCount"), 0);
    // Checks every frame to the end of the run, through the fade and the scene after it, so a
    // second count at any point fails.
    for (std::size_t i = death; i < run.dump.size(); ++i)
        ASSERT_EQ(intField(run.dump[i], "deathCount"), 1) << "frame " << i + 1;
    EXPECT_NE(run.dump[death].find("\"sounds\":[\"miss.wav\"]"), std::string::npos) << run.dump[death];
    // The member is a JSON null without quotes, which field() returns as the text "null".
    EXPECT_EQ(field(run.dump[death], "music"), "null");
    int leave =
        firstWhere(run.dump, [](const std::string& r) { return field(r, "scene") != "GameSceneLayer"; });
    // At 60 frames a second, 30 frames are 0.5 s: a death at index 150 must bring the other scene
    // at index 180.
    EXPECT_EQ(leave - death, 30) << "the stage gives way 0.5 s after the death";
    EXPECT_EQ(field(run.dump[leave], "scene"), "resultSceneLayer");
}

TEST(EndToEnd, RetireLeadsToTheMissSceneWithoutCountingADeath) {
    e2e::Run run =
        e2e::play("--stage 1-1 --frames 200 --input " + e2e::inputFile("1-1-retire.txt"), e2e::tempDir());
    ASSERT_EQ(run.exitCode, 0) << run.log;
    // A retire changes the incoming scene at once, so stageEnded() is used here and not
    // heroStopped() alone. The index counts from 0 and the input's frames from 1, hence the + 1.
    int stop = firstWhere(run.dump, stageEnded);
    ASSERT_EQ(stop + 1, 60) << "the press of S in frame 60 ends the stage in that frame";
    EXPECT_EQ(field(run.dump[stop], "scene"), "resultSceneLayer");
    for (const std::string& r : run.dump)
        ASSERT_EQ(intField(r, "deathCount"), 0);
    EXPECT_EQ(field(run.dump.back(), "scene"), "resultSceneLayer");
}

// A key tapped faster than a frame (its press and release in one frame) is still seen: the
// release comes a frame later.
TEST(EndToEnd, APressAndReleaseInOneFrameIsATapTheGameSees) {
    const std::string dir = e2e::tempDir();
    const std::string input = dir + "/taps.txt";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the runner opens it.
    std::ofstream(input) << "20 press A\n20 release A\n60 press S\n60 release S\n";
    e2e::Run run = e2e::play("--stage 1-1 --frames 80 --input " + input, dir);
    ASSERT_EQ(run.exitCode, 0) << run.log;
    // Index 20 is frame 21, the one after the press and the one the release is moved to. A
    // negative speedY is upward.
    EXPECT_LT(std::stof(field(run.dump[20], "speedY")), 0)
        << "the tapped jump leaves the ground: " << run.dump[20];
    EXPECT_EQ(firstWhere(run.dump, stageEnded) + 1, 60) << "the tapped S retires in its frame";
    EXPECT_EQ(field(run.dump.back(), "scene"), "resultSceneLayer");
}

// Practice: a death starts the stage again where the fade to the miss screen would start; the death
// is counted and the screenshot taken; a retire still leads to the miss screen.
TEST(EndToEnd, WithQuickRetryADeathStartsTheStageAgainAndARetireDoesNot) {
    const std::string dir = e2e::tempDir();
    // The save directory is named here so that the screenshot can be looked for in it after the
    // run.
    e2e::Run died = e2e::play("--stage 1-1 --frames 400 --quick-retry --save-dir " + dir + "/save --input " +
                                  e2e::inputFile("1-1-pit.txt"),
                              dir);
    ASSERT_EQ(died.exitCode, 0) << died.log;
    const int death = firstWhere(died.dump, heroStopped);
    ASSERT_GT(death, 0);
    // State 0 alone would match the first frame of the run, and a death count of 1 alone would
    // match the death itself; only the restarted stage has both.
    const int again = firstWhere(died.dump, [&](const std::string& r) {
        return field(r, "state") == "0" && intField(r, "deathCount") == 1;
    });
    EXPECT_EQ(again - death, 30) << "the new stage comes where the fade to the miss screen would start";
    EXPECT_EQ(field(died.dump[again], "x"), "112.5") << "the hero at the stage's start";
    for (const std::string& r : died.dump)
        ASSERT_NE(field(r, "scene"), "resultSceneLayer") << r;
    EXPECT_EQ(intField(died.dump.back(), "deathCount"), 1);
    EXPECT_TRUE(std::filesystem::exists(dir + "/save/screenshot.jpg")) << "the moment of the death, to share";

    // The same option with a retire in place of a death: the run must still end on the miss
    // screen, so the restart depends on how the stage was left.
    e2e::Run retired = e2e::play(
        "--stage 1-1 --frames 200 --quick-retry --input " + e2e::inputFile("1-1-retire.txt"), e2e::tempDir());
    EXPECT_EQ(field(retired.dump.back(), "scene"), "resultSceneLayer");
}

// Same input, same frames: each row of the replay table (tests/fixtures/replays) is replayed twice
// and its final record hashed. A change of physics or timing shows up here; update a row only for a
// change that is meant.
using e2e::ReplayRow;
using e2e::replayRows;

// Adds nothing to the base; it gives TEST_P a suite name and the row as its parameter.
struct Replay : ::testing::TestWithParam<ReplayRow> {};

TEST_P(Replay, GivesTheRecordedOutcomeFrameAndFinalState) {
    const ReplayRow& row = GetParam();
    // A stage of "-" leaves out --stage, so such a row starts with whatever its own options say.
    std::string args = (row.stage == "-" ? std::string() : "--stage " + row.stage) + e2e::replayArgs(row);
    // Each run has its own directory, so the second reads nothing the first one wrote.
    e2e::Run first = e2e::play(args, e2e::tempDir());
    e2e::Run second = e2e::play(args, e2e::tempDir());
    ASSERT_EQ(first.exitCode, 0) << first.log;
    // replayOutcome() reads the last record, so an empty dump must stop the test here.
    ASSERT_FALSE(first.dump.empty()) << first.log;
    // Compared before the table's values, so that a run that differs from itself is reported as
    // that and not as a changed hash.
    ASSERT_EQ(first.dump, second.dump) << "two runs of the same input differ";
    const auto [outcome, h] = e2e::replayOutcome(first.dump);
    // Prints the outcome frame and hash in the form a table row keeps them, also when the checks
    // below fail.
    std::printf("replay %s %s%s: outcome frame %d, final hash %" PRIu64 "\n", row.stage.c_str(),
                row.input.c_str(), row.options.c_str(), outcome, h);
    // A row with "-" has -1 here and is judged by its hash alone. A row with 0 is still checked:
    // it says that the stage must not end, since replayOutcome() gives 0 then.
    if (row.outcomeFrame >= 0) {
        EXPECT_EQ(outcome, row.outcomeFrame);
    }
    EXPECT_EQ(h, row.finalHash);
}

// The rows come from the files in the replays directory, so a new row becomes a test without a
// change here.
INSTANTIATE_TEST_SUITE_P(Table, Replay, ::testing::ValuesIn(replayRows()),
                         [](const ::testing::TestParamInfo<ReplayRow>& p) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names: "1-1-warp.txt" with " --quick-retry" ends as
                             // 1_1_warp_txt___quick_retry. Names must also be unique, and the
                             // stage is not part of them, so rows of one table must differ in
                             // input or options.
                             std::string name = p.param.table + "_" + p.param.input + p.param.options;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

TEST(EndToEnd, BadInputFileIsRefusedWithItsLineNumber) {
    std::string dir = e2e::tempDir();
    std::string path = dir + "/bad.txt";
    std::FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_TRUE(f);
    std::fputs("1 press R\n2 hop\n", f);
    // Closing writes out the buffered text before the runner reads the file.
    std::fclose(f);
    e2e::Run run = e2e::play("--stage 1-1 --input " + path, dir);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.log.find("line 2: unknown event 'hop'"), std::string::npos) << run.log;
}

TEST(EndToEnd, InRealTimeAHouseAdPictureLaterThanSevenSecondsIsDropped) {
    // As on a device: frames at 60 a second of wall time, and the transfers are not waited for.
    constexpr const char* kListPath = "/appsetting/myinter/android_death.plist";
    // The handler sets this while the test's own thread is blocked in play(), hence the atomic. It
    // and self are declared before the server and so outlive it.
    std::atomic<bool> pictureAsked{false};
    // The handler needs the server's address but is passed to its constructor. The pointer is
    // filled in right after construction, before the runner that sends the requests is started.
    testsupport::LoopbackHttpServer* self = nullptr;
    testsupport::LoopbackHttpServer server(
        [&](int fd, const std::string& path) {
            using testsupport::LoopbackHttpServer;
            if (path == kListPath) {
                // The list holds one advertisement at 100 percent, and its picture address leads
                // back to this server, where the second branch delays it.
                const std::string list = "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><dict>"
                                         "<key>id</key><string>com.maker.a</string><key>percent</key>"
                                         "<string>100</string><key>image_url</key><string>" +
                                         self->url("/late.png") +
                                         "</string><key>jump_url</key><string>https://s.example/a</string>"
                                         "</dict></array></plist>";
                LoopbackHttpServer::sendAll(fd, LoopbackHttpServer::reply("200 OK", list));
                return;
            }
            pictureAsked = true;
            // Held past the seven seconds the advertisement waits for it.
            const auto until = LoopbackHttpServer::Clock::now() + std::chrono::seconds(9);
            // Waits in steps of 20 ms and looks at stopping() each time, so stopping the server
            // does not have to wait out the nine seconds.
            while (LoopbackHttpServer::Clock::now() < until && !self->stopping())
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            LoopbackHttpServer::sendAll(fd, LoopbackHttpServer::reply("404 Not Found", ""));
        },
        std::chrono::seconds(30));
    self = &server;
    // 600 frames in real time are ten seconds, longer than the seven-second limit and than the
    // nine seconds the picture is held.
    e2e::Run run = e2e::play("--realtime --frames 600 --ad-server " + server.url(), e2e::tempDir());
    ASSERT_EQ(run.exitCode, 0) << run.log;
    EXPECT_TRUE(pictureAsked);
    EXPECT_NE(run.log.find("destrooooy"), std::string::npos) << run.log;
    server.stop();
}

TEST(EndToEnd, CommandLineMistakesAreClearErrorsWithExitCodeTwo) {
    const std::string dir = e2e::tempDir();
    struct Case {
        const char* name;
        std::string args;
        const char* message;
    } cases[] = {
        {"an input that is a directory", "--input " + dir, "is a directory"},
        {"a screenshot after the last frame", "--frames 10 --screenshot-at 20:" + dir + "/late.png",
         "the run has only 10 frames"},
        {"a screenshot that cannot be written", "--frames 10 --screenshot-at 5:" + dir + "/no/such/dir/x.png",
         "cannot write the screenshot"},
    };
    // Both are checked for each case: the exit code for scripts and the message for the user. The
    // case's name is printed because the arguments alone do not say what was tried.
    for (const Case& c : cases) {
        e2e::Run run = e2e::play(c.args, dir);
        EXPECT_EQ(run.exitCode, 2) << c.name << "\n" << run.log;
        EXPECT_NE(run.log.find(c.message), std::string::npos) << c.name << "\n" << run.log;
    }
    const std::string mapInfo = e2e::binary() + " map-info " + dir + "/missing.tmx 2>" + dir + "/err.txt";
    const int status = std::system(mapInfo.c_str());
    // std::system returns a wait status, not the exit code, so it has to be unpacked: on Linux an
    // exit code of 2 arrives as 512.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << "map-info on a missing file";
}

TEST(EndToEnd, MapInfoFollowsAUsersMapToTilesetsBesideItsFolder) {
    // The map names "../tiles.tsx" and "../art/sky.png", outside its own folder.
    const std::string dir = e2e::tempDir();
    // Output and errors go to separate files, so the JSON is searched on its own and the errors
    // can be shown if the command fails.
    const std::string cmd = e2e::binary() + " map-info " + ZQ_FIXTURES +
                            "/tmx-project/game/maps/climb.tmx >" + dir + "/out.json 2>" + dir + "/err.txt";
    const int status = std::system(cmd.c_str());
    std::ifstream err(dir + "/err.txt"), out(dir + "/out.json");
    std::stringstream log, json;
    log << err.rdbuf();
    json << out.rdbuf();
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << log.str();
    EXPECT_NE(json.str().find("{\"name\":\"ground\",\"visible\":true,\"tiles\":3}"), std::string::npos)
        << json.str();
}

TEST(EndToEnd, AnInputWithAByteOrderMarkPlaysAndTheRunnersOwnSaveDirectoryGoes) {
    const std::string dir = e2e::tempDir();
    const std::string input = dir + "/bom.txt";
    // The first three bytes are the UTF-8 byte order mark. The first line is a comment only if
    // they are skipped, as otherwise it does not begin with #. The # is no hex digit, so it also
    // ends the last escape.
    std::ofstream(input) << "\xEF\xBB\xBF# recorded on a desktop\n1 press R\n";
    // The runner makes its own save directory in TMPDIR when it is given none.
    const std::string tmp = dir + "/tmp";
    std::filesystem::create_directory(tmp);
    // Built by hand because e2e::play() puts the binary first and leaves no place for TMPDIR. No
    // --save-dir is given, as the directory the runner makes for itself is what is tested.
    const std::string cmd = "TMPDIR=" + tmp + " " + e2e::binary() +
                            " play --headless --stage 1-1 --frames 30 --input " + input + " --dump " + dir +
                            "/dump.jsonl 2>" + dir + "/log.txt";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::ifstream dump(dir + "/dump.jsonl");
    std::string last;
    for (std::string line; std::getline(dump, line);)
        last = line;
    // R is pressed in frame 1 and not released, so the last of the 30 frames must still show a
    // move to the right.
    EXPECT_GT(std::stof(e2e::field(last, "moveX")), 0) << "the first line's press was read: " << last;
    EXPECT_TRUE(std::filesystem::is_empty(tmp)) << "the runner's save directory is removed at exit";
}

} // namespace
