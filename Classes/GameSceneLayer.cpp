#include "GameSceneLayer.h"

#include "Attempts/AttemptRecorder.h"
#include "BlindLayer.h"
#include "ControlLayer.h"
#include "EnemyData/Enemy.h"
#include "EnemyData/GetEnemy.h"
#include "GameManager.h"
#include "MapFaults.h"
#include "NativeUtility.h"
#include "OutsideStageMap.h"
#include "Random.h"
#include "RevZandel.h"
#include "SceneFactory.h"
#include "ScopeLayer.h"
#include "SdwZandel.h"
#include "Zandel.h"

#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/LabelBMFont.h"
#include "engine/Log.h"
#include "engine/Sprite.h"

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kStageSeed = 19;
constexpr const char* kNoPicture = "NONE";
constexpr const char* kHudFont = "score_mini.fnt";
constexpr float kHudMargin = 10;
// The lives line sits this many of its own heights below the stage line.
constexpr float kLifeLineDrop = 0.71f;

// The strips along the near background of some areas.
constexpr int kBlackStripArea = 3;
constexpr float kBlackStripHeight = 50;
constexpr int kSandStripArea = 5;
constexpr const char* kSandStripExcept = "5-9";
constexpr engine::Color4B kSandColor{203, 203, 188, 255};
constexpr float kSandBottomHeight = 62.5f;
constexpr float kSandTopHeight = 35.5f;

struct NamedColor {
    const char* name;
    engine::Color4B color;
};
constexpr NamedColor kBgColors[] = {
    {"SKYBLUE", {130, 150, 255, 255}}, {"WHITE", {255, 255, 255, 255}}, {"CAVE", {66, 39, 20, 255}},
    {"GRAVE", {24, 14, 51, 255}},      {"PYRAMID", {20, 40, 10, 255}},  {"RED", {32, 0, 0, 255}},
};
constexpr engine::Color4B kBlack{0, 0, 0, 255};

bool hasPicture(const std::string& name) { return !name.empty() && name != kNoPicture; }

// Fills a background layer with its picture twice, side by side, one point overlapping, so that
// scrolling it by half its width repeats the picture without a seam.
void fillWithPicture(engine::Layer* layer, const std::string& frameName) {
    const float midY = engine::Director::getInstance().getWinSize().height * 0.5f;
    engine::Sprite* first = engine::Sprite::createWithSpriteFrameName(frameName);
    engine::Sprite* second = engine::Sprite::createWithSpriteFrameName(frameName);
    if (!first || !second) return; // logged by the cache
    const engine::Size s = first->getContentSize();
    first->setPosition(s.width * 0.5f, midY);
    second->setPosition(s.width * 1.5f - 1, midY);
    layer->setContentSize({2 * s.width - 1, s.height});
    layer->setAnchorPoint({0, 0});
    layer->addChild(first);
    layer->addChild(second);
}

} // namespace

engine::Scene* GameSceneLayer::scene() { return engine::Scene::createWithLayer(GameSceneLayer::create()); }

bool GameSceneLayer::init() { return Layer::init(); }

GameSceneLayer::GameSceneLayer() = default;
GameSceneLayer::~GameSceneLayer() = default;

engine::Color4B GameSceneLayer::getBgColor(const std::string& name) {
    for (const NamedColor& c : kBgColors)
        if (name == c.name) return c.color;
    return kBlack;
}

const char* GameSceneLayer::bannerPictureFor(const std::string& stageName) {
    // Only the one character at index 2 is read, and only when the name holds it.
    constexpr std::size_t kDigitIndex = 2;
    int number = 0;
    if (stageName.size() > kDigitIndex) {
        const char digit[2] = {stageName[kDigitIndex], '\0'};
        number = std::atoi(digit);
    }
    return number % 2 == 1 ? "bannerA.png" : "bannerB.png";
}

Zandel* GameSceneLayer::createHero(const std::string& stageName) {
    if (stageName == "4-4") return RevZandel::create();
    if (stageName == "5-2" || stageName == "5-3") return SdwZandel::create();
    return Zandel::create();
}

// --- entering

