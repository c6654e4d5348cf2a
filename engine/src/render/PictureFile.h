#pragma once

// Reading picture files for textures. PNG files are decoded with libpng row by row straight into
// the texture's pixel format, so that a picture never exists twice in memory while it is decoded;
// other formats go through SDL_image and a conversion.

#include <string>

struct SDL_Surface;

namespace engine::picturefile {

// The pixel size that a PNG or JPEG file declares, read from its first bytes without decoding.
bool readSize(const std::string& path, int& width, int& height);

// The whole picture in Texture2D::kPixelFormat; null with the reason in `error`.
SDL_Surface* decode(const std::string& path, std::string& error);

// Decodes a picture of exactly `width` x `height` pixels into `pixels` (rows `pitch` bytes apart) in
// Texture2D::kPixelFormat; false with the reason in `error`, the pixels then undefined.
bool decodeInto(const std::string& path, int width, int height, void* pixels, int pitch, std::string& error);

} // namespace engine::picturefile
