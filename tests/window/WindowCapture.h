#pragma once

// The pixels of a window on an X display, as a person would see them on the screen. (Xlib's
// macros stay in WindowCapture.cpp.)

#include <cstdint>
#include <string>
#include <vector>

namespace windowtest {

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb; // three bytes a pixel, rows from the top
    const uint8_t* at(int x, int y) const { return &rgb[(static_cast<std::size_t>(y) * width + x) * 3]; }
};

// The window's contents; empty when it cannot be read.
Picture capture(const std::string& display, unsigned long window);

} // namespace windowtest
