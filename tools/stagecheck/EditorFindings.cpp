/*
 * Adds editor positions to the checker's findings and reports enemy flags that were given an off
 * value. The object keeps only the map's path, so describe and flagsSetOff each parse the file
 * afresh with pugixml and see its state at that moment. Findings are tied to objects by group name
 * and zero-based index in document order, which objectAt resolves. If the map cannot be loaded,
 * describe falls back to the plain line and flagsSetOff returns an empty list.
 */
#include "EditorFindings.h"

#include <pugixml.hpp>

#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace stagecheck {

namespace {

constexpr const char* kFlags[] = {"noeasy", "oneasy", "lift", "collision"};

// The n-th <object> of the object group `group`, as the checker counts them.
pugi::xml_node objectAt(const pugi::xml_document& doc, const std::string& group, std::size_t n) {
    // The count n carries on across groups of the same name: with 3 objects in the first, n = 5 is
    // the third object of the second.
    for (pugi::xml_node g = doc.child("map").child("objectgroup"); g; g = g.next_sibling("objectgroup")) {
        if (group != g.attribute("name").value()) continue;
        for (pugi::xml_node o = g.child("object"); o; o = o.next_sibling("object"))
            if (n-- == 0) return o;
    }
    // An empty node tests false, which describe checks and which ends the loop in flagsSetOff at
    // once.
    return {};
}

// An object's name, or for an instance of a template that sets none, the template's (one per kind).
std::string nameOf(const pugi::xml_node& object) {
    std::string name = object.attribute("name").value();
    if (name.empty()) name = std::filesystem::path(object.attribute("template").value()).stem().string();
    return name;
}

} // namespace

EditorFindings::EditorFindings(std::string mapPath) : mapPath_(std::move(mapPath)) {}

std::string EditorFindings::describe(const Breach& breach) const {
    // The qualifier picks the free function; a bare describe would call this method again without
    // end.
    std::string line = stagecheck::describe(breach);
    // The checker names an object "GROUP INDEX \"NAME\"".
    const std::size_t space = breach.object.find(' ');
    if (space == std::string::npos) return line;
    const std::string group = breach.object.substr(0, space);
    char* end = nullptr;
    const unsigned long index = std::strtoul(breach.object.c_str() + space + 1, &end, 10);
    // No digits after the space, as in "route NAME", means that the finding is not about a map
    // object.
    if (end == breach.object.c_str() + space + 1) return line;
    pugi::xml_document doc;
    if (!doc.load_file(mapPath_.c_str())) return line;
    pugi::xml_node object = objectAt(doc, group, index);
    if (!object) return line;
    const double x = object.attribute("x").as_double(), y = object.attribute("y").as_double();
    const double cell = doc.child("map").attribute("tilewidth").as_double(50);
    const double cellHigh = doc.child("map").attribute("tileheight").as_double(50);
    // Floor keeps positions left of or above the map out of cell 0: with 50-pixel tiles, x = 130
    // is cell 2 and x = -10 is cell -1.
    return line + " (at x " + std::to_string(static_cast<long>(x)) + ", y " +
           std::to_string(static_cast<long>(y)) + ": cell " +
           std::to_string(static_cast<long>(std::floor(x / cell))) + ", " +
           std::to_string(static_cast<long>(std::floor(y / cellHigh))) + ")";
}

std::vector<Breach> EditorFindings::flagsSetOff() const {
    std::vector<Breach> out;
    pugi::xml_document doc;
    if (!doc.load_file(mapPath_.c_str())) return out;
    const std::string file = std::filesystem::path(mapPath_).filename().string();
    std::size_t index = 0;
    for (pugi::xml_node o = objectAt(doc, "enemy", 0); o; o = o.next_sibling("object"), ++index)
        for (pugi::xml_node p = o.child("properties").child("property"); p; p = p.next_sibling("property"))
            for (const char* flag : kFlags) {
                const std::string value = p.attribute("value").value();
                // Building a string makes this compare text, not pointers.
                if (flag != std::string(p.attribute("name").value()) || (value != "false" && value != "0"))
                    continue;
                out.push_back({file, "enemy " + std::to_string(index) + " \"" + nameOf(o) + "\"",
                               std::string("has ") + flag + " set to " + value +
                                   ", which still counts as on: a flag is on by being there; remove it to "
                                   "turn it off"});
            }
    return out;
}

} // namespace stagecheck
