#include "engine/Texture2D.h"

#include "engine/Director.h"
#include "engine/Log.h"

#include <SDL.h>

namespace engine {

const uint32_t Texture2D::kPixelFormat = SDL_PIXELFORMAT_ARGB8888;

namespace {
// Head of the list of live textures. A plain pointer: it must outlive every static that holds
// textures, whatever order they are destroyed in at exit.
Texture2D* liveHead = nullptr;
} // namespace

Texture2D::Texture2D() {
    nextLive_ = liveHead;
    if (liveHead) liveHead->prevLive_ = this;
    liveHead = this;
}

Texture2D::~Texture2D() {
    dropDeviceTexture();
    if (surface_) SDL_FreeSurface(surface_);
    if (prevLive_)
        prevLive_->nextLive_ = nextLive_;
    else
        liveHead = nextLive_;
    if (nextLive_) nextLive_->prevLive_ = prevLive_;
}

SDL_Surface* Texture2D::convert(SDL_Surface* surface) {
    if (surface->format->format == kPixelFormat) return surface;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, kPixelFormat, 0);
    SDL_FreeSurface(surface);
    return converted;
}

Texture2D* Texture2D::createWithSurface(SDL_Surface* surface) {
    if (!surface) {
        log("Texture2D: no picture to take");
        return nullptr;
    }
    SDL_Surface* converted = convert(surface);
    if (!converted) {
        log("Texture2D: cannot convert the picture: %s", SDL_GetError());
        return nullptr;
    }
    auto* texture = new Texture2D();
    texture->surface_ = converted;
    texture->width_ = converted->w;
    texture->height_ = converted->h;
    texture->measureOpacity();
    texture->autorelease();
    return texture;
}

Texture2D* Texture2D::createRenderTarget(int pixelWidth, int pixelHeight) {
    if (pixelWidth <= 0 || pixelHeight <= 0) {
        log("Texture2D: render target of %dx%d pixels is empty", pixelWidth, pixelHeight);
        return nullptr;
    }
    auto* texture = new Texture2D();
    texture->renderTarget_ = true;
    texture->width_ = pixelWidth;
    texture->height_ = pixelHeight;
    texture->autorelease();
    return texture;
}

bool Texture2D::setSurface(SDL_Surface* surface) {
    if (!surface) return false;
    if (surface->w != width_ || surface->h != height_) {
        SDL_FreeSurface(surface);
        return false;
    }
    SDL_Surface* converted = convert(surface);
    if (!converted) return false;
    if (surface_) SDL_FreeSurface(surface_);
    surface_ = converted;
    measureOpacity();
    deviceStale_ = true;
    return true;
}

void Texture2D::measureOpacity() {
    opaque_ = false;
    if (!surface_ || SDL_MUSTLOCK(surface_)) return;
    const SDL_PixelFormat* f = surface_->format;
    for (int y = 0; y < surface_->h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface_->pixels) +
                                                            static_cast<std::ptrdiff_t>(y) * surface_->pitch);
        for (int x = 0; x < surface_->w; ++x)
            if ((row[x] & f->Amask) != f->Amask) return;
    }
    opaque_ = true;
}

Size Texture2D::getContentSize() const {
    float scale = Director::getInstance().getContentScaleFactor();
    return {width_ / scale, height_ / scale};
}

SDL_Texture* Texture2D::textureFor(SDL_Renderer* renderer) {
    if (!renderer) return nullptr;
    if (device_ && deviceOwner_ == renderer) {
        if (deviceStale_ && surface_) SDL_UpdateTexture(device_, nullptr, surface_->pixels, surface_->pitch);
        deviceStale_ = false;
        return device_;
    }
    dropDeviceTexture();
    if (renderTarget_) {
        device_ = SDL_CreateTexture(renderer, kPixelFormat, SDL_TEXTUREACCESS_TARGET, width_, height_);
        if (device_ && surface_) SDL_UpdateTexture(device_, nullptr, surface_->pixels, surface_->pitch);
    } else if (surface_) {
        device_ = SDL_CreateTextureFromSurface(renderer, surface_);
    }
    if (!device_) {
        log("Texture2D %s: no device texture: %s", path_.empty() ? "(unnamed)" : path_.c_str(),
            SDL_GetError());
        return nullptr;
    }
    // Pixel art: no smoothing between texels.
    SDL_SetTextureScaleMode(device_, SDL_ScaleModeNearest);
    SDL_SetTextureBlendMode(device_, SDL_BLENDMODE_BLEND);
    deviceOwner_ = renderer;
    deviceStale_ = false;
    return device_;
}

void Texture2D::dropDeviceTexture() {
    if (device_) SDL_DestroyTexture(device_);
    device_ = nullptr;
    deviceOwner_ = nullptr;
}

void Texture2D::dropDeviceTexturesOf(SDL_Renderer* renderer) {
    for (Texture2D* t = liveHead; t; t = t->nextLive_)
        if (t->deviceOwner_ == renderer) t->dropDeviceTexture();
}

void Texture2D::dropAllDeviceTextures() {
    for (Texture2D* t = liveHead; t; t = t->nextLive_)
        t->dropDeviceTexture();
}

} // namespace engine
