#include "engine/SdlRenderer.h"

#include "engine/Director.h"
#include "engine/Log.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace engine {

void SurfaceDeleter::operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }

std::unique_ptr<SdlRenderer> SdlRenderer::createWindow(const std::string& title, int pixelWidth,
                                                       int pixelHeight, bool resizable) {
    std::unique_ptr<SdlRenderer> r(new SdlRenderer());
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            log("SdlRenderer: no video: %s", SDL_GetError());
            return nullptr;
        }
        r->startedVideo_ = true;
    }
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | (resizable ? SDL_WINDOW_RESIZABLE : 0);
    r->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, pixelWidth,
                                  pixelHeight, flags);
    if (!r->window_) {
        log("SdlRenderer: no window: %s", SDL_GetError());
        return nullptr;
    }
    r->renderer_ = SDL_CreateRenderer(r->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (!r->renderer_) {
        log("SdlRenderer: no accelerated renderer (%s); drawing in software", SDL_GetError());
        r->renderer_ = SDL_CreateRenderer(r->window_, -1, SDL_RENDERER_SOFTWARE);
        r->software_ = true;
    }
    if (!r->renderer_) {
        log("SdlRenderer: no renderer: %s", SDL_GetError());
        return nullptr;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(r->renderer_, &info) == 0)
        r->software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    r->updateMapping();
    return r;
}

std::unique_ptr<SdlRenderer> SdlRenderer::createHeadless(int pixelWidth, int pixelHeight) {
    if (pixelWidth <= 0 || pixelHeight <= 0) {
        log("SdlRenderer: headless output of %dx%d pixels is empty", pixelWidth, pixelHeight);
        return nullptr;
    }
    std::unique_ptr<SdlRenderer> r(new SdlRenderer());
    r->surface_ = SDL_CreateRGBSurfaceWithFormat(0, pixelWidth, pixelHeight, 32, Texture2D::kPixelFormat);
    if (!r->surface_) {
        log("SdlRenderer: no picture of %dx%d pixels: %s", pixelWidth, pixelHeight, SDL_GetError());
        return nullptr;
    }
    r->renderer_ = SDL_CreateSoftwareRenderer(r->surface_);
    if (!r->renderer_) {
        log("SdlRenderer: no software renderer: %s", SDL_GetError());
        return nullptr;
    }
    r->software_ = true;
    r->updateMapping();
    return r;
}

