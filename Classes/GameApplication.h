#pragma once

#include "engine/Application.h"

// The application object: sets up the screen, the asset search order, the sprite-frame atlases and
// the sound effects, runs the first scene, and pauses and resumes the game around the background.
class GameApplication : public engine::Application {
public:
    // The design area the game is laid out for, and the picture pixels per design point.
    static constexpr float kDesignWidth = 568;
    static constexpr float kDesignHeight = 320;
    static constexpr float kContentScale = 2;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};
