/*
 * Reads one tile map at a time and gathers each broken rule as a Breach instead of stopping at the
 * first. StageChecker::checkMap first aims the engine's shared file lookup at the pack through a
 * PackLookup, then a MapCheck parses the map and runs its checks, appending to a vector the caller
 * gets back. The file name decides the branch: the world map is tested for its road layers, and
 * other maps go through the stage checks for properties, layers, events and enemies. checkPack
 * repeats this for the sorted list from mapFiles. Because the lookup is one process-wide object
 * altered during a check, checks must run one after another.
 */
#include "StageChecker.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/PropertyList.h"
#include "engine/TMXMapInfo.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>

namespace fs = std::filesystem;

namespace stagecheck {

namespace {

// The game's asset directories, in its search order, and the one the maps live in.
const std::vector<std::string> kAssetDirs = {"sound", "resource-iphone-2x", "map-2x", "myinter-2x"};
constexpr const char* kMapDir = "map-2x";
// The atlases whose frames the background properties may name.
const std::vector<std::string> kAtlases = {"bg0_default.plist", "sprite0_default.plist", "btns_default.plist",
                                           "ex.plist"};
// All six must be present on a stage. BGFILE2C is tested for presence only, as it is not in
// kFrameProperties below.
const std::vector<std::string> kStageProperties = {"BGFILE1", "BGFILE2", "BGFILE2C",
                                                   "BGFILE3", "SPLAYER", "BGM"};
const std::vector<std::string> kFrameProperties = {"BGFILE1", "BGFILE2", "BGFILE3"};
const std::set<std::string> kOverlays = {"NONE", "BANNER", "BLIND", "SCOPE"};
// Only "collision" has to exist. "Ecollision" may be absent, but when a map has it, it must be
// hidden too. Neither counts as a drawn layer.
const std::set<std::string> kHiddenLayers = {"collision", "Ecollision"};
constexpr int kStageRows = 20;
constexpr int kTilePixels = 50;
constexpr const char* kWorldMap = "stagesel.tmx";
constexpr int kRoadLayers = 5;
// The stages whose hero is the shadow variant, and the one whose hero walks on ceilings.
const std::set<std::string> kDarkStages = {"5-2", "5-3"};
constexpr const char* kCeilingStage = "4-4";
// A lift's range is in cells; further than a screen and it leaves the view it serves.
constexpr int kMaxLiftRange = 22;

// Points the engine's file lookup at the pack for the length of a check, then puts it back.
class PackLookup {
public:
    // The old root and search order are copied in the initializer list, before the body overwrites
    // them; the destructor depends on those copies.
    explicit PackLookup(const std::string& packDir)
        : files_(engine::FileUtils::getInstance()), root_(files_.getAssetRoot()),
          order_(files_.getSearchResolutionsOrder()) {
        files_.setAssetRoot(packDir);
        files_.setSearchResolutionsOrder(kAssetDirs);
    }
    ~PackLookup() {
        files_.setAssetRoot(root_);
        files_.setSearchResolutionsOrder(order_);
    }
    // A copy would run the destructor a second time and put the saved settings back while a check
    // might still need the pack's.
    PackLookup(const PackLookup&) = delete;
    PackLookup& operator=(const PackLookup&) = delete;

    // A name from map data resolves when it is safe and names an existing file.
    bool resolves(const std::string& name) const {
        // The name test comes before the lookup, so a name that fails it never reaches the file
        // system.
        return !name.empty() && engine::FileUtils::isSafeRelativeName(name) &&
               !files_.fullPathForFilename(name).empty();
    }
    std::string fullPath(const std::string& name) const { return files_.fullPathForFilename(name); }

private:
    engine::FileUtils& files_;
    std::string root_;
    std::vector<std::string> order_;
};

// Frame names of every atlas the pack has.
std::set<std::string> atlasFrames(const PackLookup& lookup) {
    // The result is one union, so a frame counts as known whichever atlas holds it. An atlas that
    // is absent, unreadable or without a "frames" dictionary adds nothing and is not reported
    // here.
    std::set<std::string> frames;
    for (const auto& atlas : kAtlases) {
        std::string path = lookup.fullPath(atlas);
        if (path.empty()) continue;
        engine::RefPtr<engine::Dictionary> root(engine::PropertyList::readDictionary(path));
        if (!root) continue;
        if (auto* dict = root->get<engine::Dictionary>("frames"))
            for (const auto& key : dict->allKeys())
                frames.insert(key);
    }
    return frames;
}

// The whole text must be used up by the number: "12" and "-3" pass, "12a" stops at the "a" and
// fails. The empty string needs its own test, because strtol would leave end on the terminator and
// it would look like a full match.
bool isInteger(const std::string& s) {
    if (s.empty()) return false;
    char* end = nullptr;
    std::strtol(s.c_str(), &end, 10);
    return *end == '\0';
}

// Serves a single map: run fills map_, and the private checks use it without testing for null, so
// they may only be called after a successful parse. The lookup, the name filter and the output
// vector are held by reference and must outlive the object.
class MapCheck {
public:
    MapCheck(const std::string& path, const std::string& packDir, const PackLookup& lookup,
             const std::function<bool(const std::string&)>& knows, std::vector<Breach>& out)
        : file_(fs::path(path).filename().string()), path_(path), packDir_(packDir), lookup_(lookup),
          knows_(knows), out_(out) {}

