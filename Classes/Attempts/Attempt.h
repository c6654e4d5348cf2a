#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// How an attempt at a stage ended.
enum class AttemptOutcome { Death, Retire, Warp, Clear };

// What killed the hero: a stage object (its class in `killer`), a pit (a death area of the fall kind,
// which is how the maps line their pits), another death area, or falling out of the bottom of the map.
// `Other` is a death the stage loop did not see come (a timer's, say).
enum class DeathCause { None, Object, Pit, Area, Fall, Other };

// The hero in one frame of an attempt: its map point, the way it faces and its picture (an index of
// HeroPictures).
struct RoutePoint {
    float x = 0;
    float y = 0;
    bool left = false;
    uint8_t picture = 0;
};

// One attempt at a stage, from the stage's first frame of play to its ending.
struct Attempt {
    std::string stage;
    bool easy = false;
    // Counts the attempts at the stage, from 1; given by the store when it keeps the attempt.
    int number = 0;
    AttemptOutcome outcome = AttemptOutcome::Death;
    int deathKind = 0; // the kind dead() was called with (deaths only)
    DeathCause cause = DeathCause::None;
    std::string killer; // the class of the object, for DeathCause::Object
    int frames = 0;     // the frame of play the attempt ended in (1 is the first)
    float x = 0;        // where the hero was when it ended
    float y = 0;
    // One point a frame; `cut` when the attempt outlasted the bound and the rest was not kept.
    std::vector<RoutePoint> route;
    bool cut = false;
    int64_t playedAt = 0; // wall-clock seconds

    bool cleared() const { return outcome == AttemptOutcome::Warp || outcome == AttemptOutcome::Clear; }
};

// The names stored and printed for outcomes and causes; parse* gives nullopt for a name they do not know.
const char* outcomeName(AttemptOutcome outcome);
const char* causeName(DeathCause cause);
std::optional<AttemptOutcome> parseOutcome(const std::string& name);
std::optional<DeathCause> parseCause(const std::string& name);

// The pictures a route can show, by index; a picture outside the list is stored as the first.
struct HeroPictures {
    static const std::vector<std::string>& names();
    static const std::string& name(uint8_t index);
};
