#pragma once

#include <string>

// The sound's loudness in the desktop host: steps of a tenth, and mute; kept in the settings, so a
// player's choice holds from one start to the next. It acts on the sound device, not the game.
class Volume {
public:
    static constexpr int kSteps = 10;
    static constexpr const char* kLevelKey = "DESKTOP_VOLUME";
    static constexpr const char* kMutedKey = "DESKTOP_MUTED";

    // Reads the settings (full volume, not muted, when none are kept).
    void load();
    void toggleMute();
    // One step louder (+1) or quieter (-1), within 0 and kSteps; unmutes.
    void change(int steps);
    // "Volume 7/10" or "Sound muted".
    std::string describe() const;
    // Called every frame: sets the device's volume once it is open, and after each change.
    void apply();

    int level() const { return level_; }
    bool muted() const { return muted_; }

private:
    void save();
    int level_ = kSteps;
    bool muted_ = false;
    int applied_ = -1; // the device volume last set, -1 before the device opened
};
