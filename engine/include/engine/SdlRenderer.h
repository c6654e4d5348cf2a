#pragma once

#include "engine/Renderer.h"
#include "engine/Texture2D.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Vertex;
struct SDL_Rect;
struct SDL_FRect;
struct SDL_Texture;

namespace engine {

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const;
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// The renderer on SDL_Renderer: either a window (accelerated when the system offers it, else
// software) or a picture in memory drawn in software, which needs no display. Destroy it before
// SDL_Quit; the device textures it made are dropped with it.
class SdlRenderer : public Renderer {
public:
    // Null, with a log line, when no window or renderer can be made. Starts SDL's video part when
    // nobody has.
    static std::unique_ptr<SdlRenderer> createWindow(const std::string& title, int pixelWidth,
                                                     int pixelHeight, bool resizable = true);
    // Draws into a picture of the given size in memory.
    static std::unique_ptr<SdlRenderer> createHeadless(int pixelWidth, int pixelHeight);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    void beginFrame(const Color4B& clear) override;
    void endFrame() override;
    void drawTriangles(Texture2D* texture, const Vertex* vertices, int vertexCount, const int* indices,
                       int indexCount) override;
    void pushTarget(Texture2D* target) override;
    void popTarget() override;
    int outputWidth() const override;
    int outputHeight() const override;

    // The pixels of the current target (the output when none is pushed), in `format` (an
    // SDL_PixelFormatEnum; byte order R, G, B, A by default). Null with a log line on failure.
    SurfacePtr readPixels(uint32_t format = 0) const;

    SDL_Window* getWindow() const { return window_; }
    SDL_Renderer* getSdlRenderer() const { return renderer_; }
    bool isSoftware() const { return software_; }

protected:
    void drawQuad(Texture2D* texture, const Vertex (&corners)[4]) override;

private:
    SdlRenderer() = default;
    // Design points to pixels of the current target: the show-all fit on the output, the whole
    // design area stretched over an offscreen target.
    void updateMapping();
    // A textured quad that covers a turned rectangle, as one turned copy; false when it is none.
    bool drawTurnedCopy(Texture2D* texture, const Vertex (&corners)[4], const Vec2 (&pixels)[4],
                        bool firstChangesU);
    Vec2 toPixels(const Vec2& p) const {
        return {offsetX_ + p.x * scaleX_, offsetY_ + (designHeight_ - p.y) * scaleY_};
    }
    // An unscaled, untinted copy of a picture that is not opaque everywhere, in bands of rows: rows
    // with nothing visible are left out, rows opaque across the whole source are copied without
    // blending, and the rest is blended only where something shows. The same pixels as one blended
    // copy, for much less work in software.
    void copyInBands(SDL_Texture* device, const Texture2D& texture, const SDL_Rect& src,
                     const SDL_FRect& dst);
    // Nothing of a shape with these corners (pixels) can land on the area drawn into.
    bool offScreen(const Vec2* pixels, int count) const;
    // The clear that beginFrame asked for, done now when nothing has covered the area yet.
    void flushClear() const;
    // Before an opaque rectangle (pixels) is drawn: when it covers the whole area of a software
    // renderer, the pending clear is left out (only the letterbox bars are blacked); otherwise it is
    // done first.
    void clearUnder(const SDL_Rect& opaque);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr; // the picture a headless renderer draws into
    bool software_ = false;
    bool startedVideo_ = false;
    std::vector<RefPtr<Texture2D>> targets_;
    float scaleX_ = 1, scaleY_ = 1, offsetX_ = 0, offsetY_ = 0, designHeight_ = 0;
    // The pixels that drawing reaches: the design area on the output, or the whole target.
    int areaX_ = 0, areaY_ = 0, areaW_ = 0, areaH_ = 0;
    bool letterboxed_ = false; // the output has bars outside the area
    // beginFrame's clear waits for the first drawing: in software, an opaque backdrop that covers
    // the whole area makes it unnecessary, and every pixel is written once less.
    mutable bool clearPending_ = false;
    Color4B pendingClear_;
    std::vector<SDL_Vertex> scratch_;
    std::vector<Vec2> pixelScratch_;
    std::vector<Texture2D::RowPart> rows_;
    std::vector<Texture2D::Run> spans_;
    struct Piece {
        int from, to, x0, x1;
    };
    std::vector<Piece> pieces_;
};

} // namespace engine
