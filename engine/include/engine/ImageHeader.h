#pragma once

#include <cstddef>

namespace engine {

// The pixel size a PNG or JPEG file declares in its header, read without decoding the picture.
// False for anything else, or a header cut short.
bool readDeclaredImageSize(const char* data, std::size_t size, int& width, int& height);

} // namespace engine
