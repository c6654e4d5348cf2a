#pragma once

#include "EditorFiles.h"

#include <string>

// The editor's copies of the pack's stage maps (stages/N-M.tmx in the project): the same map with
// its stage objects placed from the templates, so that the editor draws each as its picture, its
// tile sheets taken from the project's tiles/, and the property "STAGE" naming the stage it is.
// Played with --map, a copy is the pack's stage frame for frame: a template object stands on its
// point, as the pack's point objects do.
class StageCopies {
public:
    StageCopies(std::string mapDir, EditorFiles& files) : mapDir_(std::move(mapDir)), files_(files) {}

    // Every stage map of the pack (not the world map); false with the reason.
    bool write(std::string& error) const;

private:
    bool copy(const std::string& mapPath, std::string& error) const;

    std::string mapDir_;
    EditorFiles& files_;
};
