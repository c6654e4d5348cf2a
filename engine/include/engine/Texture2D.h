#pragma once

#include "engine/Ref.h"
#include "engine/Types.h"

#include <string>

struct SDL_Surface;
struct SDL_Texture;
struct SDL_Renderer;

namespace engine {

// A picture in memory (RGBA pixels). Each renderer makes its own device texture from it on demand.
class Texture2D : public Ref {
public:
    ~Texture2D() override;
    // Takes ownership of the surface (converted to RGBA8888).
    static Texture2D* createWithSurface(SDL_Surface* surface);
    // An empty picture that a renderer can draw into (Renderer::pushTarget).
    static Texture2D* createRenderTarget(int pixelWidth, int pixelHeight);

    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    // Size in points: pixels divided by the content scale factor.
    Size getContentSize() const;
    bool isRenderTarget() const { return renderTarget_; }
    SDL_Surface* getSurface() const { return surface_; }
    // The device texture for `renderer`, made on first use and after reloadAll().
    SDL_Texture* textureFor(SDL_Renderer* renderer);
    void dropDeviceTexture();
    const std::string& getPath() const { return path_; }
    void setPath(std::string path) { path_ = std::move(path); }

private:
    Texture2D() = default;
    SDL_Surface* surface_ = nullptr;
    SDL_Texture* device_ = nullptr;
    SDL_Renderer* deviceOwner_ = nullptr;
    int width_ = 0, height_ = 0;
    bool renderTarget_ = false;
    std::string path_;
};

// Pictures loaded from files, by full path, kept for reuse.
class TextureCache {
public:
    static TextureCache& getInstance();
    // Loads (once) the picture that FileUtils resolves for `name`; null with a log line on failure.
    Texture2D* addImage(const std::string& name);
    void removeAllTextures();
    // Drops every device texture so that renderers make them again (after a lost context).
    void reloadAllTextures();

private:
    struct Impl;
    Impl& impl();
};

} // namespace engine