void GameSceneLayer::onEnter() {
    Layer::onEnter();
    setKeypadEnabled(true);
    GameManager* gm = GameManager::sharedManager();
    gm->gameScene = this;
    Random::setSeed(kStageSeed);
    jumpInput = leftInput = rightInput = retireInput = 0;
    diedExit = 0;
    areaName = gm->nowArea;

    if (!loadMap()) {
        leaveBrokenStage();
        return;
    }
    addBackgrounds();
    addChild(tileMap, kZMap);
    collisionLayer->setVisible(false);
    terrainLayer->setVisible(false);
    addHero();
    addObjects();
    addOverlay();
    addHud();
    addPad();
    startMusic();
    built_ = true;
    attempts = std::make_unique<AttemptRecorder>(*this);
    schedule(ENGINE_SCHEDULE(GameSceneLayer::gameloop));
    if (!hasStart_) {
        // Nowhere to stand: the hero falls out of the stage at once, as from a pit.
        engine::log("stage %s: the map has no start; the hero falls", areaName->getCString());
        hero->dead(Zandel::kDeathFall);
    }
}

bool GameSceneLayer::loadMap() {
    const std::string stage = areaName ? areaName->getString() : std::string();
    const std::string file = stage + ".tmx";
    // The name comes from data (a warp's target, the saved progress): it must stay in the pack.
    if (!engine::FileUtils::isSafeRelativeName(file)) {
        engine::log("stage %s: refused, the name does not name a map of the pack", stage.c_str());
        return false;
    }
    // A failure is logged with its reason.
    tileMap = OutsideStageMap::covers(stage) ? OutsideStageMap::load() : engine::TMXTiledMap::create(file);
    if (!tileMap) {
        engine::log("stage %s: the map %s cannot be loaded", stage.c_str(), file.c_str());
        return false;
    }
    const std::string refused = mapRefusal(tileMap);
    if (!refused.empty()) {
        engine::log("stage %s: %s", stage.c_str(), refused.c_str());
        tileMap = nullptr;
        return false;
    }
    collisionLayer = tileMap->layerNamed("collision");
    MapFaults::logShortLayers(stage, tileMap);
    engine::TMXLayer* terrain = tileMap->layerNamed("Ecollision");
    terrainLayer = terrain ? terrain : collisionLayer.get();
    tileMap->setPosition(0, kMapY);
    return true;
}

std::string GameSceneLayer::mapRefusal(engine::TMXTiledMap* map) {
    if (!map->layerNamed("collision")) return "the map has no \"collision\" layer";
    // Every cell look-up turns a position into whole cells: a position far outside any map (or not
    // a number) cannot be one, and the map is taken for broken.
    for (const char* groupName : {"event", "enemy"}) {
        engine::TMXObjectGroup* group = map->objectGroupNamed(groupName);
        if (!group) continue;
        for (engine::Ref* entry : *group->getObjects()) {
            auto* object = dynamic_cast<engine::Dictionary*>(entry);
            if (!object) continue;
            for (const char* key : {"x", "y", "width", "height"}) {
                const double v = std::atof(object->stringForKey(key).c_str());
                if (!std::isfinite(v) || std::fabs(v) > kMaxObjectCoordinate)
                    return std::string("the map is broken: an object of \"") + groupName + "\" has " + key +
                           " = " + object->stringForKey(key);
            }
        }
    }
    return {};
}

void GameSceneLayer::leaveBrokenStage() {
    // A stage that cannot be played goes back to where stages are chosen. Music a warp carried in
    // stops here, so that the next stage starts its own.
    engine::AudioEngine::getInstance().stopBackgroundMusic();
    GameManager::sharedManager()->bgmStarted = 0;
    if (engine::Scene* next = SceneFactory::afterStage()) engine::Director::getInstance().replaceScene(next);
}

std::string GameSceneLayer::mapProperty(const char* name) const {
    engine::String* value = tileMap ? tileMap->propertyNamed(name) : nullptr;
    return value ? value->getString() : std::string();
}

