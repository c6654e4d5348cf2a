/*
 * Starts stages and reports on the running game, keeping no state of its own: the queries look the
 * scene up again through the Director each time. The active scene's first child is taken as the
 * screen's layer, and its type decides what can be reported. dumpFields returns a run of JSON
 * members rather than a whole object; zq_state_json puts the braces around it.
 */
#include "GameView.h"

#include "AppEntry.h"
#include "headless/Json.h"

#include "Attempts/TheatreLayer.h"
#include "ControlLayer.h"
#include "EnemyData/Enemy.h"
#include "GameManager.h"
#include "GameSceneLayer.h"
#include "OutsideStageMap.h"
#include "SceneFactory.h"
#include "SpriteBtn.h"
#include "Zandel.h"

#include "engine/Director.h"
#include "engine/Transition.h"

#include <cctype>
#include <cstdlib>

namespace {

// Depth-first search that tests the node itself before its children, so the first match in child
// order wins; null when nothing matches.
template <class T>
T* findNode(engine::Node* node) {
    if (!node) return nullptr;
    if (auto* found = dynamic_cast<T*>(node)) return found;
    for (const auto& child : node->getChildren())
        if (T* found = findNode<T>(child.get())) return found;
    return nullptr;
}

engine::Node* activeLayer() { return gameview::layerOf(engine::Director::getInstance().getActiveScene()); }

std::string num(float v) { return json::number(v); }

// The theatre while it plays: the attempt shown, its frame, the earlier attempts' heroes (oldest
// first) and the clear's own.
std::string theatreFields(const TheatreLayer& theatre) {
    // The ended flag is written as 1 or 0, not as true or false.
    auto ghost = [](const TheatreLayer::GhostView& g) {
        return "{\"x\":" + num(g.x) + ",\"y\":" + num(g.y) + ",\"ended\":" + (g.ended ? "1" : "0") + "}";
    };
    std::string out = "\"theatre\":{\"attempt\":" + std::to_string(theatre.attemptNumber()) +
                      ",\"frame\":" + std::to_string(theatre.frame()) + ",\"ghosts\":[";
    bool first = true;
    for (const TheatreLayer::GhostView& g : theatre.ghosts()) {
        out += (first ? "" : ",") + ghost(g);
        first = false;
    }
    return out + "],\"own\":" + ghost(theatre.ownGhost()) + "},";
}

} // namespace

namespace gameview {

void launch(int frameWidth, int frameHeight) { zq_renderer_init(frameWidth, frameHeight); }

// The area and stage number are set before the scene is made, since SceneFactory::stage() gets no
// argument naming the stage. "12-3" sets nowStage to 12; a name without leading digits gives 0.
void startStage(const std::string& name) {
    GameManager* gm = GameManager::sharedManager();
    gm->nowArea->setString(name);
    gm->nowStage = std::atoi(name.c_str()); // the digits before the dash
    engine::Director::getInstance().replaceSceneAtOnce(SceneFactory::stage());
}

// stageName() is asked only once use() has accepted the map; on failure no scene is replaced.
bool startMap(const std::string& path, std::string& error) {
    if (!OutsideStageMap::use(path, error)) return false;
    startStage(OutsideStageMap::stageName());
    return true;
}

void setEasyMode(bool easy) { GameManager::sharedManager()->easyMode = easy ? 1 : 0; }

// A button's position is relative to its parent, so the parent converts it to world space. Empty
// when the scene has no pad, or the button is missing or not attached.
std::optional<engine::Vec2> padButtonCentre(char button) {
    auto* pad = findNode<ControlLayer>(engine::Director::getInstance().getActiveScene());
    if (!pad) return std::nullopt;
    SpriteBtn* b = pad->buttonFor(button);
    if (!b || !b->getParent()) return std::nullopt;
    return b->getParent()->convertToWorldSpace(b->getPosition());
}

engine::Node* layerOf(engine::Scene* scene) {
    if (!scene || scene->getChildren().empty()) return nullptr;
    return scene->getChildren().front().get();
}

bool inTransition() {
    return dynamic_cast<engine::TransitionScene*>(engine::Director::getInstance().getRunningScene()) !=
           nullptr;
}

std::string sceneName() {
    engine::Node* layer = activeLayer();
    return layer ? layer->describe() : "";
}

// Each member ends in a comma, the last included, so optional parts can simply be appended; a
// caller has to drop the final one.
std::string dumpFields(bool objectList) {
    GameManager* gm = GameManager::sharedManager();
    std::string out = "\"nowArea\":" + json::quote(gm->nowArea->getString()) +
                      ",\"deathCount\":" + std::to_string(gm->deathCount) + ",";
    auto* stage = dynamic_cast<GameSceneLayer*>(activeLayer());
    // Without a stage or hero the same keys are still written, as null or 0, so a reader finds
    // them on every screen.
    if (!stage || !stage->hero) {
        out += "\"hero\":null,\"mapX\":null,\"objects\":0,";
        if (objectList) out += "\"objectList\":[],";
        return out;
    }
    Zandel* h = stage->hero;
    out += "\"hero\":{\"x\":" + num(h->mapPos.x) + ",\"y\":" + num(h->mapPos.y) +
           ",\"speedY\":" + num(h->speedY) + ",\"moveX\":" + num(h->moveX) +
           ",\"state\":" + std::to_string(h->state) + ",\"ability\":" + std::to_string(h->ability) + "},";
    out += "\"mapX\":" + num(stage->tileMap ? stage->tileMap->getPositionX() : 0.0f) + ",";
    // Counts every entry, whatever its type, while the list below describes only those that are an
    // Enemy.
    std::size_t count = stage->objects ? stage->objects->count() : 0;
    out += "\"objects\":" + std::to_string(count) + ",";
    if (objectList) {
        out += "\"objectList\":[";
        for (std::size_t i = 0; i < count; ++i) {
            auto* e = dynamic_cast<Enemy*>(stage->objects->objectAtIndex(i));
            if (!e) continue;
            out += std::string(i ? "," : "") + "{\"kind\":" + json::quote(e->describe()) +
                   ",\"x\":" + num(e->mapPos.x) + ",\"y\":" + num(e->mapPos.y) +
                   ",\"state\":" + std::to_string(e->state) + ",\"active\":" + std::to_string(e->isActive) +
                   "}";
        }
        out += "],";
    }
    // Only direct children of the stage are looked at, and a theatre that is over adds nothing.
    for (const auto& child : stage->getChildren())
        if (auto* theatre = dynamic_cast<TheatreLayer*>(child.get()); theatre && !theatre->isOver())
            out += theatreFields(*theatre);
    return out;
}

} // namespace gameview
