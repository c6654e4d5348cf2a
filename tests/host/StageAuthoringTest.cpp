// Stage authoring in the map editor, as an author meets it: the project's templates against the
// game's factory, a stage made from the templates and saved by the editor, the editor's copies of
// the pack's stages, live reload, and what the editor's renderer shows of each map.
#include "ReplayTable.h"
#include "RunnerProcess.h"
#include "support/SmallStage.h"
#include "support/TempDir.h"

#include "EnemyData/GetEnemy.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

using e2e::field;
using e2e::intField;

const fs::path kProject = fs::path(ZQ_FIXTURES) / "../../authoring";
const fs::path kTemplateStage = fs::path(ZQ_FIXTURES) / "authoring/template-stage.tmx";

bool haveProgram(const std::string& name) {
    return std::system(("command -v " + name + " >/dev/null").c_str()) == 0;
}

// The map editor without a display, as the tests and the README's pictures use it.
int editor(const std::string& args) {
    return std::system(("QT_QPA_PLATFORM=offscreen " + args + " >/dev/null 2>&1").c_str());
}

std::string quoted(const fs::path& p) { return "'" + p.string() + "'"; }

TEST(StageTemplates, EveryKindOfTheFactoryHasATemplateDrawnAsItsPictureAndEveryTemplateAKind) {
    pugi::xml_document tileset;
    ASSERT_TRUE(tileset.load_file((kProject / "objects.tsx").c_str())) << "the pack build makes objects.tsx";
    std::map<int, std::string> tileKinds, tilePictures;
    for (pugi::xml_node tile : tileset.child("tileset").children("tile")) {
        tileKinds[tile.attribute("id").as_int()] = tile.attribute("type").value();
        tilePictures[tile.attribute("id").as_int()] = tile.child("image").attribute("source").value();
    }
    std::set<std::string> kinds;
    for (const GetEnemy::Kind& kind : GetEnemy::kinds()) {
        SCOPED_TRACE(kind.name);
        kinds.insert(kind.name);
        pugi::xml_document tx;
        ASSERT_TRUE(tx.load_file((kProject / "templates" / (kind.name + ".tx")).c_str())) << "no template";
        pugi::xml_node object = tx.child("template").child("object");
        EXPECT_EQ(std::string(object.attribute("name").value()), kind.name);
        const int tile = object.attribute("gid").as_int() - 1;
        EXPECT_EQ(tileKinds[tile], kind.name) << "the template shows another kind's picture";
        EXPECT_TRUE(fs::file_size(kProject / tilePictures[tile]) > 0);
        const bool hasParam =
            object.child("properties").find_child_by_attribute("property", "name", "param1");
        EXPECT_EQ(hasParam, kind.param != GetEnemy::Param::None)
            << "param1 is there exactly when the kind reads it";
    }
    EXPECT_EQ(kinds.size(), 77u);
    // Every template the build made (it notes each as "HASH PATH"; an author's own beside them are
    // not its).
    const std::set<std::string> events = {"start", "move", "death", "warp", "clear"};
    std::ifstream made(kProject / ".made-by-the-build");
    int templates = 0;
    std::string hash;
    for (std::string line; made >> hash && std::getline(made >> std::ws, line);) {
        if (line.rfind("templates/", 0) != 0) continue;
        ++templates;
        const std::string name = fs::path(line).stem().string();
        const bool isEvent = name.rfind("event-", 0) == 0 && events.count(name.substr(6));
        EXPECT_TRUE(isEvent || kinds.count(name)) << line << " names no kind of the factory";
    }
    EXPECT_EQ(templates, 77 + 5);
}

