#pragma once

#include <string>

struct DesktopOptions {
    std::string stage;
    bool easy = false;
    std::string recordFile;
    std::string assetsDir;
    std::string saveDir;
    std::string siteUrl;
    std::string adServer;
    bool fullscreen = false;
    // An author's map file to play (--map), rebuilt whenever it is saved; --watch does that for the
    // pack's map of the stage being played.
    std::string mapFile;
    bool watch = false;
};

// Parses the desktop host's options; false with a message on a bad one.
bool parseDesktopOptions(int argc, char** argv, int first, DesktopOptions& options, std::string& error);

// Plays the game in a window at 60 frames per second; the process exit code.
int runDesktop(const DesktopOptions& options);
