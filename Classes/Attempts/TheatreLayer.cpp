/*
 * Replays a finished attempt together with earlier ones at the same stage and mode, on top of the
 * stage that was just played. The entry point picks the attempts and hands them to the set-up,
 * which builds one sprite each and draws the first picture. From then on a scheduled tick advances
 * one shared frame counter, from which each position is worked out afresh, and scrolls map,
 * objects and ghosts together. The end of the replay, a touch and the back key all lead to the
 * same exit, which hands the held scene to the director once.
 */
#include "Attempts/TheatreLayer.h"

#include "Attempts/AttemptStore.h"

#include "EnemyData/Enemy.h"
#include "GameSceneLayer.h"
#include "Zandel.h"

#include "engine/Director.h"
#include "engine/LabelBMFont.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"

#include <algorithm>

namespace {

bool& enabledFlag() {
    static bool on = false;
    return on;
}

constexpr const char* kFont = "score_mini.fnt";
constexpr const char* kDeathMark = "x";
constexpr engine::Color3B kMarkColour{255, 60, 60};
// The attempt line sits this far below the top of the window.
constexpr float kCounterTopMargin = 40;

// Null when the cache lacks the picture; callers then leave the sprite's picture as it is.
engine::SpriteFrame* heroFrame(uint8_t picture) {
    engine::SpriteFrameCache& cache = engine::SpriteFrameCache::getInstance();
    const std::string& name = HeroPictures::name(picture);
    return cache.hasSpriteFrame(name) ? cache.spriteFrameByName(name) : nullptr;
}

} // namespace

void TheatreLayer::setEnabled(bool on) { enabledFlag() = on; }
bool TheatreLayer::isEnabled() { return enabledFlag(); }

// On null nothing has been added to the stage and the transition has not been run, so changing the
// scene is still up to the caller. The number test also keeps the attempt being shown from
// appearing among its own ghosts.
TheatreLayer* TheatreLayer::play(GameSceneLayer* stage, const Attempt& own, engine::Scene* transition) {
    if (!stage || !transition) return nullptr;
    std::vector<Attempt> earlier;
    for (Attempt& a : AttemptStore::shared().attempts(own.stage, true))
        if (a.easy == own.easy && a.number < own.number) earlier.push_back(std::move(a));
    if (earlier.empty()) return nullptr;
    TheatreLayer* layer = TheatreLayer::create();
    if (!layer || !layer->start(stage, std::move(earlier), own, transition)) return nullptr;
    return layer;
}

bool TheatreLayer::start(GameSceneLayer* stage, std::vector<Attempt> earlier, const Attempt& own,
                         engine::Scene* transition) {
    stage_ = stage;
    transition_ = transition;
    // Erasing from the front keeps the end of the list: of 60 attempts the first 10 go.
    if (earlier.size() > static_cast<std::size_t>(kMostGhosts))
        earlier.erase(earlier.begin(), earlier.end() - kMostGhosts);
    world_ = engine::Node::create();
    addChild(world_);
    for (Attempt& a : earlier) {
        Ghost g;
        g.attempt = std::move(a);
        g.sprite = makeGhostSprite(kGhostOpacity);
        lastFrame_ = std::max(lastFrame_, g.attempt.frames);
        ghosts_.push_back(std::move(g));
    }
    own_.attempt = own;
    // Made after the ghosts, so it follows them among the children of world_.
    own_.sprite = makeGhostSprite(255);
    lastFrame_ = std::max(lastFrame_, own.frames);

    const engine::Size win = engine::Director::getInstance().getWinSize();
    counter_ = engine::LabelBMFont::create("ATTEMPT " + std::to_string(own.number), kFont);
    if (counter_) {
        counter_->setPosition(win.width * 0.5f, win.height - kCounterTopMargin);
        addChild(counter_);
    }
    // The clear's own route stands for the hero from now on.
    if (stage_->hero) stage_->hero->setVisible(false);
    for (Ghost& g : ghosts_)
        show(g);
    show(own_);
    // Scrolling reads the sprite's position, so show has to place it first, here and in each tick.
    follow(own_);

    setTouchPriority(kTouchPriority);
    setTouchEnabled(true);
    setKeypadEnabled(true);
    stage_->addChild(this, GameSceneLayer::kZOverlay + 1);
    schedule(ENGINE_SCHEDULE(TheatreLayer::tick));
    engine::log("theatre: %s, attempt %d, %zu earlier attempts", own.stage.c_str(), own.number,
                ghosts_.size());
    return true;
}

