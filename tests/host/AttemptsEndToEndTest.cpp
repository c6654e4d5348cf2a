// Attempts with the real binary: the theatre of the runner's --theatre in the dump, the run that it
// leaves as it was up to the clear, and the stats of a save directory.
#include "RunnerProcess.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>

namespace {

using e2e::field;
using e2e::intField;

// Runs a shell command and returns its standard output; standard error is not captured. The
// deleter calls pclose and drops the exit status, so a failing command shows only in its text. A
// pipe that cannot be opened gives an empty string.
std::string output(const std::string& command) {
    std::string out;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    if (!pipe) return out;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0;)
        out.append(buffer, n);
    return out;
}

// GoogleTest builds a new fixture object for each test, so every test starts with its own save
// directory, and the plays within one test add their attempts to the same store.
struct AttemptsEndToEnd : ::testing::Test {
    std::string saveDir = e2e::tempDir();
    // The dump and log go to a fresh directory each time, so a later play does not overwrite an
    // earlier one's; only saveDir carries over between plays.
    e2e::Run play(const std::string& input, int frames, const std::string& more = "") {
        return e2e::play("--stage 1-1 --frames " + std::to_string(frames) + " --save-dir " + saveDir +
                             " --input " + e2e::inputFile(input) + " " + more,
                         e2e::tempDir());
    }
    // Leaves two attempts in saveDir, a pit death and then a trap death. The attempt number 3, the
    // two ghosts and the death counts expected below all rest on this.
    void twoDeaths() {
        ASSERT_EQ(play("1-1-pit.txt", 200).exitCode, 0);
        ASSERT_EQ(play("1-1-trap.txt", 400).exitCode, 0);
    }
    // The earlier attempts' heroes in a dump record of the theatre.
    static int ghostCount(const std::string& record) {
        // Counts the objects that open with {"x" between the start of the ghosts array and the
        // "own" member after it. A record without both markers gives -1, which keeps "no theatre"
        // apart from an empty array.
        const std::size_t from = record.find("\"ghosts\":["), to = record.find("],\"own\"");
        if (from == std::string::npos || to == std::string::npos) return -1;
        int n = 0;
        // npos is the largest size_t, so at < to also ends the loop when no further match exists.
        for (std::size_t at = record.find("{\"x\"", from); at < to; at = record.find("{\"x\"", at + 1))
            ++n;
        return n;
    }
    // The frame (from 0) the stage ended in: the hero stopped, or another scene came in.
    static int ending(const e2e::Run& run) {
        for (std::size_t i = 0; i < run.dump.size(); ++i)
            if (intField(run.dump[i], "state") == 1 || field(run.dump[i], "scene") != "GameSceneLayer")
                return static_cast<int>(i);
        // The caller asserts that the result is above 0 before it uses it as an index, so -1 stops
        // the test there.
        return -1;
    }
};

TEST_F(AttemptsEndToEnd, TheTheatreAddsFramesAfterTheClearAndChangesNothingBefore) {
    twoDeaths();
    // The same store twice: one clear without the theatre, one with it.
    const std::string copy = e2e::tempDir();
    // The copy must be made before either warp run. If both runs shared one directory, the second
    // would be attempt 4 with three earlier ones, and the frames could not be compared.
    std::filesystem::copy(saveDir, copy, std::filesystem::copy_options::recursive);
    e2e::Run plain = e2e::play("--stage 1-1 --frames 2000 --save-dir " + copy + " --input " +
                                   e2e::inputFile("1-1-warp.txt"),
                               e2e::tempDir());
    e2e::Run theatre = play("1-1-warp.txt", 2000, "--theatre");
    ASSERT_EQ(theatre.exitCode, 0) << theatre.log;
    const int ended = ending(theatre);
    ASSERT_GT(ended, 0);
    ASSERT_EQ(ended, ending(plain)) << "the warp comes in the same frame";
    EXPECT_EQ(field(theatre.dump[ended], "nowArea"), "1-2");
    // Whole records are compared up to but not including the ending frame; of that one only the
    // index and nowArea are checked.
    for (int i = 0; i < ended; ++i)
        ASSERT_EQ(theatre.dump[i], plain.dump[i]) << "frame " << i + 1;
    for (const std::string& r : plain.dump)
        ASSERT_EQ(r.find("\"theatre\""), std::string::npos) << "no theatre without --theatre";

    // From the frame after the warp, the two earlier attempts run on the stage until the view has
    // held; only then the warp scene.
    int shown = 0;
    // The loop ends at the first record without a "theatre" member, for which field() returns an
    // empty string.
    for (std::size_t i = ended + 1; i < theatre.dump.size() && !field(theatre.dump[i], "theatre").empty();
         ++i) {
        const std::string& r = theatre.dump[i];
        ASSERT_EQ(field(r, "scene"), "GameSceneLayer") << r;
        EXPECT_EQ(intField(r, "attempt"), 3);
        EXPECT_EQ(ghostCount(r), 2) << r;
        ++shown;
    }
    // As long as the longest route (the clear's own, ended + 1 frames), held for a second; the
    // frame that ends the hold changes the scene.
    EXPECT_EQ(shown, ended + 1 + 60 - 1);
    // Guards the index used two lines below: the run must be long enough to hold the first frame
    // after the theatre.
    ASSERT_LT(static_cast<std::size_t>(ended + 1 + shown), theatre.dump.size());
    EXPECT_EQ(field(plain.dump[ended + 1], "scene"), "WarpSceneLayer");
    EXPECT_EQ(field(theatre.dump[ended + 1 + shown], "scene"), "WarpSceneLayer");
}