// The project's new-stage map and a stage made from the templates (both saved by the editor): each
// passes the checker and plays to its clear, and saved again by the editor it plays frame for frame
// the same.
TEST(AuthoredStage, AMapMadeFromTheTemplatesPassesTheCheckerPlaysToItsClearAndReturnsToTheTitle) {
    struct Case {
        fs::path map;
        std::vector<const char*> kinds; // every object placed from a template is built
    };
    const Case cases[] = {
        {kProject / "new-stage.tmx", {"Zangoal"}},
        {kTemplateStage, {"Zangoal", "ItemKinoko", "EasyLift", "Hekiga", "Ringo", "LiftX"}},
    };
    const bool editorHere = haveProgram("tiled");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.map.filename().string());
        const std::string check = std::string(ZQ_BUILD_DIR) + "/tools/zq_stagecheck " + ZQ_BUILD_DIR +
                                  "/assets " + quoted(c.map) + " >/dev/null";
        EXPECT_EQ(std::system(check.c_str()), 0) << "the stage checker finds fault with " << c.map;

        testsupport::TempDir dir("zq-authored");
        const fs::path right = dir.path() / "right.txt";
        std::ofstream(right) << "1 press R\n";
        const std::string rest = " --frames 800 --dump-objects --input " + quoted(right);
        e2e::Run run = e2e::play("--map " + quoted(c.map) + rest, dir.path().string());
        ASSERT_EQ(run.exitCode, 0) << run.log;
        const std::string& first = run.dump.front();
        EXPECT_EQ(field(first, "nowArea"), "custom");
        for (const char* kind : c.kinds)
            EXPECT_NE(first.find(std::string("\"kind\":\"") + kind + "\""), std::string::npos) << kind;
        EXPECT_EQ(intField(first, "objects"), static_cast<int>(c.kinds.size()));
        EXPECT_EQ(field(first, "x"), "115") << "the hero stands on the start";
        const int cleared = e2e::firstWhere(
            run.dump, [](const std::string& r) { return field(r, "scene") == "ClearSceneLayer"; });
        ASSERT_GT(cleared, 0) << "the goal does not clear the stage";
        EXPECT_EQ(field(run.dump.back(), "scene"), "TitleSceneLayer") << "a custom stage ends at the title";
        EXPECT_EQ(intField(run.dump.back(), "deathCount"), 0);

        // Into another folder, so that every path the editor writes is rewritten.
        if (!editorHere) continue;
        const fs::path resaved = dir.path() / "resaved.tmx";
        ASSERT_EQ(editor("tiled --export-map " + quoted(c.map) + " " + quoted(resaved)), 0);
        testsupport::TempDir again("zq-authored-again");
        e2e::Run replay = e2e::play("--map " + quoted(resaved) + rest, again.path().string());
        ASSERT_EQ(replay.exitCode, 0) << replay.log;
        EXPECT_EQ(replay.dump, run.dump);
    }
    if (!editorHere)
        GTEST_SKIP() << "the map editor (system package tiled) is not installed to save them again";
}

// The editor's "Check stage" tells each finding with where the editor shows the object.
TEST(AuthoredStage, TheCheckerTellsWhereTheEditorShowsEachObjectAndFlagsSetToFalse) {
    testsupport::TempDir dir("zq-check");
    std::ifstream in(kTemplateStage);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The same map elsewhere, naming the project's files from there, with two faults.
    const std::string fromHere = fs::relative(kProject, dir.path()).string() + "/";
    for (std::size_t at; (at = text.find("../../../authoring/")) != std::string::npos;)
        text.replace(at, std::string("../../../authoring/").size(), fromHere);
    for (auto [from, to] :
         {std::pair<std::string, std::string>{"name=\"noeasy\" type=\"bool\" value=\"true\"",
                                              "name=\"noeasy\" type=\"bool\" value=\"false\""},
          {"name=\"param1\" value=\"4\"", "name=\"param1\" value=\"40\""}}) {
        ASSERT_NE(text.find(from), std::string::npos) << from;
        text.replace(text.find(from), from.size(), to);
    }
    const fs::path map = dir.path() / "faults.tmx", out = dir.path() / "out.txt";
    std::ofstream(map) << text;
    const std::string check = std::string(ZQ_BUILD_DIR) + "/tools/zq_stagecheck " + ZQ_BUILD_DIR +
                              "/assets " + quoted(map) + " >" + quoted(out);
    EXPECT_NE(std::system(check.c_str()), 0);
    std::ifstream found(out);
    const std::string lines((std::istreambuf_iterator<char>(found)), std::istreambuf_iterator<char>());
    EXPECT_NE(
        lines.find(
            "faults.tmx: enemy 3 \"liftx\": needs \"param1\" from 1 to 22 (has \"40\") (at x 1225, y 475: "
            "cell 24, 9)"),
        std::string::npos)
        << lines;
    EXPECT_NE(lines.find("faults.tmx: enemy 0 \"ringo\": has noeasy set to false, which still counts as on"),
              std::string::npos)
        << lines;
}

// The editor's "Check stage" command as the editor runs it (in the project folder, on the saved map):
// the checker finds nothing, and the solver finds the way through, for a map of the project's own
// folder and for one in a folder of it (whose tilesets and templates are named with "../").
TEST(AuthoredStage, CheckStageRunsTheCheckerAndTheSolverOnTheOpenMap) {
    testsupport::TempDir dir("zq-check-stage");
    for (const char* map : {"new-stage.tmx", "stages/1-1.tmx"}) {
        SCOPED_TRACE(map);
        const fs::path out = dir.path() / "out.txt";
        const std::string command = "cd " + quoted(kProject) + " && ZQ_BUILD_DIR=" + quoted(ZQ_BUILD_DIR) +
                                    " SOLVE_SECONDS=4 sh check-stage.sh " + quoted(kProject / map) + " >" +
                                    quoted(out) + " 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0);
        std::ifstream in(out);
        const std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NE(said.find("the stage checker finds nothing to mend"), std::string::npos) << said;
        EXPECT_TRUE(said.find("(normal): clear in frame") != std::string::npos ||
                    said.find("(normal): warp in frame") != std::string::npos)
            << said;
    }
}

