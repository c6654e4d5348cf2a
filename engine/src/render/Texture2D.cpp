/*
 * Keeps a picture in up to two places, a surface in memory and a device texture belonging to one
 * renderer, and creates the device copy when textureFor first needs it. Pixels come from a given
 * surface, from a file decoded on demand, or from drawing into a render target. Whenever pixels
 * arrive in memory, measureOpacity records the opaque and visible runs of each row, and those
 * records stay usable after the surface is freed. Live textures form a linked list so that device
 * copies can be dropped for one renderer or for all.
 */
#include "engine/Texture2D.h"

#include "PictureFile.h"
#include "engine/Director.h"
#include "engine/Log.h"

#include <SDL.h>

#include <algorithm>

namespace engine {

const uint32_t Texture2D::kPixelFormat = SDL_PIXELFORMAT_ARGB8888;

namespace {
// Head of the list of live textures. A plain pointer: it must outlive every static that holds
// textures, whatever order they are destroyed in at exit.
Texture2D* liveHead = nullptr;
} // namespace

// New textures go in at the head, so linking needs no search.
Texture2D::Texture2D() {
    nextLive_ = liveHead;
    if (liveHead) liveHead->prevLive_ = this;
    liveHead = this;
}

Texture2D::~Texture2D() {
    dropDeviceTexture();
    if (surface_) SDL_FreeSurface(surface_);
    // Without a predecessor this texture is the head, so the head itself must move on.
    if (prevLive_)
        prevLive_->nextLive_ = nextLive_;
    else
        liveHead = nextLive_;
    if (nextLive_) nextLive_->prevLive_ = prevLive_;
}

// Takes over the surface: it is returned as it is when the format already fits, otherwise freed
// whether or not the conversion worked. Callers must use only the result, which is null on
// failure.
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
    // The size must be set before measuring, because measureOpacity walks width_ by height_
    // pixels.
    texture->width_ = converted->w;
    texture->height_ = converted->h;
    texture->measureOpacity(converted->pixels, converted->pitch);
    texture->autorelease();
    return texture;
}

// Only the size is recorded here; textureFor creates the device texture, since that needs a
// renderer.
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

// The file is not opened here. The given size is trusted for layout until decoding, which fails if
// the picture turns out to have another size.
Texture2D* Texture2D::createFromFile(const std::string& path, int pixelWidth, int pixelHeight) {
    if (pixelWidth <= 0 || pixelHeight <= 0) {
        log("%s: a picture of %dx%d pixels is empty", path.c_str(), pixelWidth, pixelHeight);
        return nullptr;
    }
    auto* texture = new Texture2D();
    texture->fromFile_ = true;
    texture->path_ = path;
    texture->width_ = pixelWidth;
    texture->height_ = pixelHeight;
    texture->autorelease();
    return texture;
}

SDL_Surface* Texture2D::getSurface() {
    // After an upload has freed the surface of a file texture, this decodes the file again. The
    // result can be null.
    if (!surface_ && fromFile_) decodeFile();
    return surface_;
}

bool Texture2D::decodeFile() {
    if (surface_) return true;
    // A failure is remembered, so a broken file is neither decoded nor logged again on every draw.
    if (!fromFile_ || decodeFailed_) return false;
    std::string error;
    SDL_Surface* surface = picturefile::decode(path_, error);
    // Runs, frame rectangles and device textures all rely on the declared size, so a picture of
    // any other size is refused.
    if (surface && (surface->w != width_ || surface->h != height_)) {
        error = "the picture is no longer the size it declared";
        SDL_FreeSurface(surface);
        surface = nullptr;
    }
    if (!surface) {
        log("%s: cannot read the picture: %s", path_.c_str(), error.c_str());
        decodeFailed_ = true;
        return false;
    }
    surface_ = surface;
    measureOpacity(surface_->pixels, surface_->pitch);
    return true;
}

