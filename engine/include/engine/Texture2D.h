#pragma once

#include "engine/Ref.h"
#include "engine/Types.h"

#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

struct SDL_Surface;
struct SDL_Texture;
struct SDL_Renderer;

namespace engine {

// A picture (32-bit pixels with alpha). Each renderer makes its own device texture from it on demand.
// A picture from a file is decoded when it is first drawn or its pixels are asked for, and it is kept
// once only: in memory until a renderer takes it, then on that renderer's device (a software
// renderer's device texture is memory too). When the device texture goes, the file is decoded again
// on the next use.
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
    // The picture in the file at `path` (a full path), of the size the file declares, not decoded
    // yet. Null, with a log line, for a size that is not positive.
    static Texture2D* createFromFile(const std::string& path, int pixelWidth, int pixelHeight);

    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    // Size in points: pixels divided by the content scale factor.
    Size getContentSize() const;
    bool isRenderTarget() const { return renderTarget_; }
    // Every pixel fully opaque: such a picture can be copied without blending. Known once decoded.
    bool isOpaque() const { return opaque_; }
    // The rows are known: the picture is decoded and no render target (what a renderer draws into
    // one is not read back here).
    bool knowsRows() const {
        return !renderTarget_ && opaqueStart_.size() == static_cast<std::size_t>(height_) + 1;
    }
    // What row `y` holds from column `x0` up to `x1` (not included): nothing visible (that part need
    // not be drawn), only fully opaque pixels (it can be copied without blending) or a mix; and the
    // columns from the first to the last visible pixel. A mix while the rows are not known.
    struct RowPart {
        enum Kind { Clear, Opaque, Mixed } kind;
        int begin, end;
    };
    RowPart rowPart(int y, int x0, int x1) const;
    // Columns [begin, end) of a row.
    struct Run {
        int begin, end;
    };
    // Every pixel of the rectangle is fully opaque; false while the rows are not known. Remembered
    // for each rectangle asked about, as sprites ask about the same frames every frame.
    bool isOpaqueArea(int x, int y, int w, int h) const;
    // The runs of visible pixels (alpha above 0) of row `y`, left to right; none while the rows are
    // not known.
    std::span<const Run> visibleRuns(int y) const;
    // The picture is decoded: its pixels are in memory or on a device.
    bool isDecoded() const { return surface_ || device_; }
    // The pixels in memory, decoded now for a picture from a file (null when that fails). Null for a
    // render target until its picture is read back (setSurface).
    SDL_Surface* getSurface();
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
    void measureOpacity(const void* pixels, int pitch);
    // The pixels of a picture from a file, decoded into memory; false (logged once) when that fails.
    bool decodeFile();
    // A device texture made straight from the file.
    SDL_Texture* decodeFileOnto(SDL_Renderer* renderer);

    SDL_Surface* surface_ = nullptr;
    SDL_Texture* device_ = nullptr;
    SDL_Renderer* deviceOwner_ = nullptr;
    int width_ = 0, height_ = 0;
    bool renderTarget_ = false;
    bool opaque_ = false;
    // The runs of each row y, left to right: of fully opaque pixels opaqueRuns_[opaqueStart_[y]]
    // up to opaqueRuns_[opaqueStart_[y + 1]], and of visible ones (alpha above 0) likewise.
    std::vector<int> opaqueStart_, visibleStart_;
    std::vector<Run> opaqueRuns_, visibleRuns_;
    mutable std::unordered_map<uint64_t, bool> opaqueAreas_;
    bool deviceStale_ = false;
    bool fromFile_ = false;     // the pixels can be decoded again from path_
    bool decodeFailed_ = false; // the file cannot be decoded: not tried again
    std::string path_;
    // Every live texture, so that a renderer can find the device textures it made.
    Texture2D* prevLive_ = nullptr;
    Texture2D* nextLive_ = nullptr;
};

// Pictures loaded from files, by full path, kept for reuse.
class TextureCache {
public:
    static TextureCache& getInstance();
    // Loads (once) the picture that FileUtils resolves for `name`, decoded now; null with a log line
    // when it cannot be read or decoded.
    Texture2D* addImage(const std::string& name);
    // The same picture, decoded only when it is first drawn (an atlas page, a font page): its size
    // comes from the file's header. Null with a log line when the file is missing or declares no size.
    Texture2D* addImageDeferred(const std::string& name);
    // Forgets the picture loaded for `name` (a file that was written anew is then loaded again).
    void removeTextureForKey(const std::string& name);
    void removeAllTextures();
    // Drops every device texture so that renderers make them again (after a lost context).
    void reloadAllTextures();

private:
    struct Impl;
    Impl& impl();
    Texture2D* load(const std::string& name, bool decodeNow);
};

} // namespace engine