void GameSceneLayer::addBackgrounds() {
    const engine::Size win = engine::Director::getInstance().getWinSize();

    engine::LayerColor* backdrop = engine::LayerColor::create(getBgColor(mapProperty("BGFILE2C")));
    bgColorLayer = backdrop;
    addChild(backdrop, kZBackdrop);
    const std::string far = mapProperty("BGFILE2");
    if (hasPicture(far)) {
        fillWithPicture(backdrop, far);
    } else {
        const engine::Size s = backdrop->getContentSize();
        backdrop->setContentSize({2 * s.width - 1, s.height});
        backdrop->setAnchorPoint({0, 0});
    }

    bgLayer1 = engine::Layer::create();
    addChild(bgLayer1, kZNearBackground);
    const std::string near = mapProperty("BGFILE1");
    if (hasPicture(near)) {
        fillWithPicture(bgLayer1, near);
        GameManager* gm = GameManager::sharedManager();
        const float width = bgLayer1->getContentSize().width;
        if (gm->nowStage == kBlackStripArea)
            bgLayer1->addChild(engine::LayerColor::create(kBlack, width, kBlackStripHeight));
        if (gm->nowStage == kSandStripArea && areaName->getString() != kSandStripExcept) {
            bgLayer1->addChild(engine::LayerColor::create(kSandColor, width, kSandBottomHeight));
            engine::LayerColor* top = engine::LayerColor::create(kSandColor, width, kSandTopHeight);
            top->setPosition(0, win.height - kSandTopHeight);
            bgLayer1->addChild(top);
        }
    }

    bgLayer3 = engine::Layer::create();
    addChild(bgLayer3, kZMiddleBackground);
    const std::string middle = mapProperty("BGFILE3");
    if (hasPicture(middle)) fillWithPicture(bgLayer3, middle);
}

void GameSceneLayer::addHero() {
    hero = createHero(areaName->getString());
    hero->initZandel(tileMap);
    engine::Vec2 start;
    hasStart_ = MapFaults::findStart(tileMap->objectGroupNamed("event"), start);
    if (hasStart_) {
        hero->mapPos = start;
        const std::string& stage = areaName->getString();
        hero->outsideMap = MapFaults::startsOutsideMap(stage, start, tileMap->getContentSize().width) ? 1 : 0;
        MapFaults::leaveOutWarpLoops(stage, start, *hero);
    }
    addChild(hero, kZHero);
}

void GameSceneLayer::addObjects() {
    objects = engine::Array::create();
    engine::TMXObjectGroup* group = tileMap->objectGroupNamed("enemy");
    if (!group) return;
    // The list is lifts (and what objects add while they are made) in the order made, behind the
    // other objects in reverse map order. Those wait in front_ and join in one pass at the end, so
    // that a map of many objects is not built by one insertion at the front after another.
    front_.clear();
    const bool easy = GameManager::sharedManager()->isEasymode();
    for (engine::Ref* entry : *group->getObjects()) {
        auto* object = dynamic_cast<engine::Dictionary*>(entry);
        if (!object) continue;
        const engine::Vec2 point{static_cast<float>(std::atof(object->stringForKey("x").c_str()) * 0.5),
                                 static_cast<float>(std::atof(object->stringForKey("y").c_str()) * 0.5)};
        const std::string param = object->stringForKey("param1");
        if ((object->hasKey("noeasy") && easy) || (object->hasKey("oneasy") && !easy)) continue;
        Enemy* enemy = GetEnemy::getEnemyData(object->stringForKey("name"), point, param);
        if (!enemy) continue; // an unknown name is logged by the factory
        // Lifts go last, so that the loop (which runs from the last entry) moves them first.
        if (object->hasKey("lift")) {
            objects->addObject(enemy);
        } else {
            front_.emplace_back(enemy);
        }
        addChild(enemy); // at the order the class chose (0 unless it set one)
        if (object->hasKey("collision")) hero->solidObjects->addObject(enemy);
    }
    std::vector<engine::RefPtr<engine::Ref>> behind(objects->begin(), objects->end());
    objects->removeAllObjects();
    for (auto it = front_.rbegin(); it != front_.rend(); ++it)
        objects->addObject(it->get());
    for (const auto& entry : behind)
        objects->addObject(entry.get());
    front_.clear();
}

