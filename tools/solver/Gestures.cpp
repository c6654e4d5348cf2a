#include "Gestures.h"

#include "EnemyData/Enemy.h"
#include "GameSceneLayer.h"
#include "Zandel.h"

#include <cmath>
#include <set>

namespace solver {

namespace {

// Touches the solver makes are its own finger, apart from the pad's.
constexpr int kFingerId = 1;
// Samples: a level phone, tilted fully one way or the other, and a shake (well past any
// threshold an object has: 1 g of tilt, 2 g of a shake).
constexpr double kTiltG = 1.0;
constexpr double kShakeG = 2.0;
// The blocks of the block-placing pad are 25 x 10 points; placed beside the hero's feet (its box is
// 20 x 25), at the height of its feet or one cell up, one to three block widths ahead.
constexpr float kBlockHalfHeight = 5;
constexpr float kHeroHalfWidth = 10;
constexpr float kHeroHalfHeight = 12.5f;
constexpr float kBlockHalfWidth = 12.5f;
constexpr float kCell = 25;
// Touch points are kept to half points, which the input file writes and reads back exactly.
float halfPoints(float v) { return std::round(v * 2) / 2; }

InputEvent tilt(double x, double y, double z) {
    InputEvent e;
    e.kind = InputEvent::Kind::Tilt;
    e.x = x;
    e.y = y;
    e.z = z;
    return e;
}

Gesture sample(const std::string& name, double x, double y, double z) {
    return {name, [=](const StageRun&, int) { return std::vector<InputEvent>{tilt(x, y, z)}; }};
}

// A tap that puts the next block with its centre at (hero x + forward * dx, feet + dy).
Gesture block(const std::string& name, float dx, float dy) {
    return {name, [=](const StageRun& run, int forward) {
                const Zandel* hero = run.hero();
                const engine::Vec2 centre{hero->mapPos.x + static_cast<float>(forward) * dx,
                                          hero->mapPos.y - kHeroHalfHeight - kBlockHalfHeight + dy};
                const engine::Vec2 p = run.screenPoint(centre);
                InputEvent down;
                down.kind = InputEvent::Kind::TouchDown;
                down.id = kFingerId;
                down.x = halfPoints(p.x);
                down.y = halfPoints(p.y);
                InputEvent up = down;
                up.kind = InputEvent::Kind::TouchUp;
                up.frame = 1;
                return std::vector<InputEvent>{down, up};
            }};
}

std::vector<Gesture> blockPlacing() {
    std::vector<Gesture> out;
    for (int ahead = 0; ahead < 3; ++ahead)
        for (int up = 0; up < 2; ++up) {
            const float dx = kHeroHalfWidth + kBlockHalfWidth + ahead * 2 * kBlockHalfWidth;
            out.push_back(block("block " + std::to_string(ahead + 1) + " ahead" + (up ? ", a cell up" : ""),
                                dx, up * kCell));
        }
    return out;
}

// Who reads touch or tilt, by class, and what the solver offers each.
struct Reader {
    const char* className;
    const char* offered;
    std::vector<Gesture> (*gestures)();
};

const Reader kReaders[] = {
    // The hero of the ceiling walk turns over on a tilt held while it stands, and back.
    {"RevZandel", "tilt over, back and level",
     [] {
         return std::vector<Gesture>{sample("tilt over", 0, kTiltG, 0), sample("tilt back", 0, -kTiltG, 0),
                                     sample("level", 0, 0, 0)};
     }},
    // The sinking ceiling rises while the phone is tilted and sinks while it is level.
    {"DownWall", "tilt and level",
     [] {
         return std::vector<Gesture>{sample("tilt", 0, kTiltG, 0), sample("level", 0, 0, 0)};
     }},
    // The item a shake pushes.
    {"ItemDouble2", "a shake", [] { return std::vector<Gesture>{sample("shake", kShakeG, 0, 0)}; }},
    // The pad that places two blocks under the finger.
    {"TLiftCon", "taps that place a block beside the hero", blockPlacing},
};

} // namespace

GestureSet gesturesFor(const StageRun& run) {
    GestureSet set;
    std::set<std::string> present;
    if (run.hero()) present.insert(run.hero()->describe());
    if (GameSceneLayer* stage = run.stage())
        for (const auto& entry : *stage->objects)
            present.insert(static_cast<const Enemy*>(entry.get())->describe());
    for (const Reader& r : kReaders) {
        if (!present.count(r.className)) continue;
        for (Gesture& g : r.gestures())
            set.gestures.push_back(std::move(g));
        set.readers.push_back(std::string(r.className) + ": " + r.offered);
    }
    return set;
}

} // namespace solver