    void run() {
        std::string logged;
        // Each logged line replaces the one before, so a failed parse is reported with the last
        // thing the engine said. The sink refers to a local string and therefore has to be cleared
        // before run returns.
        engine::setLogSink([&logged](const std::string& line) { logged = line; });
        // An author's map outside the pack names the project's tilesets and templates wherever
        // they lie, as the editor wrote them.
        map_ = engine::TMXMapInfo::parseFile(path_, engine::FileUtils::isInsideDirectory(path_, packDir_)
                                                        ? engine::TMXFileScope::Sandboxed
                                                        : engine::TMXFileScope::Anywhere);
        engine::setLogSink({});
        // Without a parsed map nothing else can be tested, so the load failure is the only breach
        // such a file gets.
        if (!map_) {
            report("map",
                   "the map does not load (" + (logged.empty() ? std::string("unreadable") : logged) + ")");
            return;
        }
        checkTilesets();
        if (file_ == kWorldMap)
            checkWorld();
        else
            checkStage();
    }

private:
    void report(const std::string& object, const std::string& problem) {
        out_.push_back({file_, object, problem});
    }

    // Gives the first layer of that name, or null. The pointer leads into map_ and is good only as
    // long as the map is.
    const engine::TMXLayerInfo* layer(const std::string& name) const {
        for (const auto& l : map_->layers)
            if (l.name == name) return &l;
        return nullptr;
    }

    engine::TMXObjectGroup* group(const std::string& name) const {
        for (const auto& g : map_->objectGroups)
            if (g->getGroupName() == name) return g.get();
        return nullptr;
    }

    // Both a missing property and an empty one come back as an empty string; present is what tells
    // them apart. A map with no property dictionary counts as having none of them.
    std::string property(const std::string& name, bool& present) const {
        auto* value = map_->properties ? map_->properties->valueForKey(name) : nullptr;
        present = value != nullptr;
        return value ? value->getString() : std::string();
    }

    void checkTilesets() {
        for (const auto& t : map_->tilesets) {
            // A picture is accepted either as a file at its parsed path or as a name found through
            // the pack's lookup; it is reported only when both fail.
            if (t.imageSource.empty())
                report("tileset \"" + t.name + "\"", "has no picture");
            else if (!fs::exists(t.imagePath) && !lookup_.resolves(t.imagePath))
                report("tileset \"" + t.name + "\"", "picture \"" + t.imageSource + "\" is not in the pack");
        }
    }

    void checkWorld() {
        for (int n = 0; n < kRoadLayers; ++n)
            if (!layer(std::to_string(n))) report("map", "missing road layer \"" + std::to_string(n) + "\"");
    }

    void checkStage() {
        // A wrong size does not end the check: the later checks still run, so one pass shows the
        // author everything.
        if (map_->mapHeight != kStageRows)
            report("map", "is " + std::to_string(map_->mapHeight) + " cells high, a stage is " +
                              std::to_string(kStageRows));
        if (map_->tileWidth != kTilePixels || map_->tileHeight != kTilePixels)
            report("map", "cells are " + std::to_string(map_->tileWidth) + "x" +
                              std::to_string(map_->tileHeight) + " pixels, a stage's are 50x50");
        checkProperties();
        checkLayers();
        checkEvents();
        checkEnemies();
    }

    void checkProperties() {
        // A missing property is stored as an empty string, and the value tests below pass over
        // empty strings. This way it is reported once as missing and not again as a bad value.
        std::map<std::string, std::string> values;
        for (const auto& name : kStageProperties) {
            bool present = false;
            values[name] = property(name, present);
            if (!present) report("map", "missing property " + name);
        }
        // The message spells out the members of kOverlays, so a new overlay has to be added in
        // both places.
        if (!values["SPLAYER"].empty() && !kOverlays.count(values["SPLAYER"]))
            report("map", "SPLAYER \"" + values["SPLAYER"] + "\" is not NONE, BANNER, BLIND or SCOPE");
        const std::string& music = values["BGM"];
        if (!music.empty() && !lookup_.resolves(music))
            report("map", "BGM \"" + music + "\" is not in the pack");
        std::set<std::string> frames;
        bool framesRead = false;
        for (const auto& name : kFrameProperties) {
            const std::string& frame = values[name];
            if (frame.empty() || frame == "NONE") continue;
            // The atlases are parsed at most once per map, and not at all when no property names a
            // frame. A separate flag is kept because an empty set is also a possible result and
            // would otherwise cause another read.
            if (!framesRead) frames = atlasFrames(lookup_), framesRead = true;
            if (!frames.count(frame))
                report("map", name + " \"" + frame + "\" is no frame of the pack's atlases");
        }
    }

