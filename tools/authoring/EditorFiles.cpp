/*
 * Generates the tilesets, templates and pictures of the stage editor's project and puts on disk
 * what differs from the files already there. Text and pictures alike are first written to a part
 * file and handed to place(), which compares it with the target and with the hash of the previous
 * run, then renames it into place or drops it. The constructor loads those hashes from the
 * manifest into made_, place() collects this run's in written_, and finish() compares the two,
 * deletes leftovers and saves the new manifest. So finish() has to come after every write: a path
 * not yet in written_ counts as gone.
 */
#include "EditorFiles.h"

#include "PngFile.h"

#include "XmlText.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The editor version whose formats these files are in.
constexpr const char* kFormat = "version=\"1.8\" tiledversion=\"1.8.2\"";
// Both sides of a map cell; a sheet's size is divided by it to get its columns and rows.
constexpr int kCellPixels = 50;
// Kind templates share the templates folder, so the prefix keeps names apart: a kind "warp" gets
// templates/warp.tx, the event templates/event-warp.tx.
constexpr const char* kEventTemplatePrefix = "event-";
// The files the last run wrote, one to a line as "HASH PATH", the path relative to the project folder.
constexpr const char* kManifest = ".made-by-the-build";

using xmltext::escaped;

// Binary mode gives the bytes exactly as stored, which the hash and the comparison in place() rely
// on. A file that cannot be opened reads as empty.
std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// FNV-1a of a file's bytes: how the build knows a file is still the one it made.
uint64_t hashOf(const std::string& bytes) {
    // The result is stored in the manifest and compared on a later run, so a change to either
    // constant makes the files of the last run look edited, and they would be kept instead of
    // updated.
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : bytes)
        h = (h ^ c) * 1099511628211ull;
    return h;
}

// Written first under a name of this process's own, so that two builds writing the project at once
// never write into one file.
fs::path partFile(const fs::path& target) {
    // Stays in the target's own folder so that the rename does not cross file systems, and ends in
    // the target's name to keep its extension: tiles/a.png in process 42 becomes
    // tiles/.part-42-a.png.
    return target.parent_path() / (".part-" + std::to_string(::getpid()) + "-" + target.filename().string());
}

// An event of the map's "event" group: its name, rectangle (none for a point) and properties.
struct EventTemplate {
    const char* name;
    // A width of 0 marks a point; the height is then not read.
    int width, height;
    std::vector<std::pair<std::string, std::string>> properties; // name, "type:value"
    const char* about;
};

const std::vector<EventTemplate>& eventTemplates() {
    static const std::vector<EventTemplate> events = {
        {"start",
         0,
         0,
         {{"start", "int:1"}},
         "The hero starts here (the first object with the property start)."},
        {"death",
         100,
         150,
         {{"move", "int:0"}},
         "Kills the hero on the slightest overlap. move: 0 shows the death "
         "picture, any other number kills without it."},
        {"move",
         100,
         50,
         {{"move", "int:3"}},
         "Conveyor: carries a hero standing on it by move points a frame "
         "(a positive speed is 2 in easy mode)."},
        {"warp",
         50,
         100,
         {{"warp", "string:1-1"}},
         "Warps to the stage named by warp once the hero's centre is "
         "inside."},
        {"clear",
         100,
         150,
         {{"clear", "int:1"}},
         "Clears the stage once the hero's centre is inside; clear is the "
         "progress it opens (the area number)."},
    };
    return events;
}

// Splits at the first colon, so the value may hold more of them: "string:a:b" gives type string
// and value "a:b". The type is left out for strings because the format takes that as the default.
// The colon itself is required, since without one the whole text would serve as both type and
// value.
std::string propertyLine(const std::string& name, const std::string& typedValue) {
    const std::size_t colon = typedValue.find(':');
    const std::string type = typedValue.substr(0, colon), value = typedValue.substr(colon + 1);
    return "   <property name=\"" + escaped(name) + "\"" +
           (type == "string" ? "" : " type=\"" + type + "\"") + " value=\"" + escaped(value) + "\"/>\n";
}

} // namespace

std::string EditorFiles::templateFile(const std::string& kind) { return "templates/" + kind + ".tx"; }

