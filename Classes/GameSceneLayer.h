#pragma once

#include "engine/Layer.h"
#include "engine/Scene.h"
#include "engine/TMXLayer.h"
#include "engine/TMXTiledMap.h"
#include "engine/Value.h"

#include <memory>
#include <string>
#include <vector>

class AttemptRecorder;
class BlindLayer;
class ControlLayer;
class Enemy;
class Zandel;
namespace engine {
class LabelBMFont;
}

// The scene in which a stage is played. Entering it loads the map named by the game state's
// nowArea, builds the backgrounds, the hero, the stage objects, the overlay, the heads-up display
// and the pad, starts the music and schedules gameloop, the only per-frame step of a stage.
class GameSceneLayer : public engine::Layer {
public:
    // --- the map's screen placement and the camera, in design points
    static constexpr float kMapY = -75;
    // The outer 50 points of either map end are never shown.
    static constexpr float kMapMargin = 50;
    // Parallax speeds of the three backgrounds against the map.
    static constexpr float kNearParallax = 0.25f;
    static constexpr double kBackdropParallax = 0.1;
    static constexpr double kMiddleParallax = 0.2;
    // Miss interstitials are at least this far apart, in wall-clock seconds.
    static constexpr int kInterstitialSpacingSeconds = 300;
    // No object of a map lies further than this from its origin, in TMX pixels (a map of 20,000
    // columns is 1,000,000 pixels wide).
    static constexpr double kMaxObjectCoordinate = 1.0e6;

    // --- draw order
    static constexpr int kZBackdrop = -502;
    static constexpr int kZMiddleBackground = -501;
    static constexpr int kZNearBackground = -500;
    static constexpr int kZMap = -100;
    static constexpr int kZHero = 10;
    static constexpr int kZOverlay = 30;
    static constexpr int kZHud = 40;
    static constexpr int kZPad = 50;

    // Where the scope overlay starts: this fraction of the window width, and this height.
    static constexpr float kScopeStartX = 0.2f;
    static constexpr float kScopeStartY = 125;

    // A new scene holding a new stage layer; the layer stays empty until the scene is entered.
    static engine::Scene* scene();
    ENGINE_CREATE_FUNC(GameSceneLayer)
    bool init() override;
    ~GameSceneLayer() override;

    // Why a map cannot be played (no "collision" layer, an object beyond any map's reach), or empty.
    static std::string mapRefusal(engine::TMXTiledMap* map);

    // The backdrop colour for a map's "BGFILE2C" name; black for any other name.
    static engine::Color4B getBgColor(const std::string& name);

    void onEnter() override;
    void onExit() override;
    void keyBackClicked() override;

    // One frame of the stage; a timer callback, also callable directly.
    void gameloop(float dt = 0);
    // The camera: map node, hero and awake objects on the screen.
    void writePosition();
    // Places the map node and the hero's sprite for the hero's map point (the first three steps of
    // the camera; the hero also does this once when it enters the scene).
    static void placeMapAndHero(engine::Node* map, Zandel* hero);
    // The three backgrounds at their parallax for the map node's x (the camera's last step).
    void scrollBackgrounds();
    // A paint stain at a map point on the blind overlay; nothing on a stage without that overlay.
    void addBlindCell(const engine::Vec2& mapPoint);
    // The last entry of `objects` as the stage loop will see it, also while the map's objects are
    // being made; null when there is none.
    Enemy* lastListedObject() const;

    // --- what the hero and the stage objects read (all set when the scene is entered)
    int jumpInput = 0;
    int leftInput = 0;
    int rightInput = 0;
    int retireInput = 0;
    // The game state's nowArea itself: a warp changes it while the stage runs.
    engine::RefPtr<engine::String> areaName;
    engine::RefPtr<engine::TMXTiledMap> tileMap;
    engine::RefPtr<engine::TMXLayer> collisionLayer;
    engine::RefPtr<engine::TMXLayer> terrainLayer;
    engine::RefPtr<engine::Array> objects;
    engine::RefPtr<engine::Layer> bannerLayer;
    engine::RefPtr<Zandel> hero;
    engine::RefPtr<engine::Layer> bgLayer1;
    engine::RefPtr<engine::Layer> bgColorLayer;
    engine::RefPtr<engine::Layer> bgLayer3;
    // Only on a stage whose "SPLAYER" is "BLIND".
    engine::RefPtr<BlindLayer> blindLayer;
    engine::LabelBMFont* lifeLabel = nullptr; // a child of the heads-up display
    int diedExit = 0;
    engine::RefPtr<ControlLayer> controlLayer;
    // Keeps this attempt at the stage; it only reads the game.
    std::unique_ptr<AttemptRecorder> attempts;
    // The object whose loop runs now, null outside the objects' pass: what kills the hero in its turn.
    Enemy* objectInTurn = nullptr;

    // The banner picture for a stage name: the digit at index 2 (the stage number of "2-3"), odd
    // or even; a name too short to hold it, or any other character, counts as 0.
    static const char* bannerPictureFor(const std::string& stageName);
    // The hero class of a stage: the reversible hero on "4-4", the one swept by the darkness on
    // "5-2" and "5-3", the plain one elsewhere.
    static Zandel* createHero(const std::string& stageName);

protected:
    GameSceneLayer();

private:
    // The steps of entering the scene.
    bool loadMap();
    void addBackgrounds();
    void addHero();
    void addObjects();
    void addOverlay();
    void addHud();
    void addPad();
    void startMusic();
    void leaveBrokenStage();
    void showMissInterstitialIfDue();
    std::string mapProperty(const char* name) const;
    // False on a stage whose map could not be used: nothing was built and nothing runs.
    bool built_ = false;
    bool hasStart_ = false;
    // While the map's objects are made: those bound for the front of `objects`, in map order.
    std::vector<engine::RefPtr<Enemy>> front_;
    // The objects of one frame's pass (every entry of `objects` is a stage object).
    std::vector<engine::RefPtr<Enemy>> pass_;
    // Paint on a stage without the blind is said once.
    bool noBlindLogged_ = false;
};
