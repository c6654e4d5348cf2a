#include "Attempts/AttemptRecorder.h"

#include "Attempts/AttemptStore.h"
#include "Attempts/TheatreLayer.h"

#include "EnemyData/Enemy.h"
#include "GameManager.h"
#include "GameSceneLayer.h"
#include "Zandel.h"

#include "engine/Director.h"
#include "engine/SpriteFrameCache.h"

namespace {

// A stage scene and the one that follows it may overlap for a frame or two.
constexpr std::size_t kSpareRoutes = 2;

std::vector<std::vector<RoutePoint>>& spareRoutes() {
    static std::vector<std::vector<RoutePoint>> spare;
    return spare;
}

} // namespace

AttemptRecorder::AttemptRecorder(GameSceneLayer& stage) : stage_(stage) {
    GameManager* gm = GameManager::sharedManager();
    attempt_.stage = stage.areaName ? stage.areaName->getString() : std::string();
    attempt_.easy = gm->isEasymode();
    // The whole bound up front, so that recording a frame never allocates; and storage an earlier
    // stage used when there is some, so that a retry touches no fresh memory either.
    std::vector<std::vector<RoutePoint>>& spare = spareRoutes();
    if (!spare.empty()) {
        attempt_.route = std::move(spare.back());
        spare.pop_back();
        attempt_.route.clear();
    }
    attempt_.route.reserve(kMaxRouteFrames);
    // The scene is built in one frame and plays from the next.
    firstFrame_ = engine::Director::getInstance().getFrameCount() + 1;
}

AttemptRecorder::~AttemptRecorder() { giveBackRoute(); }

void AttemptRecorder::giveBackRoute() {
    std::vector<std::vector<RoutePoint>>& spare = spareRoutes();
    if (attempt_.route.capacity() >= static_cast<std::size_t>(kMaxRouteFrames) && spare.size() < kSpareRoutes)
        spare.push_back(std::move(attempt_.route));
    attempt_.route = {};
}

uint8_t AttemptRecorder::pictureOf(const Zandel& hero) {
    const void* frame = hero.getDisplayFrame();
    if (frame == lastFrame_) return lastPicture_;
    lastFrame_ = frame;
    lastPicture_ = 0;
    engine::SpriteFrameCache& cache = engine::SpriteFrameCache::getInstance();
    const auto& names = HeroPictures::names();
    for (std::size_t i = 0; i < names.size(); ++i)
        if (cache.hasSpriteFrame(names[i]) && cache.spriteFrameByName(names[i]) == frame) {
            lastPicture_ = static_cast<uint8_t>(i);
            break;
        }
    return lastPicture_;
}

void AttemptRecorder::frameEnded(const Zandel& hero) {
    if (kept_) return;
    if (attempt_.route.size() < static_cast<std::size_t>(kMaxRouteFrames)) {
        attempt_.route.push_back({hero.mapPos.x, hero.mapPos.y, hero.isFlipX(), pictureOf(hero)});
    } else {
        attempt_.cut = true;
    }
    if (ended_) {
        // Where the hero was when its last frame ended.
        attempt_.x = hero.mapPos.x;
        attempt_.y = hero.mapPos.y;
        keep();
    }
}

void AttemptRecorder::stageEnded(const Zandel& hero, AttemptOutcome outcome, int deathKind) {
    if (kept_) return;
    ended_ = true;
    const uint64_t now = engine::Director::getInstance().getFrameCount();
    attempt_.frames = now < firstFrame_ ? 0 : static_cast<int>(now - firstFrame_ + 1);
    attempt_.outcome = outcome;
    attempt_.deathKind = outcome == AttemptOutcome::Death ? deathKind : 0;
    attempt_.killer.clear();
    attempt_.cause =
        outcome == AttemptOutcome::Death ? causeOf(hero, deathKind, attempt_.killer) : DeathCause::None;
    attempt_.x = hero.mapPos.x;
    attempt_.y = hero.mapPos.y;
    if (outcome != AttemptOutcome::Death) {
        // Nothing comes after these in the frame: the route ends here.
        if (attempt_.route.size() < static_cast<std::size_t>(kMaxRouteFrames) &&
            static_cast<int>(attempt_.route.size()) < attempt_.frames)
            attempt_.route.push_back({hero.mapPos.x, hero.mapPos.y, hero.isFlipX(), pictureOf(hero)});
        keep();
    }
}

void AttemptRecorder::stageLeft() {
    if (ended_ && !kept_) keep();
    kept_ = true; // nothing more is recorded once the stage has gone
    giveBackRoute();
}

void AttemptRecorder::keep() {
    kept_ = true;
    attempt_.playedAt = GameManager::wallClock();
    AttemptStore::shared().keep(attempt_);
}

bool AttemptRecorder::leaveAfterTheatre(engine::Scene* transition) {
    if (!TheatreLayer::isEnabled() || !kept_ || !attempt_.cleared()) return false;
    return TheatreLayer::play(&stage_, attempt_, transition) != nullptr;
}

DeathCause AttemptRecorder::causeOf(const Zandel& hero, int deathKind, std::string& killer) const {
    // In an object's turn of the stage loop, that object killed the hero.
    if (const Enemy* object = stage_.objectInTurn) {
        killer = object->describe();
        return DeathCause::Object;
    }
    // In the hero's own turn: falling out of the map comes first, then the death areas in map order.
    if (hero.mapPos.y < Zandel::kFallOutY) return DeathCause::Fall;
    for (const Zandel::StageEvent& event : hero.events)
        if (event.kind == Zandel::StageEvent::Kind::Death && event.value == deathKind &&
            hero.checkEventCollision(event, 2))
            return deathKind == Zandel::kDeathFall ? DeathCause::Pit : DeathCause::Area;
    return DeathCause::Other;
}
