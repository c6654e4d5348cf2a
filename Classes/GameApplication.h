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

    // The director's graphics settings as the game runs with them: no frame statistics, depth test
    // on, the two-dimensional projection and an opaque black clear colour. Set at start-up and set
    // again when the host re-creates the graphics context, whatever was changed meanwhile.
    static void setGraphicsDefaults();
};