// A map that the stage scene cannot play is refused with its reason, and the runner stops cleanly.
TEST(AuthoredStage, AMapThatCannotBePlayedIsRefusedWithTheReason) {
    testsupport::TempDir dir("zq-refused");
    struct Case {
        const char* what;
        std::string text;
        const char* reason;
    };
    const Case cases[] = {
        {"not a map", "<map", "malformed XML"},
        {"no collision layer",
         "<map width=\"2\" height=\"20\" tilewidth=\"50\" tileheight=\"50\"><objectgroup "
         "name=\"event\"/></map>",
         "has no \"collision\" layer"},
        {"a template that is not there",
         "<map width=\"2\" height=\"20\" tilewidth=\"50\" tileheight=\"50\"><objectgroup "
         "name=\"enemy\"><object "
         "template=\"gone.tx\" x=\"0\" y=\"0\"/></objectgroup></map>",
         "cannot read the template \"gone.tx\""},
        {"a stage name that leaves the pack",
         "<map width=\"2\" height=\"20\" tilewidth=\"50\" tileheight=\"50\"><properties><property "
         "name=\"STAGE\" "
         "value=\"../1-1\"/></properties></map>",
         "is not a stage name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path map = dir.path() / "refused.tmx";
        std::ofstream(map, std::ios::trunc) << c.text;
        e2e::Run run = e2e::play("--map " + quoted(map) + " --frames 5", dir.path().string());
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.log.find(c.reason), std::string::npos) << run.log;
    }
}

// The editor's copy of each pack stage, its objects placed from the templates, plays that stage's
// first recorded run to the same outcome frame and state.
struct EditorCopy : ::testing::TestWithParam<e2e::ReplayRow> {};

std::vector<e2e::ReplayRow> firstRowOfEachStage() {
    std::vector<e2e::ReplayRow> rows;
    std::set<std::string> seen;
    for (const e2e::ReplayRow& row : e2e::replayRows())
        if (row.stage != "-" && seen.insert(row.stage).second) rows.push_back(row);
    return rows;
}

TEST_P(EditorCopy, ReplaysAsThePackStage) {
    const e2e::ReplayRow& row = GetParam();
    testsupport::TempDir dir("zq-copy");
    e2e::Run run =
        e2e::play("--map " + quoted(kProject / "stages" / (row.stage + ".tmx")) + e2e::replayArgs(row),
                  dir.path().string());
    ASSERT_EQ(run.exitCode, 0) << run.log;
    const e2e::ReplayOutcome outcome = e2e::replayOutcome(run.dump);
    if (row.outcomeFrame >= 0) {
        EXPECT_EQ(outcome.frame, row.outcomeFrame);
    }
    EXPECT_EQ(outcome.hash, row.finalHash);
}

INSTANTIATE_TEST_SUITE_P(PackStages, EditorCopy, ::testing::ValuesIn(firstRowOfEachStage()),
                         [](const ::testing::TestParamInfo<e2e::ReplayRow>& p) {
                             std::string name = p.param.stage;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

TEST(LiveReload, ASavedMapRebuildsTheStageWithTheHeroAtTheStartAndABrokenSaveKeepsTheStageInPlay) {
    testsupport::TempDir dir("zq-reload");
    const fs::path map = dir.path() / "stage.tmx", saved = dir.path() / "saved.tmx",
                   broken = dir.path() / "broken.tmx";
    std::ofstream(map) << testsupport::smallStage(4, {"ringo"});
    std::ofstream(saved) << testsupport::smallStage(8, {"ringo", "ringo", "hekiga"});
    std::ofstream(broken) << "<map width=\"30\"";
    const fs::path right = dir.path() / "right.txt";
    std::ofstream(right) << "1 press R\n";
    e2e::Run run =
        e2e::play("--map " + quoted(map) + " --watch --replace-at 60:" + saved.string() +
                      " --replace-at 120:" + broken.string() + " --frames 180 --input " + quoted(right),
                  dir.path().string());
    ASSERT_EQ(run.exitCode, 0) << run.log;
    auto heroX = [&](int frame) {
        return std::stof(field(run.dump[static_cast<std::size_t>(frame - 1)], "x"));
    };
    auto objects = [&](int frame) {
        return intField(run.dump[static_cast<std::size_t>(frame - 1)], "objects");
    };
    EXPECT_GT(heroX(59), 112.5f) << "the hero walks from the first start";
    EXPECT_EQ(objects(59), 1);
    // From the frame of the save on, the new layout is in play and the hero stands on its start.
    EXPECT_EQ(heroX(60), 212.5f);
    EXPECT_EQ(objects(60), 3);
    EXPECT_NE(run.log.find("stage.tmx reloaded: event 1 moved or changed; enemy +1 hekiga, +1 ringo; stage "
                           "custom starts again"),
              std::string::npos)
        << run.log;
    // The broken save is refused with its reason and the stage goes on as it was.
    EXPECT_NE(run.log.find("stage.tmx: the saved map is refused (malformed XML"), std::string::npos)
        << run.log;
    for (int frame = 120; frame <= 180; ++frame) {
        ASSERT_EQ(field(run.dump[static_cast<std::size_t>(frame - 1)], "scene"), "GameSceneLayer") << frame;
        ASSERT_EQ(objects(frame), 3) << frame;
    }
    EXPECT_EQ(heroX(180), heroX(119)) << "nothing started the stage again";
}

} // namespace

namespace {

using Surface = std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)>;

Surface loadPicture(const fs::path& path) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    SDL_Surface* rgba = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    if (loaded) SDL_FreeSurface(loaded);
    return Surface(rgba, SDL_FreeSurface);
}

