/*
 * Reads the command line into a DesktopOptions, over the values it already holds, and picks the
 * save directory. Parsing is one pass from left to right that stops at the first bad argument, so
 * after a failure the options before it have already been written. The check that involves two
 * options waits until the whole line has been read.
 */
#include "desktop/DesktopOptions.h"

#include "HostSetup.h"

bool parseDesktopOptions(int argc, char** argv, int first, DesktopOptions& o, std::string& error) {
    for (int i = first; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--easy") {
            o.easy = true;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--no-theatre") {
            o.theatre = false;
        } else if (a == "--verbose") {
            o.verbose = true;
        } else if (a == "--controls") {
            o.printControls = true;
        } else if (a == "--watch") {
            o.watch = true;
        } else if (a == "--quick-retry" || a == "--no-quick-retry") {
            // Either spelling replaces the default of -1; when both are given, the later one wins.
            o.quickRetry = a == "--quick-retry" ? 1 : 0;
        } else if (a == "--stage" || a == "--record" || a == "--assets" || a == "--save-dir" ||
                   a == "--site-url" || a == "--ad-server" || a == "--map") {
            if (i + 1 >= argc) {
                error = a + " needs a value";
                return false;
            }
            // Stepping `i` here keeps the loop from reading the value as an option. The value is
            // taken as it stands, even with leading dashes: `--stage --easy` sets the stage to
            // `--easy`.
            std::string v = argv[++i];
            if (a == "--stage") o.stage = v;
            if (a == "--record") o.recordFile = v;
            if (a == "--assets") o.assetsDir = v;
            if (a == "--save-dir") o.saveDir = v;
            if (a == "--site-url") o.siteUrl = v;
            if (a == "--ad-server") o.adServer = v;
            if (a == "--map") o.mapFile = v;
        } else {
            error = "unknown option " + a;
            return false;
        }
    }
    // An empty value counts as not given.
    if (!o.mapFile.empty() && !o.stage.empty()) {
        error = "--map and --stage name two stages to start";
        return false;
    }
    return true;
}

std::string desktopSaveDir(const DesktopOptions& o) {
    return o.saveDir.empty() ? hostsetup::defaultSaveDir() : o.saveDir;
}
