/*
 * Keeps the volume level and mute in the settings and brings the mixer in line with them. Changes
 * are saved at once but heard only when apply next runs, which calls the mixer only if the result
 * differs from what it last set.
 */
#include "desktop/Volume.h"

#include "engine/Settings.h"

#include <SDL_mixer.h>

#include <algorithm>

void Volume::load() {
    engine::Settings& s = engine::Settings::getInstance();
    // A stored value outside the range is pulled in: 15 becomes 10.
    level_ = std::clamp(s.getIntegerForKey(kLevelKey, kSteps), 0, kSteps);
    muted_ = s.getIntegerForKey(kMutedKey, 0) != 0;
}

void Volume::save() {
    engine::Settings& s = engine::Settings::getInstance();
    s.setIntegerForKey(kLevelKey, level_);
    s.setIntegerForKey(kMutedKey, muted_ ? 1 : 0);
    s.flush();
}

void Volume::toggleMute() {
    muted_ = !muted_;
    save();
}

void Volume::change(int steps) {
    level_ = std::clamp(level_ + steps, 0, kSteps);
    muted_ = false;
    save();
}

std::string Volume::describe() const {
    if (muted_) return "Sound muted";
    return "Volume " + std::to_string(level_) + "/" + std::to_string(kSteps);
}

void Volume::apply() {
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&frequency, &format, &channels) == 0) {
        applied_ = -1; // closed: set again when it opens
        return;
    }
    // Multiplied before the integer division: level 7 gives 128 * 7 / 10 = 89.
    const int volume = muted_ ? 0 : MIX_MAX_VOLUME * level_ / kSteps;
    if (volume == applied_) return;
    Mix_Volume(-1, volume);
    Mix_VolumeMusic(volume);
    applied_ = volume;
}
