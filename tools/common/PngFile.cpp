/*
 * Carries pictures between Image and image files by way of a temporary SDL surface. Both
 * directions use the RGBA32 format, so a surface row can be read or written as Rgba values without
 * reordering channels. Each function frees the surfaces it creates and reports failure as false
 * with the path in front of the reason.
 */
#include "PngFile.h"

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>

namespace pixelart {

bool savePng(const Image& image, const std::string& path, std::string& error) {
    if (image.empty()) {
        error = path + ": empty picture";
        return false;
    }
    std::error_code ec;
    const auto parent = std::filesystem::path(path).parent_path();
    // The result in ec is not examined; a directory that could not be made shows up as a failed
    // save below. A bare file name has no parent to create.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    // RGBA32 is the byte order R, G, B, A in memory on every host, which is how Rgba is laid out.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, image.width(), image.height(), 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        error = path + ": " + SDL_GetError();
        return false;
    }
    SDL_LockSurface(surface);
    for (int y = 0; y < image.height(); ++y) {
        // Rows are found by pitch, in bytes, because SDL may pad a row beyond width * 4.
        auto* row = static_cast<Rgba*>(
            static_cast<void*>(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch));
        for (int x = 0; x < image.width(); ++x)
            row[x] = image.at(x, y);
    }
    SDL_UnlockSurface(surface);
    const bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    if (!ok) error = path + ": " + IMG_GetError();
    SDL_FreeSurface(surface);
    return ok;
}

bool loadPng(const std::string& path, Image& image, std::string& error) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        error = path + ": " + IMG_GetError();
        return false;
    }
    // Files can decode to palette or 24-bit surfaces; converting gives the copy loop one layout.
    // The result is a separate surface, so the loaded one can go at once.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        error = path + ": " + SDL_GetError();
        return false;
    }
    // The caller's image is replaced only after decoding and conversion have succeeded, so a
    // failure leaves it as it was.
    image = Image(rgba->w, rgba->h);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row = static_cast<const Rgba*>(
            static_cast<const void*>(static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch));
        for (int x = 0; x < rgba->w; ++x)
            image.set(x, y, row[x]);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return true;
}

} // namespace pixelart