SdlRenderer::~SdlRenderer() {
    if (Director::isAlive() && Director::getInstance().getRenderer() == this)
        Director::getInstance().setRenderer(nullptr);
    targets_.clear();
    if (renderer_) {
        Texture2D::dropDeviceTexturesOf(renderer_);
        SDL_DestroyRenderer(renderer_);
    }
    if (window_) SDL_DestroyWindow(window_);
    if (surface_) SDL_FreeSurface(surface_);
    if (startedVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int SdlRenderer::outputWidth() const {
    int w = 0, h = 0;
    if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
    return w;
}

int SdlRenderer::outputHeight() const {
    int w = 0, h = 0;
    if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
    return h;
}

void SdlRenderer::updateMapping() {
    Size design = Director::getInstance().getWinSize();
    designHeight_ = design.height;
    letterboxed_ = false;
    if (!targets_.empty()) {
        Texture2D* t = targets_.back();
        scaleX_ = t->getPixelsWide() / design.width;
        scaleY_ = t->getPixelsHigh() / design.height;
        offsetX_ = offsetY_ = 0;
        SDL_RenderSetClipRect(renderer_, nullptr);
        areaX_ = areaY_ = 0;
        areaW_ = t->getPixelsWide();
        areaH_ = t->getPixelsHigh();
        return;
    }
    // The same show-all fit as the director's, taken on the pixels this renderer really has (a
    // high-density window has more of them than its frame size).
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    float s = std::min(w / design.width, h / design.height);
    scaleX_ = scaleY_ = s;
    offsetX_ = (w - design.width * s) * 0.5f;
    offsetY_ = (h - design.height * s) * 0.5f;
    // Nothing is drawn over the letterbox bars.
    SDL_Rect clip{static_cast<int>(std::lround(offsetX_)), static_cast<int>(std::lround(offsetY_)), 0, 0};
    clip.w = static_cast<int>(std::lround(offsetX_ + design.width * s)) - clip.x;
    clip.h = static_cast<int>(std::lround(offsetY_ + design.height * s)) - clip.y;
    if (clip.x <= 0 && clip.y <= 0 && clip.w >= w && clip.h >= h) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        clip = {0, 0, w, h};
    } else {
        SDL_RenderSetClipRect(renderer_, &clip);
        letterboxed_ = true;
    }
    areaX_ = clip.x, areaY_ = clip.y, areaW_ = clip.w, areaH_ = clip.h;
}

void SdlRenderer::beginFrame(const Color4B& clear) {
    updateMapping(); // a clear still pending from an empty frame is replaced: this one covers it
    clearPending_ = true;
    pendingClear_ = clear;
}

void SdlRenderer::flushClear() const {
    if (!clearPending_) return;
    clearPending_ = false;
    const Color4B& clear = pendingClear_;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    if (!letterboxed_) {
        SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
        SDL_RenderClear(renderer_);
        return;
    }
    // Clearing ignores the clip rectangle: black everywhere, then the design area.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_Rect area{areaX_, areaY_, areaW_, areaH_};
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderFillRect(renderer_, &area);
}

void SdlRenderer::clearUnder(const SDL_Rect& opaque) {
    if (!clearPending_) return;
    // A graphics processor clears for next to nothing, and tiled ones draw faster after a clear.
    if (!software_) {
        flushClear();
        return;
    }
    const bool covers = opaque.x <= areaX_ && opaque.y <= areaY_ && opaque.x + opaque.w >= areaX_ + areaW_ &&
                        opaque.y + opaque.h >= areaY_ + areaH_;
    if (!covers) {
        flushClear();
        return;
    }
    clearPending_ = false;
    if (!letterboxed_) return;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    const SDL_Rect area{areaX_, areaY_, areaW_, areaH_};
    const SDL_Rect bars[4] = {{0, 0, w, area.y},
                              {0, area.y + area.h, w, h - area.y - area.h},
                              {0, area.y, area.x, area.h},
                              {area.x + area.w, area.y, w - area.x - area.w, area.h}};
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    for (const SDL_Rect& bar : bars)
        if (bar.w > 0 && bar.h > 0) SDL_RenderFillRect(renderer_, &bar);
    SDL_RenderSetClipRect(renderer_, &area);
}

bool SdlRenderer::offScreen(const Vec2* p, int count) const {
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (int i = 1; i < count; ++i) {
        x0 = std::min(x0, p[i].x), x1 = std::max(x1, p[i].x);
        y0 = std::min(y0, p[i].y), y1 = std::max(y1, p[i].y);
    }
    // A pixel of slack for the rounding of the copies and the triangle edges.
    constexpr float kSlack = 1;
    return x1 < areaX_ - kSlack || y1 < areaY_ - kSlack || x0 > areaX_ + areaW_ + kSlack ||
           y0 > areaY_ + areaH_ + kSlack;
}

void SdlRenderer::endFrame() {
    flushClear();
    if (targets_.empty())
        SDL_RenderPresent(renderer_);
    else
        SDL_RenderFlush(renderer_);
}

void SdlRenderer::pushTarget(Texture2D* target) {
    flushClear();
    SDL_Texture* device = target ? target->textureFor(renderer_) : nullptr;
    if (!device || !target->isRenderTarget()) {
        log("SdlRenderer: cannot draw into %s", target ? "a picture that is no render target" : "nothing");
        return;
    }
    if (SDL_SetRenderTarget(renderer_, device) != 0) {
        log("SdlRenderer: cannot draw offscreen: %s", SDL_GetError());
        return;
    }
    targets_.emplace_back(target);
    updateMapping();
}

void SdlRenderer::popTarget() {
    if (targets_.empty()) return;
    flushClear();
    targets_.pop_back();
    SDL_Texture* device = targets_.empty() ? nullptr : targets_.back()->textureFor(renderer_);
    SDL_SetRenderTarget(renderer_, device);
    updateMapping();
}

void SdlRenderer::drawTriangles(Texture2D* texture, const Vertex* vertices, int vertexCount,
                                const int* indices, int indexCount) {
    if (vertexCount <= 0) return;
    scratch_.resize(static_cast<std::size_t>(vertexCount));
    std::vector<Vec2>& corners = pixelScratch_;
    corners.resize(static_cast<std::size_t>(vertexCount));
    for (int i = 0; i < vertexCount; ++i)
        corners[i] = toPixels(vertices[i].position);
    if (offScreen(corners.data(), vertexCount)) return;
    flushClear();
    SDL_Texture* device = nullptr;
    if (texture) {
        device = texture->textureFor(renderer_);
        if (!device) return;
        SDL_SetTextureColorMod(device, 255, 255, 255);
        SDL_SetTextureAlphaMod(device, 255);
        SDL_SetTextureBlendMode(device, SDL_BLENDMODE_BLEND);
    } else {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    }
    for (int i = 0; i < vertexCount; ++i) {
        const Vertex& v = vertices[i];
        const Vec2& p = corners[i];
        scratch_[i] = SDL_Vertex{{p.x, p.y}, {v.color.r, v.color.g, v.color.b, v.color.a}, {v.uv.x, v.uv.y}};
    }
    if (!software_) {
        SDL_RenderGeometry(renderer_, device, scratch_.data(), vertexCount, indices, indexCount);
        return;
    }
    // SDL's software path turns a pair of triangles that forms an upright rectangle into one copy,
    // and then loses a quarter turn of the texture coordinates (a turned atlas frame, a sprite
    // turned by 90 degrees). One triangle at a time it rasterises them as given.
    if (!indices) {
        for (int i = 0; i + 3 <= vertexCount; i += 3)
            SDL_RenderGeometry(renderer_, device, scratch_.data() + i, 3, nullptr, 0);
        return;
    }
    for (int i = 0; i + 3 <= indexCount; i += 3)
        SDL_RenderGeometry(renderer_, device, scratch_.data(), vertexCount, indices + i, 3);
}

namespace {

constexpr Color4B kWhite{255, 255, 255, 255};

// The texel rectangle that the corners' texture coordinates span.
bool sourceRect(const Texture2D& texture, const Vertex (&c)[4], SDL_Rect& src) {
    float tw = static_cast<float>(texture.getPixelsWide()), th = static_cast<float>(texture.getPixelsHigh());
    float u0 = std::min(c[0].uv.x, c[2].uv.x), u1 = std::max(c[0].uv.x, c[2].uv.x);
    float v0 = std::min(c[0].uv.y, c[2].uv.y), v1 = std::max(c[0].uv.y, c[2].uv.y);
    src.x = static_cast<int>(std::lround(u0 * tw));
    src.y = static_cast<int>(std::lround(v0 * th));
    src.w = static_cast<int>(std::lround(u1 * tw)) - src.x;
    src.h = static_cast<int>(std::lround(v1 * th)) - src.y;
    return src.w > 0 && src.h > 0;
}

void prepareCopy(SDL_Texture* device, const Texture2D& texture, const Color4B& color) {
    SDL_SetTextureColorMod(device, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(device, color.a);
    bool copy = texture.isOpaque() && color.a == 255;
    SDL_SetTextureBlendMode(device, copy ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
}

} // namespace

void SdlRenderer::drawQuad(Texture2D* texture, const Vertex (&c)[4]) {
    // Quads that cover an upright rectangle on screen go through the blitter: much faster than
    // triangles in software, and exact, where SDL's software triangles stretch the texture by up
    // to a texel. Anything else, or shaded per corner, goes through triangles.
    bool sameColor = c[0].color == c[1].color && c[0].color == c[2].color && c[0].color == c[3].color;
    Vec2 p[4];
    for (int i = 0; i < 4; ++i)
        p[i] = toPixels(c[i].position);
    if (offScreen(p, 4)) return;
    // Turns by whole quarters leave sub-pixel noise in the corners.
    constexpr float kSlack = 1e-3f;
    auto same = [](float a, float b) { return std::fabs(a - b) < kSlack; };
    bool closed = same(p[2].x, p[1].x + p[3].x - p[0].x) && same(p[2].y, p[1].y + p[3].y - p[0].y);
    // Edge 0-1 runs along x and 0-3 along y, or the other way round.
    bool firstAlongX = same(p[0].y, p[1].y) && same(p[0].x, p[3].x);
    bool firstAlongY = same(p[0].x, p[1].x) && same(p[0].y, p[3].y);
    // In the texture each edge must change only u or only v.
    bool firstChangesU = c[0].uv.y == c[1].uv.y && c[0].uv.x == c[3].uv.x;
    bool firstChangesV = c[0].uv.x == c[1].uv.x && c[0].uv.y == c[3].uv.y;
    if (sameColor && closed && texture && !(firstAlongX || firstAlongY) && (firstChangesU || firstChangesV) &&
        drawTurnedCopy(texture, c, p, firstChangesU))
        return;
    if (!sameColor || !closed || !(firstAlongX || firstAlongY) ||
        (texture && !(firstChangesU || firstChangesV))) {
        Renderer::drawQuad(texture, c);
        return;
    }
    float x0 = std::round(std::min(p[0].x, p[2].x)), x1 = std::round(std::max(p[0].x, p[2].x));
    float y0 = std::round(std::min(p[0].y, p[2].y)), y1 = std::round(std::max(p[0].y, p[2].y));
    if (x1 <= x0 || y1 <= y0) return;
    SDL_FRect dst{x0, y0, x1 - x0, y1 - y0};
    const Color4B& color = c[0].color;
    const SDL_Rect covered{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0),
                           static_cast<int>(y1 - y0)};
    if (!texture) {
        if (color.a == 255)
            clearUnder(covered);
        else
            flushClear();
        SDL_SetRenderDrawBlendMode(renderer_, color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
        SDL_RenderFillRectF(renderer_, &dst);
        return;
    }
    SDL_Texture* device = texture->textureFor(renderer_);
    SDL_Rect src;
    if (!device || !sourceRect(*texture, c, src)) return;
    prepareCopy(device, *texture, color);

    // The screen edge along x and the one along y, each with the texture coordinate it changes.
    int alongX = firstAlongX ? 1 : 3, alongY = firstAlongX ? 3 : 1;
    float dx = p[alongX].x - p[0].x, dy = p[alongY].y - p[0].y;
    bool straight = firstAlongX == firstChangesU;
    int flip = SDL_FLIP_NONE;
    if (straight) {
        // On screen x grows to the right and y downwards; in the texture u and v do the same.
        if ((dx > 0) != (c[alongX].uv.x > c[0].uv.x)) flip |= SDL_FLIP_HORIZONTAL;
        if ((dy > 0) != (c[alongY].uv.y > c[0].uv.y)) flip |= SDL_FLIP_VERTICAL;
        // An opaque picture copied without blending covers its rectangle.
        if (texture->isOpaque() && color.a == 255)
            clearUnder(covered);
        else
            flushClear();
        // Pieces pay off in software only; a graphics processor draws one copy faster than several.
        if (software_ && flip == SDL_FLIP_NONE && !texture->isOpaque() && texture->knowsRows() &&
            color == kWhite && dst.w == src.w && dst.h == src.h)
            copyInBands(device, *texture, src, dst);
        else if (flip == SDL_FLIP_NONE)
            SDL_RenderCopyF(renderer_, device, &src, &dst);
        else
            SDL_RenderCopyExF(renderer_, device, &src, &dst, 0.0, nullptr,
                              static_cast<SDL_RendererFlip>(flip));
        return;
    }
    // A copy turned a quarter clockwise takes +u down the screen and +v to the left; mirroring the
    // source first gives the other three ways round. It turns about the centre of its rectangle,
    // which is the screen rectangle with its sides swapped.
    flushClear();
    bool uDown = (dy > 0) == (c[alongY].uv.x > c[0].uv.x);
    bool vRight = (dx > 0) == (c[alongX].uv.y > c[0].uv.y);
    if (!uDown) flip |= SDL_FLIP_HORIZONTAL;
    if (vRight) flip |= SDL_FLIP_VERTICAL;
    SDL_FRect turned{(x0 + x1 - dst.h) * 0.5f, (y0 + y1 - dst.w) * 0.5f, dst.h, dst.w};
    SDL_RenderCopyExF(renderer_, device, &src, &turned, 90.0, nullptr, static_cast<SDL_RendererFlip>(flip));
}

void SdlRenderer::copyInBands(SDL_Texture* device, const Texture2D& texture, const SDL_Rect& src,
                              const SDL_FRect& dst) {
    // Pictures smaller than this are copied in one piece: a copy of its own costs more than it saves.
    constexpr int kMinSplitPixels = 64 * 64;
    // Fewer clear or opaque rows than this are not worth a band of their own: they join a mixed one.
    constexpr int kMinBand = 4;
    // A mixed band may be blended in slices of this many rows, each over the column ranges that
    // show something in it (clear gaps narrower than kMinGap blended over), when that blends no more
    // than three quarters of the band.
    constexpr int kSliceRows = 32;
    constexpr int kMinGap = 32;
    using Part = Texture2D::RowPart;
    auto copy = [&](int from, int to, int x0, int x1, SDL_BlendMode mode) {
        SDL_SetTextureBlendMode(device, mode);
        const SDL_Rect part{x0, src.y + from, x1 - x0, to - from};
        const SDL_FRect onScreen{dst.x + static_cast<float>(x0 - src.x), dst.y + static_cast<float>(from),
                                 static_cast<float>(x1 - x0), static_cast<float>(to - from)};
        SDL_RenderCopyF(renderer_, device, &part, &onScreen);
    };
    if (src.w * src.h < kMinSplitPixels || texture.isOpaqueArea(src.x, src.y, src.w, src.h)) {
        const bool opaque = texture.isOpaqueArea(src.x, src.y, src.w, src.h);
        copy(0, src.h, src.x, src.x + src.w, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        return;
    }
    rows_.resize(static_cast<std::size_t>(src.h));
    for (int y = 0; y < src.h; ++y)
        rows_[y] = texture.rowPart(src.y + y, src.x, src.x + src.w);
    // The column ranges that show something in rows [from, to), gaps narrower than kMinGap closed.
    auto visibleSpans = [&](int from, int to) {
        spans_.clear();
        for (int y = from; y < to; ++y) {
            if (rows_[y].kind == Part::Opaque) spans_.push_back({src.x, src.x + src.w});
            if (rows_[y].kind != Part::Mixed) continue;
            for (const Texture2D::Run& r : texture.visibleRuns(src.y + y))
                if (r.end > src.x && r.begin < src.x + src.w)
                    spans_.push_back({std::max(r.begin, src.x), std::min(r.end, src.x + src.w)});
        }
        std::sort(spans_.begin(), spans_.end(),
                  [](const Texture2D::Run& a, const Texture2D::Run& b) { return a.begin < b.begin; });
        std::size_t kept = 0;
        for (std::size_t i = 0; i < spans_.size(); ++kept) {
            Texture2D::Run merged = spans_[i];
            for (++i; i < spans_.size() && spans_[i].begin < merged.end + kMinGap; ++i)
                merged.end = std::max(merged.end, spans_[i].end);
            spans_[kept] = merged;
        }
        spans_.resize(kept);
    };
    auto blend = [&](int from, int to) {
        int x0 = src.x + src.w, x1 = src.x;
        for (int y = from; y < to; ++y)
            if (rows_[y].kind != Part::Clear)
                x0 = std::min(x0, rows_[y].begin), x1 = std::max(x1, rows_[y].end);
        if (x0 >= x1) return;
        pieces_.clear();
        long long sliced = 0;
        for (int y = from; y < to; y += kSliceRows) {
            const int end = std::min(to, y + kSliceRows);
            visibleSpans(y, end);
            for (const Texture2D::Run& r : spans_) {
                pieces_.push_back({y, end, r.begin, r.end});
                sliced += static_cast<long long>(r.end - r.begin) * (end - y);
            }
        }
        if (sliced * 4 > static_cast<long long>(x1 - x0) * (to - from) * 3) {
            copy(from, to, x0, x1, SDL_BLENDMODE_BLEND);
            return;
        }
        for (const Piece& p : pieces_)
            copy(p.from, p.to, p.x0, p.x1, SDL_BLENDMODE_BLEND);
    };
    int mixedFrom = -1;
    for (int y = 0; y < src.h;) {
        int end = y + 1;
        while (end < src.h && rows_[end].kind == rows_[y].kind)
            ++end;
        const Part::Kind kind = rows_[y].kind;
        if (kind != Part::Mixed && end - y >= kMinBand) {
            if (mixedFrom >= 0) blend(mixedFrom, y);
            mixedFrom = -1;
            if (kind == Part::Opaque) copy(y, end, src.x, src.x + src.w, SDL_BLENDMODE_NONE);
        } else if (mixedFrom < 0) {
            mixedFrom = y;
        }
        y = end;
    }
    if (mixedFrom >= 0) blend(mixedFrom, src.h);
}

bool SdlRenderer::drawTurnedCopy(Texture2D* texture, const Vertex (&c)[4], const Vec2 (&p)[4],
                                 bool firstChangesU) {
    // A rectangle at any angle: SDL turns a copy faster than it fills the two triangles.
    Vec2 e1 = p[1] - p[0], e3 = p[3] - p[0];
    float l1 = std::hypot(e1.x, e1.y), l3 = std::hypot(e3.x, e3.y);
    if (l1 < 1e-3f || l3 < 1e-3f || std::fabs(e1.x * e3.x + e1.y * e3.y) > 1e-3f * l1 * l3) return false;
    SDL_Texture* device = texture->textureFor(renderer_);
    SDL_Rect src;
    if (!device || !sourceRect(*texture, c, src)) return true;
    flushClear();
    // Where the texture's +u and +v point on screen, over the whole source rectangle.
    auto sign = [](float v) { return v < 0 ? -1.0f : 1.0f; };
    Vec2 eu = firstChangesU ? e1 * sign(c[1].uv.x - c[0].uv.x) : e3 * sign(c[3].uv.x - c[0].uv.x);
    Vec2 ev = firstChangesU ? e3 * sign(c[3].uv.y - c[0].uv.y) : e1 * sign(c[1].uv.y - c[0].uv.y);
    // Turned clockwise by the angle of +u, the copy's +v points at (-sin, cos); else it is mirrored.
    float angle = std::atan2(eu.y, eu.x);
    bool mirrored = -std::sin(angle) * ev.x + std::cos(angle) * ev.y < 0;
    float w = std::hypot(eu.x, eu.y), h = std::hypot(ev.x, ev.y);
    SDL_FRect dst{(p[0].x + p[2].x - w) * 0.5f, (p[0].y + p[2].y - h) * 0.5f, w, h};
    prepareCopy(device, *texture, c[0].color);
    SDL_RenderCopyExF(renderer_, device, &src, &dst, angle * 180.0 / M_PI, nullptr,
                      mirrored ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
    return true;
}

SurfacePtr SdlRenderer::readPixels(uint32_t format) const {
    flushClear();
    if (format == 0) format = SDL_PIXELFORMAT_RGBA32;
    int w = 0, h = 0;
    if (!targets_.empty()) {
        w = targets_.back()->getPixelsWide();
        h = targets_.back()->getPixelsHigh();
    } else {
        SDL_GetRendererOutputSize(renderer_, &w, &h);
    }
    SurfacePtr out(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format));
    if (!out) {
        log("SdlRenderer: no picture to read into: %s", SDL_GetError());
        return nullptr;
    }
    if (SDL_RenderReadPixels(renderer_, nullptr, format, out->pixels, out->pitch) != 0) {
        log("SdlRenderer: cannot read the pixels: %s", SDL_GetError());
        return nullptr;
    }
    return out;
}

} // namespace engine
