/*
 * Turns stage maps into editor files by rewriting their XML in memory. write() gathers the .tmx
 * paths of mapDir_, leaves out the world map, sorts them and passes them one at a time to copy().
 * copy() edits the parsed document and hands the text to files_, so the source map itself is not
 * changed. The first failure ends the run with its reason in error.
 */
#include "StageCopies.h"

#include "EditorFiles.h"

#include <pugixml.hpp>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr const char* kWorldMap = "stagesel.tmx";
constexpr const char* kStagesDir = "stages";

} // namespace

bool StageCopies::write(std::string& error) const {
    std::error_code ec;
    std::vector<fs::path> maps;
    for (const auto& entry : fs::directory_iterator(mapDir_, ec))
        if (entry.path().extension() == ".tmx" && entry.path().filename() != kWorldMap)
            maps.push_back(entry.path());
    // A directory that cannot be opened gives an empty loop and sets ec, so the test comes after
    // the loop.
    if (ec) {
        error = "cannot read " + mapDir_ + ": " + ec.message();
        return false;
    }
    std::sort(maps.begin(), maps.end());
    for (const fs::path& map : maps)
        if (!copy(map.string(), error)) return false;
    return true;
}

bool StageCopies::copy(const std::string& mapPath, std::string& error) const {
    pugi::xml_document doc;
    if (!doc.load_file(mapPath.c_str())) {
        error = "cannot read the map " + mapPath;
        return false;
    }
    pugi::xml_node map = doc.child("map");
    const std::string stage = fs::path(mapPath).stem().string();
    pugi::xml_node properties = map.child("properties");
    pugi::xml_node named = properties.append_child("property");
    named.append_attribute("name") = "STAGE";
    named.append_attribute("value") = stage.c_str();
    // Tile sheets from the project's tiles/, as the editor names a tileset file.
    for (pugi::xml_node tileset = map.child("tileset"); tileset; tileset = tileset.next_sibling("tileset")) {
        const std::string sheet =
            fs::path(tileset.child("image").attribute("source").value()).stem().string();
        // Both strings are copied out first, because the calls below remove the nodes and
        // attributes they are read from.
        const std::string firstGid = tileset.attribute("firstgid").value();
        tileset.remove_children();
        while (tileset.first_attribute())
            tileset.remove_attribute(tileset.first_attribute());
        // Layer cells count their tiles from firstgid, so it must stay the same. An image
        // "a/ground.png" becomes "../tiles/ground.tsx".
        tileset.append_attribute("firstgid") = firstGid.c_str();
        tileset.append_attribute("source") = ("../tiles/" + sheet + ".tsx").c_str();
    }
    for (pugi::xml_node group = map.child("objectgroup"); group; group = group.next_sibling("objectgroup")) {
        if (std::string(group.attribute("name").value()) != "enemy") continue;
        for (pugi::xml_node object = group.child("object"); object; object = object.next_sibling("object")) {
            const std::string kind = object.attribute("name").value();
            object.remove_child("point");
            // The "../" leads out of stages/, where the copy is written.
            object.insert_attribute_after("template", object.attribute("id")) =
                ("../" + EditorFiles::templateFile(kind)).c_str();
        }
    }
    std::ostringstream text;
    doc.save(text, " ");
    return files_.writeFile(std::string(kStagesDir) + "/" + stage + ".tmx", text.str(), error);
}
