#pragma once

#include "engine/Layer.h"
#include "engine/Sprite.h"
#include "engine/Value.h"

// The blind overlay: a grid of black squares over the screen, all clear at first. Paint thrown by a
// stage object blackens squares; the player wipes them away by touching or rubbing the screen.
// The grid is fixed to the screen, not to the map.
class BlindLayer : public engine::Layer {
public:
    static constexpr float kCellSize = 25;
    static constexpr int kRows = 13;
    // Sees every touch before the buttons, as the pad does, and takes none away from them.
    static constexpr int kTouchPriority = -110;
    // A finger wipes the squares under the corners of a square this big centred on it.
    static constexpr float kWipeSize = 25;

    ENGINE_CREATE_FUNC(BlindLayer)
    bool init() override;

    // Blackens / clears the square under a screen point; points off the grid are ignored.
    void addBlind(const engine::Vec2& p);
    void removeBlind(const engine::Vec2& p);
    // Whether the square of that column and row is blackened.
    bool isBlind(int column, int row) const;

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void onTouchCancelled(engine::Touch* touch) override;
    void onExitTransitionDidStart() override;

    // Row by row from the bottom left: index = row x columns + column.
    engine::RefPtr<engine::Array> cells;
    int columns = 0;
    engine::Sprite* pointer = nullptr; // a child of the layer

protected:
    BlindLayer() = default;

private:
    engine::Node* cellAt(const engine::Vec2& p) const;
    void wipeAround(const engine::Vec2& p);
};
