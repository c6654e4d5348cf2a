#pragma once

#include "headless/InputScript.h"

#include <fstream>
#include <string>

// Writes the session's input in the headless runner's format, each event in the frame the game
// gets it, so that the runner replays the session frame for frame.
class Recorder {
public:
    // Nothing is recorded without a path; false when the file cannot be written. A `note` goes
    // into the file's first comment.
    bool open(const std::string& path, const std::string& note = "");
    // An event queued now, for the next frame.
    void add(InputEvent e);

private:
    std::ofstream out_;
};