    void checkLayers() {
        const auto* collision = layer("collision");
        if (!collision) report("map", "missing tile layer \"collision\"");
        for (const auto& l : map_->layers)
            if (kHiddenLayers.count(l.name) && l.visible) report("layer \"" + l.name + "\"", "is not hidden");
        // Visibility alone is not enough: a map whose only visible layer is "collision" gets two
        // breaches, one for that layer not being hidden and one for having nothing drawn.
        bool drawn = std::any_of(map_->layers.begin(), map_->layers.end(),
                                 [](const auto& l) { return !kHiddenLayers.count(l.name) && l.visible; });
        if (!drawn) report("map", "has no drawn tile layer");
    }

    void checkEvents() {
        auto* events = group("event");
        // Without the group there can be no start object either, so both breaches are reported
        // before leaving.
        if (!events) {
            report("map", "missing object group \"event\"");
            report("map", "no start object");
            return;
        }
        bool start = false;
        std::size_t index = 0;
        for (const auto& ref : *events->getObjects()) {
            auto* object = dynamic_cast<engine::Dictionary*>(ref.get());
            if (!object) continue;
            const std::string name = object->stringForKey("name");
            // The index counts from 0 over the dictionary objects of the group and goes up before
            // the start test, so start objects take a number too. With a start first and a warp
            // second, the warp is "event 1".
            const std::string who = "event " + std::to_string(index++) + " \"" + name + "\"";
            // The "start" key alone makes a start object, whatever its name, and the rules for
            // named events are then skipped.
            if (object->hasKey("start")) {
                start = true;
                continue;
            }
            if (name == "move" || name == "death") {
                if (!isInteger(object->stringForKey("move")))
                    report(who, "needs a whole-number property \"move\"");
            } else if (name == "clear") {
                if (!isInteger(object->stringForKey("clear")))
                    report(who, "needs a whole-number property \"clear\"");
            } else if (name == "warp") {
                // The property holds the bare stage name: "5-2" is looked up as "5-2.tmx".
                const std::string target = object->stringForKey("warp");
                if (target.empty())
                    report(who, "needs a property \"warp\" naming a stage");
                else if (!lookup_.resolves(target + ".tmx"))
                    report(who, "warps to \"" + target + "\", which has no map");
            } else {
                report(who, "is no event the game knows (move, death, warp, clear, or a start)");
            }
        }
        if (!start) report("map", "no start object (an event with the property \"start\")");
    }

    void checkEnemies() {
        auto* enemies = group("enemy");
        if (!enemies) {
            report("map", "missing object group \"enemy\"");
            return;
        }
        bool present = false;
        const std::string overlay = property("SPLAYER", present);
        // An author's map may name the stage it is played as.
        bool named = false;
        const std::string asStage = property("STAGE", named);
        // STAGE wins over the file name. Without it "5-2.tmx" gives "5-2", which is in
        // kDarkStages, so the shadow rules apply; a copy under another name needs STAGE to be held
        // to them.
        const std::string stage = !asStage.empty() ? asStage : fs::path(file_).stem().string();
        const bool darkStage = kDarkStages.count(stage) > 0;
        std::map<std::string, int> counts;
        std::size_t index = 0;
        for (const auto& ref : *enemies->getObjects()) {
            auto* object = dynamic_cast<engine::Dictionary*>(ref.get());
            if (!object) continue;
            const std::string name = object->stringForKey("name");
            const std::string who = "enemy " + std::to_string(index++) + " \"" + name + "\"";
            ++counts[name];
            // An empty filter means names are not judged, but the object's contract is still
            // checked.
            if (knows_ && !knows_(name)) report(who, "is no object the factory knows");
            checkObjectContract(who, name, *object, overlay, darkStage);
        }
        if (darkStage && !counts["shadow"]) report("map", "stage " + stage + " needs its \"shadow\"");
        if (counts["tliftcon"] > 1)
            report("map", "has more than one \"tliftcon\": both would take every touch");
        // The accelerometer has one receiver: the last object (or hero) that asked for it.
        int tilted = counts["downwall"] + counts["item_double2"] + (stage == kCeilingStage ? 1 : 0);
        if (tilted > 1)
            report("map", "more than one receiver of the accelerometer (downwall, item_double2, the " +
                              std::string(kCeilingStage) + " hero)");
    }