Enemy* GameSceneLayer::lastListedObject() const {
    if (objects && objects->count() > 0) return objects->at<Enemy>(objects->count() - 1);
    // While the map's objects are made, the first of those bound for the front ends the list.
    return front_.empty() ? nullptr : front_.front().get();
}

void GameSceneLayer::addOverlay() {
    const engine::Size win = engine::Director::getInstance().getWinSize();
    const std::string overlay = mapProperty("SPLAYER");
    if (overlay == "BANNER") {
        bannerLayer = engine::Layer::create();
        bannerLayer->setContentSize({win.width, win.height * 0.5f});
        bannerLayer->setPosition(0, win.height * 0.5f);
        if (engine::Sprite* banner =
                engine::Sprite::createWithSpriteFrameName(bannerPictureFor(areaName->getString()))) {
            banner->setAnchorPoint({1, 1});
            banner->setPosition(bannerLayer->getContentSize().width, bannerLayer->getContentSize().height);
            bannerLayer->addChild(banner);
        }
        addChild(bannerLayer, kZOverlay);
    } else if (overlay == "BLIND") {
        blindLayer = BlindLayer::create();
        addChild(blindLayer, kZOverlay);
    } else if (overlay == "SCOPE") {
        if (ScopeLayer* scope = ScopeLayer::create()) { // without its picture the stage plays without it
            addChild(scope, kZOverlay);
            scope->setPosition(win.width * kScopeStartX, kScopeStartY);
        }
    }
}

void GameSceneLayer::addHud() {
    const engine::Size win = engine::Director::getInstance().getWinSize();
    GameManager* gm = GameManager::sharedManager();
    engine::Layer* hud = engine::Layer::create();
    float stageLineY = win.height;
    if (engine::LabelBMFont* stageLabel =
            engine::LabelBMFont::create("STAGE " + gm->nowArea->getString(), kHudFont)) {
        const engine::Size s = stageLabel->getContentSize();
        stageLabel->setPosition(s.width * 0.5f + kHudMargin, win.height - s.height * 0.5f);
        stageLineY = stageLabel->getPositionY();
        hud->addChild(stageLabel);
    }
    lifeLabel = engine::LabelBMFont::create("x " + std::to_string(gm->life), kHudFont);
    if (lifeLabel) {
        lifeLabel->setAnchorPoint({0, 0.5f});
        lifeLabel->setPosition(kHudMargin, stageLineY - lifeLabel->getContentSize().height * kLifeLineDrop);
        hud->addChild(lifeLabel);
    }
    addChild(hud, kZHud);
}

void GameSceneLayer::addPad() {
    controlLayer = ControlLayer::createForBannerStage(mapProperty("SPLAYER") == "BANNER");
    if (controlLayer) addChild(controlLayer, kZPad);
}

void GameSceneLayer::startMusic() {
    GameManager* gm = GameManager::sharedManager();
    // After a warp the music of the stage before plays on.
    if (gm->bgmStarted != 0) return;
    engine::AudioEngine::getInstance().playBackgroundMusic(mapProperty("BGM"), true);
    gm->bgmStarted = 1;
}

// --- the frame

void GameSceneLayer::gameloop(float) {
    if (!built_) return;
    if (controlLayer) controlLayer->loop();
    if (hero->state == Zandel::kStopped) return;
    if (hero->state != Zandel::kInputFrozen && controlLayer) {
        jumpInput = controlLayer->jumpOn;
        leftInput = controlLayer->leftOn;
        rightInput = controlLayer->rightOn;
        retireInput = controlLayer->pauseOn;
    }
    if (hero->outsideMap) {
        hero->fallOutsideMap();
    } else {
        hero->loop();
    }

    // From the last entry to the first, over the list as it was when the pass began: objects that
    // an object's loop adds wait for the next frame, and one that has left the list meanwhile is
    // not run again.
    // Only this loop takes objects out of the list, each after its own turn, so every object of
    // the pass is still in it when its turn comes. The pass holds them, so that none goes while it
    // runs, and keeps its storage from frame to frame.
    for (const auto& entry : *objects)
        pass_.emplace_back(static_cast<Enemy*>(entry.get()));
    for (auto it = pass_.rbegin(); it != pass_.rend(); ++it) {
        Enemy* object = it->get();
        objectInTurn = object;
        object->loop();
        if (object->state == Enemy::kGone) objects->removeObject(object);
    }
    objectInTurn = nullptr;
    pass_.clear();

    writePosition();
    scrollBackgrounds();
    if (attempts) attempts->frameEnded(*hero);
}

