#pragma once

#include "headless/InputScript.h"

#include <memory>
#include <string>
#include <vector>

namespace solver {

// The pad buttons a move holds, as bits.
enum Held : unsigned { kLeft = 1, kRight = 2, kJump = 4 };

// One step of a search: the pad buttons held for a number of frames, and the touches or tilts
// made in its first frames (frames counted from the move's first frame).
struct Move {
    unsigned held = 0;
    int frames = 1;
    std::vector<InputEvent> gesture; // frames relative to the move's start (0 = its first frame)
};

// A route from the stage's start: moves in a chain, each link shared by every route that goes on
// from it, so that a search keeps thousands of routes without copying them.
class Route {
public:
    Route() = default;
    // This route with one more move.
    Route then(Move move) const;
    // Frames the route's moves cover.
    int frames() const { return link_ ? link_->endFrame : 0; }
    bool empty() const { return !link_; }
    // The input of the route in the runner's terms: presses and releases where the held buttons
    // change, the gestures where they are made, in frame order (frames count from 1).
    std::vector<InputEvent> events() const;

private:
    struct Link {
        std::shared_ptr<const Link> before;
        Move move;
        int endFrame = 0;
    };
    std::shared_ptr<const Link> link_;
};

// The input of one move that starts at `firstFrame` after moves that held `heldBefore`.
std::vector<InputEvent> moveEvents(unsigned heldBefore, const Move& move, int firstFrame);
// The held-button changes and gestures of a list of moves, as `Route::events` gives them.
std::vector<InputEvent> eventsOf(const std::vector<const Move*>& moves);
// Events in frame order, those of one frame kept in their order.
void sortByFrame(std::vector<InputEvent>& events);
// The input file text of a list of events.
std::string inputText(const std::vector<InputEvent>& events, const std::string& heading);
// An event without its frame ("press A", "tilt 0 1 0"), as the runner's input file writes it.
std::string eventText(const InputEvent& event);

} // namespace solver