TEST_F(AttemptsEndToEnd, StatsCountTheAttemptsOfTheSaveDirectory) {
    twoDeaths();
    ASSERT_EQ(play("1-1-warp.txt", 1000).exitCode, 0);
    const std::string json = output(e2e::binary() + " stats --json --save-dir " + saveDir);
    // A plain substring match, so it also fixes the order of these members and the absence of
    // spaces. The three attempts are the two deaths and the clear just played.
    EXPECT_NE(json.find("{\"stage\":\"1-1\",\"easy\":false,\"attempts\":3,\"made\":3,\"deaths\":2,"),
              std::string::npos)
        << json;
    EXPECT_NE(json.find("\"pit\":1"), std::string::npos) << json;
    EXPECT_NE(json.find("\"clears\":1"), std::string::npos) << json;
    const std::string text = output(e2e::binary() + " stats --save-dir " + saveDir);
    EXPECT_NE(text.find("1-1"), std::string::npos) << text;
    EXPECT_NE(text.find("deaths: "), std::string::npos) << text;

    // A new temporary directory holds no attempts, which must give a message and not an empty
    // answer.
    const std::string empty = output(e2e::binary() + " stats --save-dir " + e2e::tempDir());
    EXPECT_NE(empty.find("No attempts kept yet."), std::string::npos) << empty;
}

// The deaths of a --json file as (px, py, colour of their cause).
struct Mark {
    int px, py;
    std::string colour;
};
// Each death is cut from {"x": to the next closing brace, which works as long as a death holds no
// nested object.
std::vector<Mark> marksOf(const std::string& json) {
    std::vector<Mark> marks;
    for (std::size_t at = json.find("{\"x\":"); at != std::string::npos; at = json.find("{\"x\":", at + 1)) {
        const std::string death = json.substr(at, json.find('}', at) - at + 1);
        // The killer names the mark when there is one, otherwise the cause does. The text is then
        // cut at that name's own {"count" entry, so that field(), which takes the first match,
        // reads the colour of this entry and not of another.
        const std::string label =
            field(death, "killer").empty() ? field(death, "cause") : field(death, "killer");
        const std::string cause = json.substr(json.find("\"" + label + "\":{\"count\""));
        marks.push_back({intField(death, "px"), intField(death, "py"), field(cause, "colour")});
    }
    return marks;
}

// Needs a surface of four bytes a pixel, as x * 4 assumes; rows are pitch bytes apart. The alpha
// is ignored. Red 255, green 0, blue 16 gives "#ff0010", which with its end mark fills the eight
// chars.
std::string pixelColour(SDL_Surface* s, int x, int y) {
    Uint8 r, g, b;
    SDL_GetRGB(*reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4), s->format,
               &r, &g, &b);
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", r, g, b);
    return text;
}

TEST_F(AttemptsEndToEnd, TheDeathMapIsTheWholeMapWithAMarkAtEachDeath) {
    twoDeaths();
    const std::string dir = e2e::tempDir();
    const std::string deaths = e2e::binary() + " deaths 1-1 ";
    const std::string fromInputs = "--from " + e2e::inputFile("1-1-pit.txt") + " " +
                                   e2e::inputFile("1-1-trap.txt") + " " + e2e::inputFile("1-1-warp.txt");
    ASSERT_EQ(std::system((deaths + "--save-dir " + saveDir + " --out " + dir + "/kept.png --json " + dir +
                           "/kept.json >/dev/null 2>&1")
                              .c_str()),
              0);
    ASSERT_EQ(std::system((deaths + fromInputs + " --out " + dir + "/played.png --json " + dir +
                           "/played.json >/dev/null 2>&1")
                              .c_str()),
              0);
    const std::string kept = output("cat " + dir + "/kept.json");
    // Compares the whole files as text: one made from the save directory, the other by playing the
    // inputs again.
    EXPECT_EQ(kept, output("cat " + dir + "/played.json")) << "the same deaths, kept or played again";

    const std::string mapInfo =
        output(e2e::binary() + " map-info " + std::string(ZQ_BUILD_DIR) + "/assets/map-2x/1-1.tmx");
    // Cut at sizeInTiles first, because field() would otherwise take the first "width" anywhere in
    // the text.
    const int columns = intField(mapInfo.substr(mapInfo.find("sizeInTiles")), "width");
    SDL_Surface* loaded = IMG_Load((dir + "/kept.png").c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    // pixelColour() needs 32-bit pixels whatever format the PNG was loaded in. The conversion
    // makes a new surface, so the loaded one can be freed at once.
    SDL_Surface* picture = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    // A tile is 25 points, hence 50 pixels: a map of 200 columns would be 10000 pixels wide.
    EXPECT_EQ(picture->w, columns * 50) << "the full width of the map, two pixels a point";
    EXPECT_EQ(picture->h, 20 * 50);
    const std::vector<Mark> marks = marksOf(kept);
    // Three inputs were played for the second file, but the warp run has no death and so adds no
    // mark.
    ASSERT_EQ(marks.size(), 2u) << kept;
    for (const Mark& m : marks)
        EXPECT_EQ(pixelColour(picture, m.px, m.py), m.colour) << "at " << m.px << ", " << m.py;
    EXPECT_NE(marks[0].colour, marks[1].colour) << "a pit and an apple look different";
    SDL_FreeSurface(picture);
}

} // namespace
