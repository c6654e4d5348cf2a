#pragma once

#include "engine/Ref.h"
#include "engine/SpriteFrame.h"

#include <string>
#include <vector>

namespace engine {

// The pictures of a frame animation, each shown for the same delay, played `loops` times.
class Animation : public Ref {
public:
    static Animation* create();
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned loops = 1);

    // Null frames are left out, with a log line.
    void addSpriteFrame(SpriteFrame* frame);
    // The whole picture of a file (resolved like any picture); logs and adds nothing when it cannot be
    // loaded.
    void addSpriteFrameWithFileName(const std::string& fileName);

    const std::vector<RefPtr<SpriteFrame>>& getFrames() const { return frames_; }
    void setDelayPerUnit(float seconds) { delayPerUnit_ = seconds; }
    float getDelayPerUnit() const { return delayPerUnit_; }
    void setLoops(unsigned loops) { loops_ = loops; }
    unsigned getLoops() const { return loops_; }
    // Whether the sprite shows its picture from before the animation again once the animation stops.
    void setRestoreOriginalFrame(bool restore) { restoreOriginalFrame_ = restore; }
    bool getRestoreOriginalFrame() const { return restoreOriginalFrame_; }
    // Seconds for all pictures and loops.
    float getDuration() const;

private:
    Animation() = default;

    std::vector<RefPtr<SpriteFrame>> frames_;
    float delayPerUnit_ = 0;
    unsigned loops_ = 1;
    bool restoreOriginalFrame_ = false;
};

} // namespace engine
