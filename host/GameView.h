#pragma once

#include "engine/Scene.h"
#include "engine/Types.h"

#include <optional>
#include <string>

// What the hosts need to know about the game beyond the engine: how to start it, where the pad's
// buttons are, and the game state that the headless runner dumps.
namespace gameview {

// Starts the game as the phone does on its first renderer initialisation.
void launch(int frameWidth, int frameHeight);
// Makes `name` the current stage (its area number is the digits before the dash) and runs the
// stage scene at once in place of the running scene.
void startStage(const std::string& name);
// Starts the stage of an author's map file outside the pack (the hosts' --map) at once; false with
// the reason when the file is not a stage that can be played.
bool startMap(const std::string& path, std::string& error);
void setEasyMode(bool easy);
// Centre of the running scene's pad button 'L', 'R', 'A' or 'S' in design points.
std::optional<engine::Vec2> padButtonCentre(char button);
// Class name of the running scene's layer (the incoming scene's during a transition).
std::string sceneName();
// A transition runs (touches are not dispatched then).
bool inTransition();
// The one layer a scene of the game holds (null for none).
engine::Node* layerOf(engine::Scene* scene);
// The dump's game fields, as JSON members each followed by a comma: "nowArea", "deathCount",
// "hero", "mapX", "objects", with `objectList` "objectList", and while the theatre plays "theatre".
std::string dumpFields(bool objectList);

} // namespace gameview
