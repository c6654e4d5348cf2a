#pragma once

#include "engine/TMXTiledMap.h"

#include <string>

// A stage played from a map file of an author's own, outside the pack (the hosts' --map). While one
// is set, the stage of its name is built from that file, read afresh at every start, retry or
// reload; every other stage comes from the pack. Nothing is set unless a host asks, and then the game
// is as it was for every stage of the pack.
class OutsideStageMap {
public:
    // The stage name of a map that names none in its "STAGE" property: it plays on its own and its
    // end returns to the title.
    static constexpr const char* kCustomStage = "custom";

    // Takes the map file `path` (as the author gave it): its "STAGE" property names the stage it is
    // played as ("2-4": as that stage of that area), else it is the custom stage. False with the
    // reason when the file is not a map the stage scene can play.
    static bool use(const std::string& path, std::string& why);
    static void stopUsing();

    static bool isUsed();
    static const std::string& path();
    static const std::string& stageName();
    // Whether `stage` is the one played from the file.
    static bool covers(const std::string& stage);
    // Whether a finished stage goes back to the title instead of the stage select.
    static bool endsAtTitle();

    // The map of the file, its tilesets and pictures found from the file's folder; null with the
    // reason logged.
    static engine::TMXTiledMap* load();
};
