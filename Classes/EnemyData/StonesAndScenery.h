#pragma once

#include "EnemyData/Enemy.h"
#include "EnemyData/SpecialCharacters.h"

#include "engine/Layer.h"
#include "engine/Touch.h"

// Stage objects that are not creatures: stones, the sinking ceiling, the falling tree, scenery that
// vanishes when the stage asks for it, the dark band of the shadow stages, the charging sphinx and
// the darkness that flashes. The tuning of each class is at the top of StonesAndScenery.cpp.

// A stone of size 1 to 4 that rolls towards the hero, spinning, and turns at walls.
class Stone : public Enemy {
public:
    ENGINE_CREATE_FUNC(Stone)
    void initWithMapPointAndParam1(const engine::Vec2& point, int size) override;
    void move() override;
    void x_collision() override;
    bool checkContact() override;
    void stamp() override;
    void active() override;
    void changeFlip() override;
    void onExit() override;

    engine::RefPtr<engine::Action> rollRight; // clockwise, while dir is +1
    engine::RefPtr<engine::Action> rollLeft;  // anticlockwise, while dir is -1
    float speed = 0;
    float turnTime = 0; // seconds per full turn

protected:
    Stone() = default;

private:
    void startRolling();
};

// The boulder: asleep until the hero passes a fixed x, then it chases and stops dead at a wall.
class BigStone : public Enemy {
public:
    ENGINE_CREATE_FUNC(BigStone)
    void initWithMapPoint(const engine::Vec2& point) override;
    void move() override;
    void x_collision() override;
    bool checkContact() override;
    void stamp() override;
    void checkAndSwitchActive() override;
    void changeFlip() override;

    float speed = 0; // 0 once it has hit a wall

protected:
    BigStone() = default;
};

// A stone of size 1 to 4 that falls through everything and starts again from the top of its column.
class FallStone : public Enemy {
public:
    ENGINE_CREATE_FUNC(FallStone)
    void initWithMapPointAndParam1(const engine::Vec2& point, int size) override;
    void action() override;
    bool checkContact() override;
    void stamp() override;

    float speed = 0;
    float turnTime = 0; // seconds per full turn

protected:
    FallStone() = default;
};

// The spiked ceiling, three screens wide, that sinks unless the phone is tilted back. It places
// itself (no map point) and takes the accelerometer's samples.
class DownWall : public Enemy, public engine::AccelerometerDelegate {
public:
    ENGINE_CREATE_FUNC(DownWall)
    bool init() override;
    void loop() override;
    bool checkContact() override;
    void didAccelerate(const engine::Acceleration& sample) override;
    void onExitTransitionDidStart() override;
    void onExit() override;

    float speed = 0; // vertical, with dir: +1 rises, -1 sinks

protected:
    DownWall() = default;

private:
    void stopListening();
};

// The tree that tips over onto a hero who walks up to it.
class Tree : public Enemy {
public:
    ENGINE_CREATE_FUNC(Tree)
    void initWithMapPoint(const engine::Vec2& point) override;
    void loop() override;
    bool checkContact() override;
    // Timer callbacks: the trunk becomes deadly, then the tree is down.
    void fallmodechange(float dt);
    void fallmodechange2(float dt);

    static constexpr int kStanding = 0;
    static constexpr int kFalling = 1;
    static constexpr int kDeadly = 2;
    static constexpr int kDown = 3;
    int fallPhase = kStanding;

protected:
    Tree() = default;
};

// A painting on the wall, behind the map.
class Hekiga : public Enemy {
public:
    ENGINE_CREATE_FUNC(Hekiga)
    void initWithMapPoint(const engine::Vec2& point) override;
    void loop() override;

protected:
    Hekiga() = default;
};

// A rock that fades away once the stage holds at most two objects.
class Zdrock : public Enemy {
public:
    ENGINE_CREATE_FUNC(Zdrock)
    void initWithMapPoint(const engine::Vec2& point) override;
    void loop() override;

    int fading = 0;

protected:
    Zdrock() = default;
};

// The dark band that sweeps the stage from its left end; the shadow hero decides what it does.
class Shadow : public Enemy {
public:
    ENGINE_CREATE_FUNC(Shadow)
    // The point is not used; `param` is the band's speed.
    void initWithMapPointAndParamF(const engine::Vec2& point, float param);
    void loop() override;

    float speed = 0;

protected:
    Shadow() = default;
};

// A sphinx that fades away once the object made just before it stands on a fixed spot.
class Sfin1 : public Enemy {
public:
    ENGINE_CREATE_FUNC(Sfin1)
    void initWithMapPoint(const engine::Vec2& point) override;
    void loop() override;
    void onExit() override;

    // Held so that it is never read after it has gone; one that has left the stage opens nothing.
    engine::RefPtr<Enemy> watched;
    int done = 0;

protected:
    Sfin1() = default;
};

// As Sfin1, but the hero must stand on its own spot in the same frame.
class Sfin2 : public Enemy {
public:
    ENGINE_CREATE_FUNC(Sfin2)
    void initWithMapPoint(const engine::Vec2& point) override;
    void loop() override;
    void onExit() override;

    engine::RefPtr<Enemy> watched; // as in Sfin1
    int done = 0;

protected:
    Sfin2() = default;
};

// The sphinx that stands still until the hero is level with it, then charges along its ledge.
class Sfin3 : public Enemy {
public:
    ENGINE_CREATE_FUNC(Sfin3)
    void initWithMapPoint(const engine::Vec2& point) override;
    void action() override;
    void move() override;

    int speed = 0;

protected:
    Sfin3() = default;
};

// The sphinx that sets up three red and white blocks and fades away when they read white, red, red.
class Sfin5 : public Enemy {
public:
    ENGINE_CREATE_FUNC(Sfin5)
    void initWithMapPoint(const engine::Vec2& point) override;
    void loop() override;

    void onExit() override;

    // The blocks' tags, left to right, in the stage scene.
    static constexpr int kBlockTags[3] = {10, 20, 30};
    int done = 0;

protected:
    Sfin5() = default;

private:
    // The blocks it set up, held so that the test of every frame reads them without a search of
    // the scene's children; one that has left the stage reads as nothing.
    engine::RefPtr<Kouhaku> blocks_[3];
};

// Keeps the stage dark, with a short flash, then a double flash, in a fixed rhythm.
class FlashGen : public Enemy {
public:
    ENGINE_CREATE_FUNC(FlashGen)
    void initWithMapPoint(const engine::Vec2& point) override;
    void action() override;
    void contact() override;
    void stamp() override;
    void active() override;
    void inActive() override;
    void changeFlip() override;
    void onExit() override;

    // The steps of the cycle, each a one-shot timer callback that schedules the next.
    void flash1(float dt);
    void flash2(float dt);
    void flash3(float dt);
    void flash4(float dt);
    void flash5(float dt);
    void flash6(float dt);

    // A child of the stage scene, between the map and the objects.
    engine::RefPtr<engine::LayerColor> darkLayer;

protected:
    FlashGen() = default;
};
