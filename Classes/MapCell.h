#pragma once

#include "engine/Types.h"

#include <cmath>

// Cells of a stage map, shared by the hero and the stage objects. A cell is 25 x 25 map points; a
// stage map is 20 cells high, row 0 at the top, so row r covers y from (19 - r) x 25 to
// (20 - r) x 25 and column c covers x from 25c to 25c + 25. A box (centre and size, map points)
// is probed at its four corners; a right or top edge lying exactly on a cell boundary belongs to
// the cell on the box's inner side, while a bottom edge on a boundary belongs to the cell above it
// (so something standing on the ground has the ground one row below its lower probes). Columns and
// rows are clamped into the map: a box outside it tests the nearest edge cells.
namespace mapcell {

inline constexpr float kSize = 25;
inline constexpr int kBottomRow = 19;
// The map width in points times this is the number of columns.
inline constexpr double kColumnsPerPoint = 0.04;

inline int index(float v) { return static_cast<int>(v) / static_cast<int>(kSize); }
inline bool onEdge(float v) { return std::fmod(v, kSize) == 0; }

inline engine::Vec2 clamped(int column, int row, float mapWidth) {
    const float lastColumn = static_cast<float>(mapWidth * kColumnsPerPoint - 1);
    float c = static_cast<float>(column);
    float r = static_cast<float>(row);
    if (c < 0) c = 0;
    if (c > lastColumn) c = lastColumn;
    if (r < 0) r = 0;
    if (r > kBottomRow) r = kBottomRow;
    return {c, r};
}

inline int leftColumn(const engine::Vec2& centre, const engine::Size& size) {
    return index(centre.x - size.width / 2);
}
inline int rightColumn(const engine::Vec2& centre, const engine::Size& size) {
    const float right = centre.x + size.width / 2;
    return index(right) - (onEdge(right) ? 1 : 0);
}
inline int topRow(const engine::Vec2& centre, const engine::Size& size) {
    const float top = centre.y + size.height / 2;
    return kBottomRow - index(top) + (onEdge(top) ? 1 : 0);
}
inline int bottomRow(const engine::Vec2& centre, const engine::Size& size) {
    return kBottomRow - index(centre.y - size.height / 2);
}

inline engine::Vec2 upperLeft(const engine::Vec2& centre, const engine::Size& size, float mapWidth) {
    return clamped(leftColumn(centre, size), topRow(centre, size), mapWidth);
}
inline engine::Vec2 upperRight(const engine::Vec2& centre, const engine::Size& size, float mapWidth) {
    return clamped(rightColumn(centre, size), topRow(centre, size), mapWidth);
}
inline engine::Vec2 lowerLeft(const engine::Vec2& centre, const engine::Size& size, float mapWidth) {
    return clamped(leftColumn(centre, size), bottomRow(centre, size), mapWidth);
}
inline engine::Vec2 lowerRight(const engine::Vec2& centre, const engine::Size& size, float mapWidth) {
    return clamped(rightColumn(centre, size), bottomRow(centre, size), mapWidth);
}

// The box around a centre, in map points.
inline engine::Rect boxAround(const engine::Vec2& centre, const engine::Size& size) {
    return {centre.x - size.width / 2, centre.y - size.height / 2, size.width, size.height};
}

} // namespace mapcell