engine::Sprite* TheatreLayer::makeGhostSprite(uint8_t opacity) {
    engine::Sprite* sprite = engine::Sprite::create();
    if (engine::SpriteFrame* frame = heroFrame(0)) sprite->setDisplayFrame(frame);
    sprite->setOpacity(opacity);
    world_->addChild(sprite);
    return sprite;
}

// Frame n shows route point n - 1, and frame 0 shows the first point too. A route shorter than the
// attempt's frame count holds its last point; once that count is reached, the attempt's own end
// position takes over. With 300 frames, frame 299 is still on the route and frame 300 has ended.
TheatreLayer::GhostView TheatreLayer::view(const Ghost& ghost) const {
    const Attempt& a = ghost.attempt;
    if (frame_ >= a.frames || a.route.empty()) return {a.x, a.y, frame_ >= a.frames};
    const std::size_t i = std::min(static_cast<std::size_t>(std::max(frame_, 1)), a.route.size()) - 1;
    return {a.route[i].x, a.route[i].y, false};
}

void TheatreLayer::show(Ghost& ghost) {
    const GhostView v = view(ghost);
    ghost.sprite->setPosition(v.x, v.y);
    const Attempt& a = ghost.attempt;
    if (!v.ended && !a.route.empty()) {
        const RoutePoint& p =
            a.route[std::min(static_cast<std::size_t>(std::max(frame_, 1)), a.route.size()) - 1];
        ghost.sprite->setFlipX(p.left);
        if (engine::SpriteFrame* frame = heroFrame(p.picture)) ghost.sprite->setDisplayFrame(frame);
    }
    // The ended flag lets the rest run once per ghost; without it a new mark would be added each
    // frame. A warp or clear gets no mark and its sprite stays in view.
    if (!v.ended || ghost.ended) return;
    ghost.ended = true;
    if (a.outcome == AttemptOutcome::Retire) {
        ghost.sprite->setVisible(false); // left the stage: no mark
    } else if (a.outcome == AttemptOutcome::Death) {
        if (engine::LabelBMFont* mark = engine::LabelBMFont::create(kDeathMark, kFont)) {
            mark->setColor(kMarkColour);
            mark->setPosition(a.x, a.y);
            world_->addChild(mark);
        }
    }
}

void TheatreLayer::follow(const Ghost& ghost) {
    // The view keeps the hero in the middle and never shows the map's outer margins, as in play.
    const float winWidth = engine::Director::getInstance().getWinSize().width;
    const float mapWidth = stage_->tileMap->getContentSize().width;
    // In a window 480 wide, a hero at map x 1000 puts the map at 240 - 1000 = -760. The two limits
    // then stop the scroll at the left and right ends; the right one is applied last and wins if
    // they conflict.
    float mapX = winWidth * 0.5f - ghost.sprite->getPositionX();
    mapX = std::min(mapX, -GameSceneLayer::kMapMargin);
    mapX = std::max(mapX, winWidth - mapWidth + GameSceneLayer::kMapMargin);
    // Taken before the map moves, since the objects must be shifted by the same distance.
    const float shift = mapX - stage_->tileMap->getPositionX();
    stage_->tileMap->setPositionX(mapX);
    // The frozen stage moves with its map.
    for (const auto& entry : *stage_->objects) {
        auto* object = static_cast<Enemy*>(entry.get());
        object->setPositionX(object->getPositionX() + shift);
    }
    world_->setPosition(mapX, GameSceneLayer::kMapY);
}

void TheatreLayer::tick(float) {
    if (over_) return;
    ++frame_;
    for (Ghost& g : ghosts_)
        show(g);
    show(own_);
    follow(own_);
    // lastFrame_ is the longest attempt shown, so with 600 frames there the scene changes on tick
    // 660.
    if (frame_ >= lastFrame_ + kHoldFrames) skip();
}

std::vector<TheatreLayer::GhostView> TheatreLayer::ghosts() const {
    std::vector<GhostView> out;
    out.reserve(ghosts_.size());
    for (const Ghost& g : ghosts_)
        out.push_back(view(g));
    return out;
}

void TheatreLayer::skip() {
    if (over_) return;
    // Set before the scene change, so a later touch, key or tick cannot replace the scene a second
    // time.
    over_ = true;
    unschedule(ENGINE_SCHEDULE(TheatreLayer::tick));
    engine::Director::getInstance().replaceScene(transition_);
    transition_ = nullptr;
}

bool TheatreLayer::onTouchBegan(engine::Touch*) {
    skip();
    return true;
}

void TheatreLayer::keyBackClicked() { skip(); }

void TheatreLayer::onExit() {
    Layer::onExit();
    // Lets go of the scene also when the layer leaves without having run it.
    transition_ = nullptr;
}