// Whether the two pictures differ anywhere inside the box.
bool differIn(const SDL_Surface& a, const SDL_Surface& b, int x0, int y0, int x1, int y1) {
    for (int y = std::max(0, y0); y < std::min({y1, a.h, b.h}); ++y)
        for (int x = std::max(0, x0); x < std::min({x1, a.w, b.w}); ++x) {
            const auto* pa = static_cast<const uint32_t*>(a.pixels) + y * a.pitch / 4 + x;
            const auto* pb = static_cast<const uint32_t*>(b.pixels) + y * b.pitch / 4 + x;
            if (*pa != *pb) return true;
        }
    return false;
}

// The editor's renderer (tmxrasterizer) draws a map's objects as their pictures once the map is
// saved with its templates detached, as the README's pictures are made: every object of the "enemy"
// group shows, over what the map shows without that group.
TEST(EditorView, TheTemplateMapAndEveryPackStageShowEachObjectAsItsPicture) {
    if (!haveProgram("tiled") || !haveProgram("tmxrasterizer"))
        GTEST_SKIP() << "the map editor (system package tiled) is not installed";
    std::vector<fs::path> maps = {kProject / "new-stage.tmx"};
    for (const auto& entry : fs::directory_iterator(kProject / "stages"))
        maps.push_back(entry.path());
    std::sort(maps.begin(), maps.end());
    ASSERT_GT(maps.size(), 30u);
    testsupport::TempDir dir("zq-view");
    for (const fs::path& map : maps) {
        SCOPED_TRACE(map.filename().string());
        const fs::path view = dir.path() / "view.tmx", shown = dir.path() / "shown.png",
                       bare = dir.path() / "bare.png";
        ASSERT_EQ(editor("tiled --export-map --detach-templates " + quoted(map) + " " + quoted(view)), 0);
        // At half size, as the README shows a stage.
        ASSERT_EQ(editor("tmxrasterizer --scale 0.5 " + quoted(view) + " " + quoted(shown)), 0);
        ASSERT_EQ(editor("tmxrasterizer --scale 0.5 --hide-layer enemy " + quoted(view) + " " + quoted(bare)),
                  0);
        Surface a = loadPicture(shown), b = loadPicture(bare);
        ASSERT_TRUE(a && b) << IMG_GetError();
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file(view.c_str()));
        pugi::xml_node enemies = doc.child("map").find_child_by_attribute("objectgroup", "name", "enemy");
        int objects = 0;
        for (pugi::xml_node o : enemies.children("object")) {
            // The object pictures stand on their centre.
            const double x = o.attribute("x").as_double(), y = o.attribute("y").as_double();
            const double w = o.attribute("width").as_double(), h = o.attribute("height").as_double();
            EXPECT_TRUE(o.attribute("gid")) << o.attribute("name").value() << " is no picture";
            EXPECT_TRUE(differIn(*a, *b, static_cast<int>((x - w / 2) / 2), static_cast<int>((y - h / 2) / 2),
                                 static_cast<int>((x + w / 2) / 2), static_cast<int>((y + h / 2) / 2)))
                << o.attribute("name").value() << " at (" << x << ", " << y << ") does not show";
            ++objects;
        }
        EXPECT_GT(objects, 0);
    }
}

} // namespace
