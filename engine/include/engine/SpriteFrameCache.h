#pragma once

#include "engine/SpriteFrame.h"

#include <map>
#include <set>
#include <string>

namespace engine {

// Sprite frames by name, loaded from atlas property lists as texture-packing tools write them
// (formats 0 to 3). The atlas picture is the one named in its metadata, next to the property list,
// or else the property list's name with ".png".
class SpriteFrameCache {
public:
    static SpriteFrameCache& getInstance();

    // Adds every frame of the atlas, once per file. A broken atlas adds nothing and returns false,
    // with a log line naming the file and the reason.
    bool addSpriteFramesWithFile(const std::string& plistName);
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // Null, with a log line, when no frame has that name.
    SpriteFrame* spriteFrameByName(const std::string& name) const;
    bool hasSpriteFrame(const std::string& name) const { return frames_.count(name) != 0; }
    void removeSpriteFrameByName(const std::string& name) { frames_.erase(name); }
    void removeAll();

private:
    std::map<std::string, RefPtr<SpriteFrame>> frames_;
    std::set<std::string> loadedFiles_;
};

} // namespace engine
