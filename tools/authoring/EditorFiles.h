#pragma once

#include "Image.h"

#include <string>
#include <vector>

// The files of the stage editor's project that are made from the game: the object-picture tileset,
// one template per kind of stage object and per kind of map event, and a tileset file for each
// tile sheet of the pack. Files are replaced only when their text changes, each in one rename, so
// that an editor (or a second build) never reads half a file.
class EditorFiles {
public:
    explicit EditorFiles(std::string outDir) : outDir_(std::move(outDir)) {}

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

    // Removes what the last run wrote and this one did not (a kind or a stage the game no longer
    // has), and notes what this one wrote. Files the author put into the project are never touched.
    bool finish(std::string& error);

private:
    bool writeText(const std::string& relative, const std::string& text, std::string& error);
    bool writePicture(const std::string& relative, const pixelart::Image& picture, std::string& error);
    bool writeEventTemplates(std::string& error);

    std::string outDir_;
    std::vector<std::string> written_; // relative to outDir_
};