EditorFiles::EditorFiles(std::string outDir) : outDir_(std::move(outDir)) {
    std::ifstream before(fs::path(outDir_) / kManifest);
    uint64_t hash = 0;
    // The hash is read as a number and the rest of the line as the path, so a path may contain
    // spaces. With no manifest, as on a first run, the loop ends at once and made_ stays empty.
    for (std::string path; before >> hash && std::getline(before >> std::ws, path);)
        made_[path] = hash;
}

bool EditorFiles::writeText(const std::string& relative, const std::string& text, std::string& error) {
    const fs::path target = fs::path(outDir_) / relative;
    std::error_code ec;
    // The result in ec is not looked at: if the folder could not be made, opening the part file
    // fails and is reported below.
    fs::create_directories(target.parent_path(), ec);
    {
        // The inner block ends the stream's life, which flushes and closes the file before place()
        // reads it back.
        std::ofstream out(partFile(target), std::ios::binary | std::ios::trunc);
        out << text;
        if (!out) {
            error = "cannot write " + target.string();
            return false;
        }
    }
    return place(relative, partFile(target), error);
}

bool EditorFiles::writePicture(const std::string& relative, const pixelart::Image& picture,
                               std::string& error) {
    const fs::path target = fs::path(outDir_) / relative;
    // The part file keeps the extension: the picture writer goes by it.
    const fs::path part = partFile(target);
    if (!pixelart::savePng(picture, part.string(), error)) return false;
    return place(relative, part, error);
}

bool EditorFiles::place(const std::string& relative, const fs::path& part, std::string& error) {
    const fs::path target = fs::path(outDir_) / relative;
    const std::string bytes = readAll(part);
    std::error_code ec;
    if (fs::exists(target, ec)) {
        const std::string now = readAll(target);
        auto before = made_.find(relative);
        if (before != made_.end() && hashOf(now) != before->second) {
            // Changed in the editor since the build made it: it is the author's now.
            fs::remove(part, ec);
            std::fprintf(stderr,
                         "zq_authoring: %s was changed since the build made it; it is kept (remove it "
                         "to have it made again)\n",
                         target.string().c_str());
            // Records the old hash, not that of the edited file. If the build made hash 5 and the
            // file now has 9, the next run again compares 9 with 5 and keeps it; with 9 recorded
            // it would pass for the build's own and be overwritten.
            written_.push_back({relative, before->second});
            return true;
        }
        // An identical file is not replaced, so its modification time stays, but it is still noted
        // or finish() would delete it.
        if (now == bytes) {
            fs::remove(part, ec);
            written_.push_back({relative, hashOf(bytes)});
            return true;
        }
    }
    fs::rename(part, target, ec);
    if (ec) {
        error = "cannot write " + target.string() + ": " + ec.message();
        return false;
    }
    written_.push_back({relative, hashOf(bytes)});
    return true;
}

bool EditorFiles::writeObjects(const std::vector<Kind>& kinds, std::string& error) {
    // Starting at 1 keeps the tile size above zero when there are no kinds.
    int widest = 1, tallest = 1;
    for (const Kind& k : kinds)
        widest = std::max(widest, k.picture.width()), tallest = std::max(tallest, k.picture.height());
    std::ostringstream tsx;
    tsx << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<tileset " << kFormat << " name=\"objects\" tilewidth=\"" << widest << "\" tileheight=\""
        << tallest << "\" tilecount=\"" << kinds.size() << "\" columns=\"0\" objectalignment=\"center\">\n"
        << " <grid orientation=\"orthogonal\" width=\"1\" height=\"1\"/>\n";
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        const Kind& k = kinds[i];
        const std::string picture = "objects/" + k.name + ".png";
        if (!writePicture(picture, k.picture, error)) return false;
        tsx << " <tile id=\"" << i << "\" type=\"" << escaped(k.name) << "\">\n"
            << "  <image width=\"" << k.picture.width() << "\" height=\"" << k.picture.height()
            << "\" source=\"" << picture << "\"/>\n"
            << " </tile>\n";
        std::ostringstream tx;
        // Tile ids count from 0, but a gid adds the tileset's firstgid of 1, so the third kind has
        // tile id 2 and gid 3. The tileset path climbs one folder because templates sit in their
        // own.
        tx << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<template>\n"
           << " <tileset firstgid=\"1\" source=\"../objects.tsx\"/>\n"
           << " <object name=\"" << escaped(k.name) << "\" gid=\"" << i + 1 << "\" width=\""
           << k.picture.width() << "\" height=\"" << k.picture.height() << "\">\n  <properties>\n"
           << propertyLine("about", "string:" + k.about);
        for (const std::string& flag : k.flags)
            tx << propertyLine(flag, "bool:true");
        for (const auto& [name, value] : k.properties)
            tx << propertyLine(name, "string:" + value);
        tx << "  </properties>\n </object>\n</template>\n";
        if (!writeText(templateFile(k.name), tx.str(), error)) return false;
    }
    tsx << "</tileset>\n";
    // The tileset goes out after the loop, when the pictures it refers to are in place.
    if (!writeText("objects.tsx", tsx.str(), error) || !writeEventTemplates(error)) return false;
    return true;
}

