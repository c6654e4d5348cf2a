#pragma once

#include <string>
#include <utility>
#include <vector>

// Plays the game at a fixed 60 frames per second with no window and no sound device, as fast as
// it can (or, with `realtime`, at the pace of a device): scripted input in, a JSON Lines dump and
// screenshots out.
struct HeadlessOptions {
    std::string stage;
    bool easy = false;
    std::string inputFile;
    int frames = -1; // default: the input's last frame + 600, at least 600
    std::string dumpFile;
    bool dumpObjects = false;
    std::vector<std::pair<int, std::string>> screenshots; // frame, PNG file
    std::string assetsDir;
    std::string saveDir;
    std::string siteUrl;
    std::string adServer;
    // Frames paced at 60 a second of wall time, HTTP not waited for: as on a device.
    bool realtime = false;
    // An author's map file played in place of a pack stage (--map), its reload when it changes
    // (--watch), and saves of other files over it at given frames, as an editor's (--replace-at).
    std::string mapFile;
    bool watch = false;
    std::vector<std::pair<int, std::string>> replacements; // frame, file
    // A cleared stage plays its kept attempts before the scene changes.
    bool theatre = false;
    // After a death the stage starts again at once (QuickRetry), as in the desktop host's practice.
    bool quickRetry = false;
};

// Parses the options after "play --headless"; false with a message on a bad option.
bool parseHeadlessOptions(int argc, char** argv, int first, HeadlessOptions& options, std::string& error);

// Runs the game; the process exit code (0 on success).
int runHeadless(const HeadlessOptions& options);
