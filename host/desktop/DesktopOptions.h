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
    // After a clear the stage plays its kept attempts (--no-theatre turns it off).
    bool theatre = true;
    bool verbose = false;       // the debug log and the raw host commands on the terminal
    bool printControls = false; // print the controls in force and end
    // Practice (QuickRetry): 1 on, 0 off, both kept in the settings; -1 as the settings say.
    int quickRetry = -1;
    // An author's map file to play (--map), rebuilt whenever it is saved; --watch does that for the
    // pack's map of the stage being played.
    std::string mapFile;
    bool watch = false;
};

// Parses the desktop host's options; false with a message on a bad one.
bool parseDesktopOptions(int argc, char** argv, int first, DesktopOptions& options, std::string& error);

// The save directory in use: the option's, else the player's data folder.
std::string desktopSaveDir(const DesktopOptions& options);
