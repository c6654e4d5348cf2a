#pragma once

// The game's screen as the tests set it up: 568 x 320 design points, two picture pixels per point.

namespace testsupport {

inline constexpr float kDesignWidth = 568;
inline constexpr float kDesignHeight = 320;
inline constexpr float kContentScale = 2;

} // namespace testsupport
