#pragma once

#include "Attempts/Attempt.h"

#include <cstdint>
#include <optional>
#include <vector>

// A route packed for the store: positions as changes from frame to frame in sixteenths of a point
// (a change of less than half a pixel is nothing anyone sees), the look (facing and picture) as
// runs, all of it deflated. A walk of a thousand frames packs into well under a kilobyte.
class RouteCodec {
public:
    // Positions are kept to this fraction of a point.
    static constexpr float kStepsPerPoint = 16;

    static std::vector<uint8_t> pack(const std::vector<RoutePoint>& route);
    // nullopt for bytes that are not a packed route (damaged, cut short or from elsewhere).
    static std::optional<std::vector<RoutePoint>> unpack(const uint8_t* data, std::size_t size);
};
