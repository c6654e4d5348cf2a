/*
 * Turns textured and plain rectangles into four transformed corners and hands them to drawQuad,
 * which by default splits them into two triangles. A subclass that can draw rectangles faster may
 * override drawQuad and still fall back to this one. Colour and texture coordinates travel with
 * each corner.
 */
#include "engine/Renderer.h"

#include "engine/Texture2D.h"

#include <utility>

namespace engine {

void Renderer::drawTexturedQuad(Texture2D* texture, const Rect& src, bool rotated, bool flipX, bool flipY,
                                const Rect& local, const AffineTransform& toWorld, const Color4B& color) {
    // Refusing an empty texture also keeps the divisions by its width and height below from
    // dividing by zero.
    if (!texture || color.a == 0 || texture->getPixelsWide() <= 0 || texture->getPixelsHigh() <= 0) return;
    // Texel corners of the upright picture.
    float x0 = src.minX(), y0 = src.minY();
    float w = src.size.width, h = src.size.height;
    Vec2 tl, tr, br, bl;
    // The source size is that of the upright picture, so a rotated region is stored h wide and w
    // high. At (10, 20) with size 30 x 50 it spans x 10 to 60 and y 20 to 50, and the picture's
    // top left is the texel corner (60, 20).
    if (!rotated) {
        tl = {x0, y0};
        tr = {x0 + w, y0};
        br = {x0 + w, y0 + h};
        bl = {x0, y0 + h};
    } else {
        // Turned clockwise: the picture's top row is the stored region's right column.
        tl = {x0 + h, y0};
        tr = {x0 + h, y0 + w};
        br = {x0, y0 + w};
        bl = {x0, y0};
    }
    // Flips exchange texture corners after the rotation is undone, so they mirror the upright
    // picture and leave the screen positions alone.
    if (flipX) {
        std::swap(tl, tr);
        std::swap(bl, br);
    }
    if (flipY) {
        std::swap(tl, bl);
        std::swap(tr, br);
    }
    float iw = 1.0f / static_cast<float>(texture->getPixelsWide());
    float ih = 1.0f / static_cast<float>(texture->getPixelsHigh());
    auto uv = [&](Vec2 t) { return Vec2{t.x * iw, t.y * ih}; };
    // The corners run bottom left, bottom right, top right, top left: y grows upwards in local
    // space and downwards in the texture.
    Vertex corners[4] = {
        {toWorld.apply({local.minX(), local.minY()}), color, uv(bl)},
        {toWorld.apply({local.maxX(), local.minY()}), color, uv(br)},
        {toWorld.apply({local.maxX(), local.maxY()}), color, uv(tr)},
        {toWorld.apply({local.minX(), local.maxY()}), color, uv(tl)},
    };
    drawQuad(texture, corners);
}

void Renderer::drawSolidQuad(const Rect& local, const AffineTransform& toWorld, const Color4B& color) {
    if (color.a == 0) return;
    Vertex corners[4] = {
        {toWorld.apply({local.minX(), local.minY()}), color, {}},
        {toWorld.apply({local.maxX(), local.minY()}), color, {}},
        {toWorld.apply({local.maxX(), local.maxY()}), color, {}},
        {toWorld.apply({local.minX(), local.maxY()}), color, {}},
    };
    drawQuad(nullptr, corners);
}

void Renderer::drawQuad(Texture2D* texture, const Vertex (&corners)[4]) {
    static constexpr int kQuadIndices[6] = {0, 1, 2, 0, 2, 3};
    drawTriangles(texture, corners, 4, kQuadIndices, 6);
}

} // namespace engine
