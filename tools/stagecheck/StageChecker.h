#pragma once

#include <functional>
#include <string>
#include <vector>

namespace stagecheck {

// One way a map breaks the stage map contract: the map file, the object concerned ("map" for the
// map as a whole, else the group, index and name of the object) and what is wrong.
struct Breach {
    std::string file;
    std::string object;
    std::string problem;
};

// "file: object: problem".
std::string describe(const Breach& breach);

// Checks the maps of a content pack against what the game reads from them. Names are resolved the
// way the game resolves them: in the pack's asset directories in the game's order, then in the
// pack's root. Stage maps must carry the six map properties, a hidden "collision" layer, a drawn
// tile layer, the "event" and "enemy" groups and a start object, be 20 cells of 50 pixels high,
// give every event its property, warp only to stages that have a map, and name only music,
// background frames and tileset pictures that exist. The world map "stagesel.tmx" must have the
// road layers "0" to "4".
class StageChecker {
public:
    explicit StageChecker(std::string packDir);

    // Object names the stage object factory knows; without it "enemy" names are not checked.
    void setObjectNameFilter(std::function<bool(const std::string&)> knows) { knows_ = std::move(knows); }

    // Every breach of one map file (a full path).
    std::vector<Breach> checkMap(const std::string& mapPath) const;
    // Every breach of every map in the pack's map directory, in file-name order; a pack without
    // stage maps is a breach of its own.
    std::vector<Breach> checkPack() const;
    // The maps of the pack's map directory (full paths), in file-name order.
    std::vector<std::string> mapFiles() const;

private:
    std::string packDir_;
    std::function<bool(const std::string&)> knows_;
};

} // namespace stagecheck
