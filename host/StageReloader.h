#pragma once

#include "engine/TMXMapInfo.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// Live reload for stage authors: watches the map file of the current stage (an author's map given
// with --map, or the pack's map of the stage) and, when it is saved, rebuilds the running stage at
// once as a retry does, with the hero back at the start. A saved map that cannot be played is
// refused and the stage in play goes on. Each reload or refusal is told in one line.
class StageReloader {
public:
    using Note = std::function<void(const std::string& line)>;
    explicit StageReloader(Note note) : note_(std::move(note)) {}

    // Once a frame, before the step.
    void poll();

private:
    struct Stamp {
        std::string path;
        int64_t modified = 0;
        uintmax_t size = 0;
        uint64_t file = 0;
        bool operator==(const Stamp&) const = default;
    };
    static std::string currentStageFile();
    static Stamp stampOf(const std::string& path);
    void reload(const std::string& path);

    Note note_;
    Stamp seen_;
    std::unique_ptr<engine::TMXMapInfo> inPlay_; // the layout being played, to tell what changed
};
