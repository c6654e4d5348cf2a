/*
 * Checks the two overlays a stage map can ask for through its SPLAYER property: black paint on a
 * grid of screen squares, which a finger wipes off, and a scope picture that a finger moves about.
 * A test plays a flat stage with one overlay, feeds in touches or map points, and compares the
 * overlay's own state with a set of squares or a position. Touches are followed by a step before
 * anything is checked, while paint is checked straight after the call that lays it.
 */
#include "GameSceneTestSupport.h"

#include "BlindLayer.h"
#include "ScopeLayer.h"

#include <set>
#include <utility>

using namespace stagetest;

namespace {

using Cell = std::pair<int, int>; // column, row

struct OverlaysTest : StageTest {
    void SetUp() override {
        StageTest::SetUp();
        gametest::addSolidFrame("pointer.png", 20, 20);
        gametest::addSolidFrame("scope.png", 300, 300); // 150 x 150 points
    }

    // A flat stage 60 cells wide with the given overlay and the hero standing at x.
    GameSceneLayer* playWithOverlay(const std::string& overlay, float heroX = 100) {
        StageMap map;
        map.rows = {floorRow(60)};
        map.properties = {{"SPLAYER", overlay}};
        map.events = {startAt(heroX, kOnBottomFloor)};
        GameSceneLayer* stage = play("1-1", map);
        step();
        return stage;
    }

