#pragma once

#include "engine/Types.h"

#include <string>

namespace engine::atlas {

// Geometry as atlas property lists write it: "{x,y}" and "{{x,y},{w,h}}". False when the text does
// not have exactly that shape.
bool parseVec2(const std::string& text, Vec2& out);
bool parseSize(const std::string& text, Size& out);
bool parseRect(const std::string& text, Rect& out);

} // namespace engine::atlas
