#pragma once

#include <vector>

// The pad's buttons L, R, A and S as keys and gamepad buttons hold them, handed to the game's pad
// as touches once a frame, so that nothing the player does is lost:
// - a press and release between two frames is a press in the next frame and a release in the one
//   after (at most one touch change per button and frame);
// - a button held while no pad takes touches (a fade, a screen without a pad) is pressed as soon
//   as one does, and again on a new pad (the stage after the world map); a tap in that time is
//   dropped, since nothing could have seen it.
class PadFeed {
public:
    static constexpr const char* kButtons = "LRAS";

    // Tells one pad from the next; null while no pad takes touches. Compared, never followed.
    using PadId = const void*;
    struct Touch {
        char button;
        bool down;
        bool operator==(const Touch&) const = default;
    };

    void press(char button);
    void release(char button);
    bool isHeld(char button) const;
    // Before each frame: the touches to queue for it.
    std::vector<Touch> flush(PadId pad);

private:
    struct Button {
        bool held = false;
        bool pressedSince = false;  // a press that the pad has not had yet
        bool releasedSince = false; // a release that the pad has not had yet
        PadId deliveredTo = nullptr;
    };
    Button* find(char button);
    Button buttons_[4];
};
