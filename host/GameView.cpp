#include "GameView.h"

#include "AppEntry.h"
#include "headless/Json.h"

#include "ControlLayer.h"
#include "EnemyData/Enemy.h"
#include "GameManager.h"
#include "GameSceneLayer.h"
#include "OutsideStageMap.h"
#include "SceneFactory.h"
#include "SpriteBtn.h"
#include "Zandel.h"

#include "engine/Director.h"

#include <cctype>
#include <cstdlib>

namespace {

template <class T>
T* findNode(engine::Node* node) {
    if (!node) return nullptr;
    if (auto* found = dynamic_cast<T*>(node)) return found;
    for (const auto& child : node->getChildren())
        if (T* found = findNode<T>(child.get())) return found;
    return nullptr;
}

engine::Node* activeLayer() {
    engine::Scene* scene = engine::Director::getInstance().getActiveScene();
    if (!scene || scene->getChildren().empty()) return nullptr;
    return scene->getChildren().front().get();
}

std::string num(float v) { return json::number(v); }

} // namespace

namespace gameview {

void launch(int frameWidth, int frameHeight) { zq_renderer_init(frameWidth, frameHeight); }

void startStage(const std::string& name) {
    GameManager* gm = GameManager::sharedManager();
    gm->nowArea->setString(name);
    gm->nowStage = std::atoi(name.c_str()); // the digits before the dash
    engine::Director::getInstance().replaceSceneAtOnce(SceneFactory::stage());
}

bool startMap(const std::string& path, std::string& error) {
    if (!OutsideStageMap::use(path, error)) return false;
    startStage(OutsideStageMap::stageName());
    return true;
}

void setEasyMode(bool easy) { GameManager::sharedManager()->easyMode = easy ? 1 : 0; }

std::optional<engine::Vec2> padButtonCentre(char button) {
    auto* pad = findNode<ControlLayer>(engine::Director::getInstance().getActiveScene());
    if (!pad) return std::nullopt;
    SpriteBtn* b = pad->buttonFor(button);
    if (!b || !b->getParent()) return std::nullopt;
    return b->getParent()->convertToWorldSpace(b->getPosition());
}

std::string sceneName() {
    engine::Node* layer = activeLayer();
    return layer ? layer->describe() : "";
}

std::string dumpFields(bool objectList) {
    GameManager* gm = GameManager::sharedManager();
    std::string out = "\"nowArea\":" + json::quote(gm->nowArea->getString()) +
                      ",\"deathCount\":" + std::to_string(gm->deathCount) + ",";
    auto* stage = dynamic_cast<GameSceneLayer*>(activeLayer());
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
    return out;
}

} // namespace gameview