void GameSceneLayer::scrollBackgrounds() {
    const float x = tileMap->getPositionX();
    bgLayer1->setPositionX(std::fmod(x * kNearParallax, bgLayer1->getContentSize().width * 0.5f));
    bgColorLayer->setPositionX(
        std::fmod(static_cast<float>(x * kBackdropParallax), bgColorLayer->getContentSize().width * 0.5f));
    bgLayer3->setPositionX(
        std::fmod(static_cast<float>(x * kMiddleParallax), bgLayer3->getContentSize().width * 0.5f));
}

void GameSceneLayer::placeMapAndHero(engine::Node* map, Zandel* player) {
    const float winWidth = engine::Director::getInstance().getWinSize().width;
    const float mapWidth = map->getContentSize().width;
    const engine::Vec2 p = player->mapPos;
    // The hero in the middle of the window ...
    map->setPosition(winWidth * 0.5f - p.x, kMapY);
    player->setPosition(winWidth * 0.5f, p.y + kMapY);
    // ... unless that would show the left end of the map ...
    if (map->getPositionX() > -kMapMargin) {
        map->setPosition(-kMapMargin, kMapY);
        player->setPosition(p.x - kMapMargin, p.y + kMapY);
    }
    // ... or the right end, which wins on a map narrower than the window.
    if (map->getPositionX() < winWidth - mapWidth + kMapMargin) {
        map->setPosition(winWidth - mapWidth + kMapMargin, kMapY);
        player->setPosition(p.x - (mapWidth - winWidth) + kMapMargin, p.y + kMapY);
    }
}

void GameSceneLayer::writePosition() {
    placeMapAndHero(tileMap, hero);
    const float mapX = tileMap->getPositionX();
    const bool stopped = hero->state == Zandel::kStopped;
    for (const auto& entry : *objects) {
        auto* object = static_cast<Enemy*>(entry.get());
        if (!object->isActive) continue;
        object->setPosition(object->mapPos.x + mapX, object->mapPos.y + kMapY);
        // The frame in which the stage ends freezes every awake object where it is.
        if (stopped) {
            object->stopAllActions();
            object->unscheduleAllSelectors();
        }
    }
}

void GameSceneLayer::addBlindCell(const engine::Vec2& mapPoint) {
    if (!blindLayer) {
        if (!noBlindLogged_) {
            noBlindLogged_ = true;
            engine::log("stage %s: paint thrown on a stage without the blind; nothing is painted",
                        areaName ? areaName->getCString() : "");
        }
        return;
    }
    // Where the point is on the screen now: the square stays there however the view scrolls.
    const engine::Vec2 p{mapPoint.x + tileMap->getPositionX(), mapPoint.y + kMapY};
    const engine::Size win = engine::Director::getInstance().getWinSize();
    const float gridWidth = static_cast<int>(win.width / BlindLayer::kCellSize + 1) * BlindLayer::kCellSize;
    const float gridHeight = static_cast<int>(win.height / BlindLayer::kCellSize + 1) * BlindLayer::kCellSize;
    if (p.x >= 0 && p.x < gridWidth && p.y >= 0 && p.y < gridHeight) blindLayer->addBlind(p);
}

// --- leaving

void GameSceneLayer::onExit() {
    Layer::onExit();
    if (attempts) attempts->stageLeft();
    objects = nullptr;
    if (diedExit == 1) showMissInterstitialIfDue();
    GameManager::sharedManager()->gameScene.clearIf(this);
}

void GameSceneLayer::showMissInterstitialIfDue() {
    GameManager* gm = GameManager::sharedManager();
    const int now = GameManager::currentTimeSeconds();
    if (now - gm->lastInterstitialTime < kInterstitialSpacingSeconds) return;
    NativeUtility::showIntersMiss();
    gm->lastInterstitialTime = now;
    gm->saveGameData();
}

void GameSceneLayer::keyBackClicked() { engine::Director::getInstance().end(); }
