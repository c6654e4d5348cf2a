#pragma once

#include "engine/TMXMapInfo.h"

#include <string>

// One line that says how a saved map differs from the one in play: the objects added, removed or
// moved in each group (by name), the tiles changed in each layer and the map properties changed.
// "nothing changed" when the two are alike.
std::string describeMapChanges(const engine::TMXMapInfo& before, const engine::TMXMapInfo& after);
