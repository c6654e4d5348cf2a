#pragma once

#include "engine/Ref.h"
#include "engine/Types.h"

#include <cstdint>
#include <string>

struct SDL_Surface;
struct SDL_Texture;
struct SDL_Renderer;

namespace engine {

// A picture in memory (32-bit pixels with alpha). Each renderer makes its own device texture from it
// on demand.
class Texture2D : public Ref {
public:
    // The pixel format of every picture: the one that SDL's software blitter blends fastest.
    static const uint32_t kPixelFormat;

    ~Texture2D() override;
    // Takes ownership of the surface (converted to kPixelFormat). Null, with a log line, when the
    // surface is null or cannot be converted.
    static Texture2D* createWithSurface(SDL_Surface* surface);
    // An empty picture that a renderer can draw into (Renderer::pushTarget).
    static Texture2D* createRenderTarget(int pixelWidth, int pixelHeight);

    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    // Size in points: pixels divided by the content scale factor.
    Size getContentSize() const;
    bool isRenderTarget() const { return renderTarget_; }
    // Every pixel fully opaque: such a picture can be copied without blending.
    bool isOpaque() const { return opaque_; }
    // The pixels in memory. Null for a render target until its picture is read back (setSurface).
    SDL_Surface* getSurface() const { return surface_; }
    // Replaces the pixels in memory (taking ownership; same size, converted to kPixelFormat); the
    // device texture is refreshed from them on its next use. False when the surface does not fit.
    bool setSurface(SDL_Surface* surface);
    // The device texture for `renderer`, made on first use and after reloadAll().
    SDL_Texture* textureFor(SDL_Renderer* renderer);
    void dropDeviceTexture();
    const std::string& getPath() const { return path_; }
    void setPath(std::string path) { path_ = std::move(path); }

    // A renderer that goes away first drops the device textures it made (they die with it).
    static void dropDeviceTexturesOf(SDL_Renderer* renderer);
    static void dropAllDeviceTextures();

private:
    Texture2D();
    static SDL_Surface* convert(SDL_Surface* surface);
    void measureOpacity();

    SDL_Surface* surface_ = nullptr;
    SDL_Texture* device_ = nullptr;
    SDL_Renderer* deviceOwner_ = nullptr;
    int width_ = 0, height_ = 0;
    bool renderTarget_ = false;
    bool opaque_ = false;
    bool deviceStale_ = false;
    std::string path_;
    // Every live texture, so that a renderer can find the device textures it made.
    Texture2D* prevLive_ = nullptr;
    Texture2D* nextLive_ = nullptr;
};

// Pictures loaded from files, by full path, kept for reuse.
class TextureCache {
public:
    static TextureCache& getInstance();
    // Loads (once) the picture that FileUtils resolves for `name`; null with a log line on failure.
    Texture2D* addImage(const std::string& name);
    // Forgets the picture loaded for `name` (a file that was written anew is then loaded again).
    void removeTextureForKey(const std::string& name);
    void removeAllTextures();
    // Drops every device texture so that renderers make them again (after a lost context).
    void reloadAllTextures();

private:
    struct Impl;
    Impl& impl();
};

} // namespace engine