    // Reads the grid back as a set, so that one comparison catches both a missing square and one
    // painted by mistake.
    static std::set<Cell> blackened(const BlindLayer* blind) {
        std::set<Cell> cells;
        for (int row = 0; row < BlindLayer::kRows; ++row)
            for (int column = 0; column < blind->columns; ++column)
                if (blind->isBlind(column, row)) cells.insert({column, row});
        return cells;
    }
    static std::set<Cell> everyCell(const BlindLayer* blind) {
        std::set<Cell> cells;
        for (int row = 0; row < BlindLayer::kRows; ++row)
            for (int column = 0; column < blind->columns; ++column)
                cells.insert({column, row});
        return cells;
    }
    // Finds the scope by its type among the stage layer's children. The result is null on a stage
    // without a scope, so callers assert it before use.
    static ScopeLayer* scope() {
        for (const auto& child : layer()->getChildren())
            if (auto* s = dynamic_cast<ScopeLayer*>(child.get())) return s;
        return nullptr;
    }
};

TEST_F(OverlaysTest, TheBlindCoversTheScreenWithClearSquares) {
    // The counts follow from 25-point squares on a window 568 points wide: 568 / 25 = 22.72,
    // rounded up to 23 columns, with 13 rows in the same way. The grid therefore reaches a little
    // past the window at the right and the top.
    GameSceneLayer* stage = playWithOverlay("BLIND");
    ASSERT_NE(stage->blindLayer, nullptr);
    EXPECT_EQ(stage->blindLayer->getZOrder(), GameSceneLayer::kZOverlay);
    EXPECT_EQ(stage->blindLayer->columns, 23);
    EXPECT_EQ(stage->blindLayer->cells->count(), 23u * 13u);
    EXPECT_TRUE(blackened(stage->blindLayer).empty());
}

// The expected squares fit corners 12.5 points from the finger on both axes. A touch at (300, 310)
// has corners at x 287.5 and 312.5, columns 11 and 12, and at y 297.5, row 11; the upper two, at y
// 322.5, lie above the window and wipe nothing. At (560, 250) the right corners fall at x 572.5,
// past the window's 568, so only column 21 is wiped.
TEST_F(OverlaysTest, ATouchWipesTheSquaresUnderTheCornersOfASquareAroundTheFinger) {
    const struct {
        const char* name;
        engine::Vec2 touch;
        std::set<Cell> wiped;
    } cases[] = {
        {"bottom-left corner: three corners off the window", {12, 12}, {{0, 0}}},
        {"on a grid point: the four squares around it", {25, 25}, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
        // The top row and the last column reach past the window; points there are not used.
        {"at the top edge", {300, 310}, {{11, 11}, {12, 11}}},
        {"at the right edge", {560, 250}, {{21, 9}, {21, 10}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        // The fixture's SetUp runs once per test, not once per case, so the frame is added again
        // after each fresh start and before the stage is built.
        gametest::addSolidFrame("pointer.png", 20, 20);
        BlindLayer* blind = playWithOverlay("BLIND")->blindLayer;
        const std::set<Cell> all = everyCell(blind);
        // Painting at the centre of a square, such as (87.5, 12.5) for column 3 of row 0, keeps
        // the point clear of the edges, where rounding could pick a neighbour.
        for (const Cell& cell : all)
            blind->addBlind({(cell.first + 0.5f) * 25, (cell.second + 0.5f) * 25});
        ASSERT_EQ(blackened(blind), all);

        touchDown(1, c.touch.x, c.touch.y);
        step();
        std::set<Cell> expected;
        for (const Cell& cell : all)
            if (!c.wiped.count(cell)) expected.insert(cell);
        EXPECT_EQ(blackened(blind), expected);
        EXPECT_TRUE(blind->pointer->isVisible());
        EXPECT_EQ(blind->pointer->getPosition(), c.touch);
        touchUp(1, c.touch.x, c.touch.y);
        step();
        EXPECT_FALSE(blind->pointer->isVisible());
    }
}

TEST_F(OverlaysTest, ARubbingFingerWipesWhereverItMoves) {
    BlindLayer* blind = playWithOverlay("BLIND")->blindLayer;
    for (int column = 0; column < blind->columns; ++column)
        blind->addBlind({column * 25 + 12.5f, 112.5f}); // row 4
    touchDown(1, 200, 112.5f);
    step();
    touchMove(1, 300, 112.5f);
    step();
    // The touch at x 200 reaches 187.5 and 212.5, columns 7 and 8; the move to 300 reaches 287.5
    // and 312.5, columns 11 and 12. Columns 9 and 10 stay black because only the reported
    // positions wipe, not the path between them.
    std::set<Cell> expected;
    for (int column = 0; column < blind->columns; ++column)
        if (column != 7 && column != 8 && column != 11 && column != 12) expected.insert({column, 4});
    EXPECT_EQ(blackened(blind), expected);
}

TEST_F(OverlaysTest, PaintGoesOnTheSquareUnderItsScreenPointAndStaysThereWhenTheViewScrolls) {
    GameSceneLayer* stage = playWithOverlay("BLIND");
    ASSERT_EQ(stage->tileMap->getPositionX(), -50) << "the view starts pinned at the map's left end";
    // Screen point = (map x - 50, map y - 75); the grid is 23 x 13 squares of 25.
    const struct {
        engine::Vec2 mapPoint;
        bool painted;
        Cell cell;
    } cases[] = {
        {{150, 100}, true, {4, 1}}, {{624, 100}, true, {22, 1}}, // past the window's edge, on the grid
        {{625, 100}, false, {}},    {{40, 100}, false, {}},      // off the grid: right, left
        {{150, 74}, false, {}},     {{150, 399}, true, {4, 12}}, {{150, 400}, false, {}}, // below, top
        {{50, 100}, true, {0, 1}},  {{150, 75}, true, {4, 0}}, // the grid's left and bottom edges
    };
    // The set grows from case to case, so each check also proves that the earlier paint is still
    // there and that an off-grid point added nothing. For example, 624 - 50 = 574 falls in column
    // 22, while 625 - 50 = 575 is exactly 23 squares and already outside.
    std::set<Cell> expected;
    for (const auto& c : cases) {
        SCOPED_TRACE("map point (" + std::to_string(c.mapPoint.x) + ", " + std::to_string(c.mapPoint.y) +
                     ")");
        stage->addBlindCell(c.mapPoint);
        if (c.painted) expected.insert(c.cell);
        EXPECT_EQ(blackened(stage->blindLayer), expected);
    }

    // Moved without the pad: a finger on the pad would wipe the squares under it.
    hero()->mapPos.x = 800;
    step();
    ASSERT_EQ(stage->tileMap->getPositionX(), 284 - 800);
    EXPECT_EQ(blackened(stage->blindLayer), expected) << "the squares are fixed to the screen";
    // With the map at -516, map x 150 is now at screen x -366. The same call painted square (4, 1)
    // before the scroll, so the view's current position decides the square.
    stage->addBlindCell({150, 100});
    EXPECT_EQ(blackened(stage->blindLayer), expected) << "that map point has scrolled off the screen";
}

TEST_F(OverlaysTest, PaintOnAStageWithoutTheBlindIsIgnoredAndSaidOnce) {
    GameSceneLayer* stage = playWithOverlay("NONE");
    EXPECT_EQ(stage->blindLayer, nullptr);
    stage->addBlindCell({150, 100});
    stage->addBlindCell({200, 100});
    EXPECT_EQ(
        std::count_if(logLines.begin(), logLines.end(),
                      [](const std::string& l) { return l.find("without the blind") != std::string::npos; }),
        1);
}

TEST_F(OverlaysTest, TheScopeFollowsTheFingerButNotInThePadCorners) {
    playWithOverlay("SCOPE");
    ScopeLayer* s = scope();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getZOrder(), GameSceneLayer::kZOverlay);
    const engine::Vec2 start{568 * 0.2f, 125};
    EXPECT_EQ(s->getPosition(), start);

    const struct {
        engine::Vec2 touch;
        bool moves;
    } cases[] = {
        {{150, 50}, false}, {{480, 50}, false}, // the pad's corners
        {{300, 50}, true},  {{150, 100}, true}, {{468, 99}, true},
        {{200, 99}, true},  {{199, 99}, false}, {{469, 99}, false}, // the corners' edges
    };
    int finger = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE("touch at (" + std::to_string(c.touch.x) + ", " + std::to_string(c.touch.y) + ")");
        // Each touch starts from the same place; otherwise a scope left behind by the previous
        // case could hide a touch that wrongly moved it or failed to. The cases put the dead
        // corners below y 100, left of x 200 and right of x 468.
        s->setPosition(start);
        touchDown(finger, c.touch.x, c.touch.y);
        step();
        EXPECT_EQ(s->getPosition(), c.moves ? c.touch : start);
        touchUp(finger, c.touch.x, c.touch.y);
        step();
        ++finger;
    }

    touchDown(finger, 300, 200);
    step();
    touchMove(finger, 350, 150);
    step();
    EXPECT_EQ(s->getPosition(), engine::Vec2(350, 150)) << "a moving finger drags the scope";
    touchUp(finger, 350, 150);
    step();
}

TEST_F(OverlaysTest, ThePadStillSteersTheHeroUnderTheScope) {
    playWithOverlay("SCOPE");
    ScopeLayer* s = scope();
    ASSERT_NE(s, nullptr);
    const engine::Vec2 start = s->getPosition();
    const float x = hero()->mapPos.x;
    press(kRightButton);
    step(10);
    // Ten steps at 2.5 points each give the 25 points. The finger rests on a pad button, inside a
    // corner the scope ignores, so the scope must stay where it was.
    EXPECT_EQ(hero()->mapPos.x, x + 25) << "the scope takes no touch away from the pad";
    EXPECT_EQ(s->getPosition(), start);
}

} // namespace