// Returns a new device texture without keeping a surface, by one of two routes. A null result with
// decodeFailed_ set means the file was at fault; otherwise the device was, and a later call may
// try again.
SDL_Texture* Texture2D::decodeFileOnto(SDL_Renderer* renderer) {
    if (decodeFailed_) return nullptr;
    SDL_RendererInfo info;
    const bool software = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    if (!software) {
        // The pixels go to the device through memory that is freed at once.
        if (!decodeFile()) return nullptr;
        SDL_Texture* device = SDL_CreateTextureFromSurface(renderer, surface_);
        SDL_FreeSurface(surface_);
        surface_ = nullptr;
        return device;
    }
    // A software renderer's texture is a picture in memory: the file is decoded right into it.
    SDL_Texture* device =
        SDL_CreateTexture(renderer, kPixelFormat, SDL_TEXTUREACCESS_STREAMING, width_, height_);
    void* pixels = nullptr;
    int pitch = 0;
    // The tests run in order, so a texture that could not be created is never locked.
    if (!device || SDL_LockTexture(device, nullptr, &pixels, &pitch) != 0) {
        if (device) SDL_DestroyTexture(device);
        return nullptr;
    }
    std::string error;
    const bool decoded = picturefile::decodeInto(path_, width_, height_, pixels, pitch, error);
    // Must happen before unlocking, as the pixel pointer is valid only while the texture is
    // locked.
    if (decoded) measureOpacity(pixels, pitch);
    SDL_UnlockTexture(device);
    if (!decoded) {
        log("%s: cannot read the picture: %s", path_.c_str(), error.c_str());
        decodeFailed_ = true;
        SDL_DestroyTexture(device);
        return nullptr;
    }
    return device;
}

// Takes over the surface on success and on failure alike, so the caller must not free it. The size
// has to match, and the old pixels stay in place until the new ones are converted.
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
    measureOpacity(surface_->pixels, surface_->pitch);
    // An existing device texture still shows the old pixels; textureFor uploads the new ones on
    // its next call.
    deviceStale_ = true;
    return true;
}

namespace {

// Appends the runs of pixels of the row for which `in` holds.
template <class In>
void appendRuns(const uint32_t* row, int width, In in, std::vector<Texture2D::Run>& runs) {
    // Runs are half-open. For a row that matches yes, yes, no, yes, the result is {0, 2} and {3,
    // 4}.
    for (int x = 0; x < width;) {
        if (!in(row[x])) {
            ++x;
            continue;
        }
        const int begin = x;
        while (x < width && in(row[x]))
            ++x;
        runs.push_back({begin, x});
    }
}

} // namespace

void Texture2D::measureOpacity(const void* pixels, int pitch) {
    constexpr uint32_t kAlpha = 0xff000000u; // kPixelFormat is ARGB8888
    // Entry y is where row y's runs begin and entry y + 1 is where they end. Rows with 1, 0 and 2
    // runs give the starts 0, 1, 1, 3.
    opaqueStart_.assign(1, 0);
    visibleStart_.assign(1, 0);
    opaqueRuns_.clear();
    visibleRuns_.clear();
    // Cached area answers belong to the previous pixels and would be wrong for the new ones.
    opaqueAreas_.clear();
    opaque_ = true;
    for (int y = 0; y < height_; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(pixels) +
                                                            static_cast<std::ptrdiff_t>(y) * pitch);
        appendRuns(
            row, width_, [](uint32_t p) { return (p & kAlpha) == kAlpha; }, opaqueRuns_);
        appendRuns(
            row, width_, [](uint32_t p) { return (p & kAlpha) != 0; }, visibleRuns_);
        const std::size_t count = opaqueRuns_.size() - static_cast<std::size_t>(opaqueStart_.back());
        // The picture stays opaque only while every row is a single run from edge to edge.
        opaque_ = opaque_ && count == 1 && opaqueRuns_.back().begin == 0 && opaqueRuns_.back().end == width_;
        opaqueStart_.push_back(static_cast<int>(opaqueRuns_.size()));
        visibleStart_.push_back(static_cast<int>(visibleRuns_.size()));
    }
    opaqueRuns_.shrink_to_fit();
    visibleRuns_.shrink_to_fit();
}

// An area that is empty, out of range or not yet measured counts as not opaque. Other answers are
// computed row by row, stopping at the first row that fails, and are cached.
bool Texture2D::isOpaqueArea(int x, int y, int w, int h) const {
    if (!knowsRows() || x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > width_ || y + h > height_) return false;
    // Each value gets 16 bits of the key: x 1, y 2, w 3 and h 4 give 0x0001000200030004.
    const uint64_t key = static_cast<uint64_t>(x) << 48 | static_cast<uint64_t>(y) << 32 |
                         static_cast<uint64_t>(w) << 16 | static_cast<uint64_t>(h);
    if (auto it = opaqueAreas_.find(key); it != opaqueAreas_.end()) return it->second;
    bool opaque = true;
    for (int row = y; row < y + h && opaque; ++row)
        opaque = rowPart(row, x, x + w).kind == RowPart::Opaque;
    opaqueAreas_.emplace(key, opaque);
    return opaque;
}