    // What each kind of object needs of the map around it.
    void checkObjectContract(const std::string& who, const std::string& name, engine::Dictionary& object,
                             const std::string& overlay, bool darkStage) {
        const std::string param = object.stringForKey("param1");
        // Both bounds are allowed: with 1 to 4, "4" passes and "5" is reported. The whole-number
        // test runs first, since atoi alone would read "3x" as 3.
        auto paramIn = [&](int low, int high) {
            if (!isInteger(param) || std::atoi(param.c_str()) < low || std::atoi(param.c_str()) > high)
                report(who, "needs \"param1\" from " + std::to_string(low) + " to " + std::to_string(high) +
                                " (has \"" + param + "\")");
        };
        // Only the presence of the key is tested; its value is not looked at.
        auto needs = [&](const char* key, const char* why) {
            if (!object.hasKey(key))
                report(who, std::string("needs the property \"") + key + "\" (" + why + ")");
        };
        if (name == "yuka") {
            // Without "collision" it is the floor that gives way under the hero; with it, a safe one.
            if (param != "1" && param != "3") report(who, "needs \"param1\" 1 or 3 (has \"" + param + "\")");
        } else if (name == "stone" || name == "fallstone") {
            paramIn(1, 4);
        } else if (name == "liftx" || name == "liftx2") {
            paramIn(1, kMaxLiftRange);
            needs("collision", "the hero stands on it");
            needs("lift", "it moves before the hero's neighbours");
        } else if (name == "easylift") {
            needs("collision", "the hero stands on it");
        } else if (name == "penkihati" || name == "hint_blind") {
            if (overlay != "BLIND") report(who, "belongs on a stage whose SPLAYER is BLIND");
        } else if (name == "mirror") {
            if (overlay != "BANNER") report(who, "replaces the banner: the stage's SPLAYER must be BANNER");
        } else if (name == "shadow") {
            if (!darkStage) report(who, "is only for the darkness stages, whose hero measures against it");
            char* end = nullptr;
            const double speed = std::strtod(param.c_str(), &end);
            // Fractions are allowed: "1.5" passes, "1.5x" fails on the leftover text and "-2" on
            // its sign. The test is written as !(speed > 0) so that "nan", which strtod accepts,
            // is refused as well; speed <= 0 would let it through.
            if (param.empty() || *end != '\0' || !(speed > 0))
                report(who, "needs a positive speed as \"param1\" (has \"" + param + "\")");
        }
    }

    std::string file_, path_, packDir_;
    const PackLookup& lookup_;
    const std::function<bool(const std::string&)>& knows_;
    std::vector<Breach>& out_;
    std::unique_ptr<engine::TMXMapInfo> map_;
};

} // namespace

// For example "5-2.tmx: map: missing property BGM".
std::string describe(const Breach& b) { return b.file + ": " + b.object + ": " + b.problem; }

StageChecker::StageChecker(std::string packDir) : packDir_(std::move(packDir)) {}

std::vector<Breach> StageChecker::checkMap(const std::string& mapPath) const {
    // Declared before the MapCheck that refers to it; its destructor restores the engine's
    // settings when this function returns.
    PackLookup lookup(packDir_);
    std::vector<Breach> out;
    MapCheck(mapPath, packDir_, lookup, knows_, out).run();
    return out;
}

std::vector<std::string> StageChecker::mapFiles() const {
    std::vector<std::string> maps;
    std::error_code ec;
    // With the error code, a map directory that cannot be opened gives an empty list instead of an
    // exception, and checkPack then reports a pack without stage maps. Directory order is
    // unspecified, hence the sort afterwards.
    for (const auto& e : fs::directory_iterator(fs::path(packDir_) / kMapDir, ec))
        if (e.path().extension() == ".tmx") maps.push_back(e.path().string());
    std::sort(maps.begin(), maps.end());
    return maps;
}

std::vector<Breach> StageChecker::checkPack() const {
    const std::vector<std::string> maps = mapFiles();
    std::vector<Breach> out;
    // none_of is true for an empty list, so a pack with no maps and a pack holding only the world
    // map both get this breach. Any maps found are still checked below.
    if (std::none_of(maps.begin(), maps.end(),
                     [](const auto& m) { return fs::path(m).filename() != kWorldMap; }))
        out.push_back({std::string(kMapDir), "pack", "holds no stage map"});
    for (const auto& m : maps) {
        auto found = checkMap(m);
        out.insert(out.end(), found.begin(), found.end());
    }
    return out;
}

} // namespace stagecheck
