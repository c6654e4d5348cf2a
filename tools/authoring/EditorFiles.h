#pragma once

#include "Image.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

// The files of the stage editor's project that are made from the game: the object-picture tileset,
// one template per kind of stage object and per kind of map event, and a tileset file for each
// tile sheet of the pack. Files are replaced only when their text changes, each in one rename, so
// that an editor (or a second build) never reads half a file.
class EditorFiles {
public:
    // Reads what the last run made in `outDir`.
    explicit EditorFiles(std::string outDir);

    struct Kind {
        std::string name;
        pixelart::Image picture;
        std::vector<std::pair<std::string, std::string>> properties; // name, value (as text)
        std::vector<std::string> flags;                              // bool properties set to true
        std::string about;
    };

    // objects.tsx, objects/KIND.png and templates/KIND.tx for every kind, in this order, and the event
    // templates. False with the reason.
    bool writeObjects(const std::vector<Kind>& kinds, std::string& error);
    // tiles/NAME.tsx and tiles/NAME.png for every tile sheet (a PNG of 50-pixel cells) in `mapDir`.
    bool writeTileSheets(const std::string& mapDir, std::string& error);

    // The template file of a kind, relative to the project folder.
    static std::string templateFile(const std::string& kind);
    // Any other file of the project, `relative` to its folder.
    bool writeFile(const std::string& relative, const std::string& text, std::string& error) {
        return writeText(relative, text, error);
    }

    // Removes what the last run made and this one did not (a kind or a stage the game no longer
    // has), and notes what this one made. Files the author put into the project, or changed since
    // the build made them, are never touched.
    bool finish(std::string& error);

private:
    bool writeText(const std::string& relative, const std::string& text, std::string& error);
    bool writePicture(const std::string& relative, const pixelart::Image& picture, std::string& error);
    bool writeEventTemplates(std::string& error);

    // Puts the part file in the place of `relative`, unless it holds the same bytes or the author
    // changed the file since the build made it.
    bool place(const std::string& relative, const std::filesystem::path& part, std::string& error);

    std::string outDir_;
    std::map<std::string, uint64_t> made_;                  // by the last run: path, hash
    std::vector<std::pair<std::string, uint64_t>> written_; // by this run
};