std::span<const Texture2D::Run> Texture2D::visibleRuns(int y) const {
    if (!knowsRows() || y < 0 || y + 1 >= static_cast<int>(visibleStart_.size())) return {};
    return {visibleRuns_.data() + visibleStart_[y], visibleRuns_.data() + visibleStart_[y + 1]};
}

// Classifies [x0, x1) of a row and narrows mixed parts to the outermost visible pixels. A range it
// cannot judge comes back whole as Mixed, so nothing visible is lost.
Texture2D::RowPart Texture2D::rowPart(int y, int x0, int x1) const {
    if (!knowsRows() || y < 0 || y + 1 >= static_cast<int>(opaqueStart_.size()) || x0 < 0 || x1 > width_ ||
        x0 >= x1)
        return {RowPart::Mixed, x0, x1};
    auto byBegin = [](int x, const Run& r) { return x < r.begin; };
    // The last opaque run that begins at or before x0 is the only one that can hold [x0, x1).
    const Run* first = opaqueRuns_.data() + opaqueStart_[y];
    const Run* after = std::upper_bound(first, opaqueRuns_.data() + opaqueStart_[y + 1], x0, byBegin);
    if (after != first && (after - 1)->end >= x1) return {RowPart::Opaque, x0, x1};
    // The visible runs that reach into [x0, x1).
    const Run* begin = visibleRuns_.data() + visibleStart_[y];
    const Run* end = visibleRuns_.data() + visibleStart_[y + 1];
    const Run* from = std::upper_bound(begin, end, x0, byBegin);
    // With visible runs {2, 5} and {8, 12}, a query [4, 10) first finds the second run and steps
    // back, since the first ends at 5, beyond 4. A query [6, 20) does not step back and is
    // narrowed to [8, 12).
    if (from != begin && (from - 1)->end > x0) --from;
    const Run* to = std::lower_bound(from, end, x1, [](const Run& r, int x) { return r.begin < x; });
    if (from == to) return {RowPart::Clear, x0, x0};
    return {RowPart::Mixed, std::max(x0, from->begin), std::min(x1, (to - 1)->end)};
}

Size Texture2D::getContentSize() const {
    float scale = Director::getInstance().getContentScaleFactor();
    return {width_ / scale, height_ / scale};
}

SDL_Texture* Texture2D::textureFor(SDL_Renderer* renderer) {
    if (!renderer) return nullptr;
    if (device_ && deviceOwner_ == renderer) {
        // The upload reuses the existing texture, which works because setSurface never changes the
        // size.
        if (deviceStale_ && surface_) SDL_UpdateTexture(device_, nullptr, surface_->pixels, surface_->pitch);
        deviceStale_ = false;
        return device_;
    }
    // A device texture belongs to the renderer that made it, so asking with another renderer
    // replaces it.
    dropDeviceTexture();
    if (renderTarget_) {
        device_ = SDL_CreateTexture(renderer, kPixelFormat, SDL_TEXTUREACCESS_TARGET, width_, height_);
        // A new target starts with the surface's pixels if there are any; otherwise nothing is
        // uploaded to it.
        if (device_ && surface_) SDL_UpdateTexture(device_, nullptr, surface_->pixels, surface_->pitch);
    } else if (surface_) {
        device_ = SDL_CreateTextureFromSurface(renderer, surface_);
        // The device holds the pixels now; the file can give them again.
        if (device_ && fromFile_) {
            SDL_FreeSurface(surface_);
            surface_ = nullptr;
        }
    } else if (fromFile_) {
        device_ = decodeFileOnto(renderer);
        if (!device_ && decodeFailed_) return nullptr; // logged once, when decoding failed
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
    // Clearing both fields makes a second call harmless and lets textureFor build a new texture
    // later.
    device_ = nullptr;
    deviceOwner_ = nullptr;
}

// Call this before destroying the renderer: SDL frees a renderer's textures along with it, which
// would leave the pointers kept here dangling.
void Texture2D::dropDeviceTexturesOf(SDL_Renderer* renderer) {
    for (Texture2D* t = liveHead; t; t = t->nextLive_)
        if (t->deviceOwner_ == renderer) t->dropDeviceTexture();
}

void Texture2D::dropAllDeviceTextures() {
    for (Texture2D* t = liveHead; t; t = t->nextLive_)
        t->dropDeviceTexture();
}

} // namespace engine
