#include "Readability.h"

#include "ControlLayer.h"
#include "EnemyData/Enemy.h"
#include "GameSceneLayer.h"
#include "SpriteBtn.h"
#include "Zandel.h"

#include "headless/InputScript.h"
#include "headless/StageRun.h"

#include "engine/Director.h"
#include "engine/TMXMapInfo.h"
#include "engine/TMXObjectGroup.h"
#include "engine/Value.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <set>

namespace fs = std::filesystem;

namespace stagecheck {

namespace {

constexpr const char* kNoEasy = "noeasy";
constexpr const char* kOnEasy = "oneasy";

// Frames a route is followed after its last input, for endings that take a while (a goal's walk).
constexpr int kFramesAfterInput = 1200;

// The pad buttons a thumb rests on; the pause button sits in a top corner, clear of the play.
constexpr char kPadButtons[] = {'L', 'R', 'A'};

// Stage objects that never harm the hero, by class: scenery, lifts, items and goals, blocks, the
// generators that are never shown, and the final opponent, which falls to a touch.
const std::set<std::string>& harmlessKinds() {
    static const std::set<std::string> kinds = {
        "Ringo",      "Hekiga",      "Hint_Blind", "LiftX",    "LiftX2",     "EasyLift",
        "TLiftCon",   "TLift",       "Item",       "ItemJet",  "ItemDouble", "ItemDouble2",
        "ItemKinoko", "ItemPropera", "Zangoal",    "Zangoal2", "Zan",        "Sfin1",
        "Sfin2",      "Sfin5",       "Zdrock",     "Wizbo",    "Kouhaku",    "Zdda",
        "Zdmura",     "FlashGen",    "PenginGen",  "MPengen",  "UtyuGen",    "Yuka"};
    return kinds;
}

// Objects that come into view where their own rule puts them, whatever the stage does: the leaping
// penguins are spawned by their generators at a fixed side offset from the hero (192 or 240
// points) at the map's bottom edge, below the screen, so the pad's buttons cover the edge they
// leap out of on every stage. The fire bubble leaps out of the bottom row 60 frames after it
// wakes, which it does a fixed distance ahead of the view: for a hero walking on, that first leap
// always rises at the jump button's inner edge (and the next ones, 60 frames of waiting apart,
// over the arrows). No stage can move them out from behind a button.
const std::set<std::string>& placedByTheirOwnRule() {
    static const std::set<std::string> kinds = {"Tobipen", "MTobipen", "Babble"};
    return kinds;
}

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// The screen rectangle of a node drawn at a screen point, by its anchor (a tree stands on its foot,
// most sprites hang on their centre).
engine::Rect boxAt(const engine::Node& node, const engine::Vec2& at) {
    const engine::Size size = node.getContentSize();
    const engine::Vec2 anchor = node.getAnchorPointInPoints();
    return {at.x - anchor.x, at.y - anchor.y, size.width, size.height};
}

// The pad buttons' rectangles on the screen, by button letter.
std::map<char, engine::Rect> padButtonBoxes(const GameSceneLayer& stage) {
    std::map<char, engine::Rect> boxes;
    if (!stage.controlLayer) return boxes;
    for (char letter : kPadButtons) {
        SpriteBtn* b = stage.controlLayer->buttonFor(letter);
        if (!b || !b->getParent()) continue;
        boxes[letter] = boxAt(*b, b->getParent()->convertToWorldSpace(b->getPosition()));
    }
    return boxes;
}

// The first pad button whose rectangle the box overlaps, or 0.
char buttonOver(const std::map<char, engine::Rect>& buttons, const engine::Rect& box) {
    for (const auto& [letter, rect] : buttons)
        if (rect.intersectsRect(box)) return letter;
    return 0;
}

std::string at(int frame) { return "frame " + std::to_string(frame); }

} // namespace

std::vector<Breach> checkEasyFlags(const std::string& mapPath) {
    std::vector<Breach> out;
    const std::string file = fs::path(mapPath).filename().string();
    std::unique_ptr<engine::TMXMapInfo> map = engine::TMXMapInfo::parseFile(mapPath);
    if (!map) return out; // the contract check reports a map that does not load
    for (const auto& group : map->objectGroups) {
        if (group->getGroupName() != "enemy") continue;
        std::size_t index = 0;
        for (const auto& ref : *group->getObjects()) {
            auto* object = dynamic_cast<engine::Dictionary*>(ref.get());
            if (!object) continue;
            const std::string who =
                "enemy " + std::to_string(index++) + " \"" + object->stringForKey("name") + "\"";
            if (object->hasKey(kNoEasy) && object->hasKey(kOnEasy))
                out.push_back({file, who, "has both \"noeasy\" and \"oneasy\": it exists in neither mode"});
            for (const auto& [key, value] : *object)
                if (key != kNoEasy && key != kOnEasy && lower(key).find("easy") != std::string::npos)
                    out.push_back(
                        {file, who,
                         "has \"" + key + "\", which the game does not read (\"noeasy\" or \"oneasy\")"});
        }
    }
    return out;
}

std::vector<Breach> checkRoute(const std::string& packDir, const std::string& stage, bool easy,
                               const std::string& inputPath) {
    std::vector<Breach> out;
    const std::string file =
        fs::path(stage).extension() == ".tmx" ? fs::path(stage).filename().string() : stage + ".tmx";
    const std::string route = "route " + fs::path(inputPath).filename().string() + (easy ? " (easy)" : "");
    InputScript script;
    std::string error;
    if (!script.load(inputPath, error)) {
        out.push_back({file, route, "cannot be read: " + error});
        return out;
    }
    bool refused = false;
    std::unique_ptr<StageRun> run = StageRun::open({stage, easy, packDir}, error, refused);
    if (!run) {
        out.push_back({file, route, "cannot be played: " + error});
        return out;
    }
    const engine::Size win = engine::Director::getInstance().getWinSize();
    const engine::Rect screen(0, 0, win.width, win.height);
    std::set<char> heroReported;
    // The objects in view in the last frame; held, so that an address is never a new object's.
    std::map<engine::Ref*, engine::RefPtr<engine::Ref>> inView;
    std::set<std::string> objectReported;
    float lastY = run->hero() ? run->hero()->mapPos.y : 0;
    const int lastFrame = script.lastFrame() + kFramesAfterInput;
    for (int frame = 1; frame <= lastFrame && run->ending() == StageRun::Ending::None; ++frame) {
        for (const InputEvent& e : script.eventsAt(frame))
            run->apply(e);
        run->step();
        GameSceneLayer* scene = run->stage();
        Zandel* hero = run->hero();
        if (!scene || !hero) break;
        const auto buttons = padButtonBoxes(*scene);
        // Standing: no vertical speed and the same height as a frame before.
        const bool standing = hero->speedY == 0 && hero->mapPos.y == lastY && hero->state == 0;
        lastY = hero->mapPos.y;
        const engine::Rect heroBox = boxAt(*hero, run->screenPoint(hero->mapPos));
        if (char b = standing ? buttonOver(buttons, heroBox) : 0; b && heroReported.insert(b).second)
            out.push_back({file, route,
                           at(frame) + ": the hero stands under the pad's " + std::string(1, b) + " button"});
        std::map<engine::Ref*, engine::RefPtr<engine::Ref>> nowInView;
        for (const auto& ref : *scene->objects) {
            auto* e = dynamic_cast<Enemy*>(ref.get());
            if (!e || !e->isActive || harmlessKinds().count(e->describe())) continue;
            const engine::Rect box = boxAt(*e, run->screenPoint(e->mapPos));
            if (!box.intersectsRect(screen)) continue;
            nowInView[e] = ref;
            const std::string kind = e->describe();
            if (inView.count(e) || placedByTheirOwnRule().count(kind)) continue;
            if (char b = buttonOver(buttons, box); b && objectReported.insert(kind + b).second)
                out.push_back({file, route,
                               at(frame) + ": a " + kind + " comes into view behind the pad's " +
                                   std::string(1, b) + " button"});
        }
        inView.swap(nowInView);
    }
    return out;
}

} // namespace stagecheck