bool EditorFiles::finish(std::string& error) {
    std::map<std::string, uint64_t> now(written_.begin(), written_.end());
    std::error_code ec;
    for (const auto& [path, hash] : made_) {
        // The hash is checked again here, so a file edited since it was made survives even when
        // its kind is gone. It then drops out of the manifest, and later runs no longer track it.
        const fs::path file = fs::path(outDir_) / path;
        // Gone from the game, and not changed since it was made.
        if (!now.count(path) && fs::exists(file, ec) && hashOf(readAll(file)) == hash) fs::remove(file, ec);
    }
    std::ofstream list(fs::path(outDir_) / kManifest, std::ios::trunc);
    for (const auto& [path, hash] : now)
        list << hash << ' ' << path << '\n';
    if (!list) error = "cannot write " + (fs::path(outDir_) / kManifest).string();
    written_.clear();
    // This run becomes the last run, so the same object can go through another round of writes and
    // finish().
    made_ = std::move(now);
    return static_cast<bool>(list);
}

bool EditorFiles::writeEventTemplates(std::string& error) {
    for (const EventTemplate& e : eventTemplates()) {
        std::ostringstream tx;
        tx << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<template>\n <object name=\"" << e.name
           << "\" type=\"" << e.name << "\"";
        // Sized events such as death (100 by 150) become rectangles; start has width 0, so it gets
        // no size here and a point element further down.
        if (e.width > 0) tx << " width=\"" << e.width << "\" height=\"" << e.height << "\"";
        tx << ">\n  <properties>\n" << propertyLine("about", std::string("string:") + e.about);
        for (const auto& [name, value] : e.properties)
            tx << propertyLine(name, value);
        tx << "  </properties>\n" << (e.width > 0 ? "" : "  <point/>\n") << " </object>\n</template>\n";
        const std::string file = std::string(kEventTemplatePrefix) + e.name + ".tx";
        if (!writeText("templates/" + file, tx.str(), error)) return false;
    }
    return true;
}

bool EditorFiles::writeTileSheets(const std::string& mapDir, std::string& error) {
    std::error_code ec;
    std::vector<fs::path> sheets;
    for (const auto& entry : fs::directory_iterator(mapDir, ec))
        if (entry.path().extension() == ".png") sheets.push_back(entry.path());
    if (ec) {
        error = "cannot read " + mapDir + ": " + ec.message();
        return false;
    }
    // Directory order is unspecified; sorting makes the sheets go out in the same order on every
    // run.
    std::sort(sheets.begin(), sheets.end());
    for (const fs::path& sheet : sheets) {
        pixelart::Image image;
        if (!pixelart::loadPng(sheet.string(), image, error)) return false;
        const std::string name = sheet.stem().string();
        // Whole cells only: a sheet 1020 pixels wide has 20 columns, and the last 20 pixels belong
        // to no tile.
        const int columns = image.width() / kCellPixels, rows = image.height() / kCellPixels;
        if (!writePicture("tiles/" + sheet.filename().string(), image, error)) return false;
        std::ostringstream tsx;
        tsx << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            << "<tileset " << kFormat << " name=\"" << name << "\" tilewidth=\"" << kCellPixels
            << "\" tileheight=\"" << kCellPixels << "\" tilecount=\"" << columns * rows << "\" columns=\""
            << columns << "\">\n <image source=\"" << sheet.filename().string() << "\" width=\""
            << image.width() << "\" height=\"" << image.height() << "\"/>\n</tileset>\n";
        if (!writeText("tiles/" + name + ".tsx", tsx.str(), error)) return false;
    }
    return true;
}
