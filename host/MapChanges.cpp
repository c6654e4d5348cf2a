/*
 * Compares two parsed maps and builds one line of text from the differences. Size comes first,
 * then object groups, tile layers and map properties, with parts joined by "; ". Groups and layers
 * are matched by name, so a renamed one shows up as a removal beside the new name's entry. Objects
 * are first turned into text, which lets groupChanges compare them as plain strings. Neither map
 * is altered.
 */
#include "MapChanges.h"

#include <map>
#include <vector>

namespace {

using Objects = std::multimap<std::string, std::string>; // name -> "x,y,w,h" and its properties

// Writes an object's keys and values into one string, such as "x=10;y=20;", so that a difference
// in any property makes the strings differ. Several objects may share a name, hence the multimap.
Objects objectsOf(const engine::TMXObjectGroup& group) {
    Objects out;
    for (engine::Ref* entry : *group.getObjects()) {
        auto* object = dynamic_cast<engine::Dictionary*>(entry);
        if (!object) continue;
        std::string where;
        for (const std::string& key : object->allKeys())
            where += key + "=" + object->stringForKey(key) + ";";
        out.emplace(object->stringForKey("name"), where);
    }
    return out;
}

const engine::TMXObjectGroup* groupNamed(const engine::TMXMapInfo& map, const std::string& name) {
    for (const auto& g : map.objectGroups)
        if (g->getGroupName() == name) return g.get();
    return nullptr;
}

const engine::TMXLayerInfo* layerNamed(const engine::TMXMapInfo& map, const std::string& name) {
    for (const auto& l : map.layers)
        if (l.name == name) return &l;
    return nullptr;
}

void append(std::string& line, const std::string& part) { line += (line.empty() ? "" : "; ") + part; }

// "+1 kuri, -2 ino, 1 changed" for one object group.
std::string groupChanges(const Objects& before, const Objects& after) {
    std::map<std::string, int> added, removed;
    int changed = 0;
    std::map<std::string, std::vector<std::string>> left, right;
    for (const auto& [name, what] : before)
        left[name].push_back(what);
    for (const auto& [name, what] : after)
        right[name].push_back(what);
    // Names from the earlier map come first, then those found only in the later one, so a name is
    // handled once even when both maps have it.
    std::vector<std::string> names;
    for (const auto& [name, list] : left)
        names.push_back(name);
    for (const auto& [name, list] : right)
        if (!left.count(name)) names.push_back(name);
    for (const std::string& name : names) {
        std::vector<std::string> a = left[name], b = right[name];
        // Objects that stayed as they were pair up; of the rest, as many as there are on both sides
        // changed (moved or re-set), the others came or went.
        std::multimap<std::string, int> unmatched;
        for (const std::string& s : a)
            unmatched.emplace(s, 0);
        int newOnes = 0;
        for (const std::string& s : b) {
            auto it = unmatched.find(s);
            // Erasing by iterator takes out a single copy. Two identical objects before and one
            // after therefore leave one unmatched, which counts as gone.
            if (it != unmatched.end())
                unmatched.erase(it);
            else
                ++newOnes;
        }
        const int goneOnes = static_cast<int>(unmatched.size());
        // Example: kuri objects A, B, C before and A, D after. A pairs up, leaving goneOnes = 2
        // and newOnes = 1; both = 1 counts as changed and the remaining one as removed, giving "-1
        // kuri, 1 moved or changed".
        const int both = std::min(newOnes, goneOnes);
        changed += both;
        if (newOnes > both) added[name] = newOnes - both;
        if (goneOnes > both) removed[name] = goneOnes - both;
    }
    std::string out;
    for (const auto& [name, n] : added)
        out += (out.empty() ? "" : ", ") + ("+" + std::to_string(n) + " " + name);
    for (const auto& [name, n] : removed)
        out += (out.empty() ? "" : ", ") + ("-" + std::to_string(n) + " " + name);
    if (changed) out += (out.empty() ? "" : ", ") + std::to_string(changed) + " moved or changed";
    return out;
}

} // namespace

std::string describeMapChanges(const engine::TMXMapInfo& before, const engine::TMXMapInfo& after) {
    std::string line;
    if (before.mapWidth != after.mapWidth || before.mapHeight != after.mapHeight)
        append(line, "size " + std::to_string(before.mapWidth) + "x" + std::to_string(before.mapHeight) +
                         " -> " + std::to_string(after.mapWidth) + "x" + std::to_string(after.mapHeight));
    for (const auto& group : after.objectGroups) {
        const engine::TMXObjectGroup* old = groupNamed(before, group->getGroupName());
        // A group that is new to the map is compared with an empty set, so its objects are
        // reported as added. If it has no objects, it goes unmentioned.
        const std::string changes = groupChanges(old ? objectsOf(*old) : Objects{}, objectsOf(*group));
        if (!changes.empty()) append(line, group->getGroupName() + " " + changes);
    }
    for (const auto& group : before.objectGroups)
        if (!groupNamed(after, group->getGroupName()))
            append(line, "group " + group->getGroupName() + " removed");
    for (const auto& layer : after.layers) {
        const engine::TMXLayerInfo* old = layerNamed(before, layer.name);
        if (!old) {
            append(line, "layer " + layer.name + " added");
            continue;
        }
        std::size_t changed = 0;
        // Tiles are compared by their index in the list, up to the longer list's end, with 0 for a
        // missing tile. Growing from 100 to 120 tiles thus counts just the non-zero ones among the
        // extra 20. When the map's width changes, the same index can mean another column and row,
        // so the count may be far higher than the number of tiles edited.
        const std::size_t n = std::max(old->tiles.size(), layer.tiles.size());
        for (std::size_t i = 0; i < n; ++i) {
            const uint32_t a = i < old->tiles.size() ? old->tiles[i] : 0;
            const uint32_t b = i < layer.tiles.size() ? layer.tiles[i] : 0;
            if (a != b) ++changed;
        }
        if (changed) append(line, layer.name + ": " + std::to_string(changed) + " tiles changed");
    }
    for (const auto& layer : before.layers)
        if (!layerNamed(after, layer.name)) append(line, "layer " + layer.name + " removed");
    if (before.properties && after.properties) {
        for (const std::string& key : after.properties->allKeys()) {
            const std::string was = before.properties->stringForKey(key),
                              now = after.properties->stringForKey(key);
            if (was != now) append(line, key + " " + (was.empty() ? "(none)" : was) + " -> " + now);
        }
        // The loop above walks the later map's keys and cannot see one that was dropped, so the
        // earlier map's keys are checked here.
        for (const std::string& key : before.properties->allKeys())
            if (!after.properties->valueForKey(key)) append(line, key + " removed");
    }
    return line.empty() ? "nothing changed" : line;
}
