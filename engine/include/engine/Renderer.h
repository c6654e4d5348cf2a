#pragma once

#include "engine/Ref.h"
#include "engine/Types.h"

namespace engine {

class Texture2D;

struct Vertex {
    Vec2 position; // design points
    Color4B color;
    Vec2 uv; // 0..1 across the texture
};

// What the scene graph draws through. Coordinates are design points (origin lower left, y up); the
// renderer maps them onto its output with the director's show-all fit.
class Renderer {
public:
    virtual ~Renderer() = default;

    // Clears the whole output to black and the design area to `clear`. While a target is pushed it
    // clears that target to `clear` instead.
    virtual void beginFrame(const Color4B& clear) = 0;
    // Shows the frame; while a target is pushed it only finishes the drawing into it.
    virtual void endFrame() = 0;

    // Textured (texture non-null) or plain-coloured triangles.
    virtual void drawTriangles(Texture2D* texture, const Vertex* vertices, int vertexCount,
                               const int* indices, int indexCount) = 0;

    // A quad of the texture's pixel rectangle `src` covering the local rectangle `local`, mapped by
    // `toWorld`. `src` has the picture's upright size; `rotated` means the picture is stored turned
    // 90 degrees clockwise in the texture, so that it covers src.width rows and src.height columns
    // from src.origin. The top-left pixel of the upright picture lands on the local top-left corner.
    void drawTexturedQuad(Texture2D* texture, const Rect& srcPixels, bool rotated, bool flipX, bool flipY,
                          const Rect& local, const AffineTransform& toWorld, const Color4B& color);
    void drawSolidQuad(const Rect& local, const AffineTransform& toWorld, const Color4B& color);

    // Offscreen drawing into a render target texture (see Texture2D::createRenderTarget). A target
    // shows the whole design area, stretched over its pixels.
    virtual void pushTarget(Texture2D* target) = 0;
    virtual void popTarget() = 0;

    // Output size in pixels.
    virtual int outputWidth() const = 0;
    virtual int outputHeight() const = 0;

protected:
    // One quad, corners in the order bottom-left, bottom-right, top-right, top-left of the local
    // rectangle. Renderers with a faster path for whole quads override this; the default hands two
    // triangles to drawTriangles.
    virtual void drawQuad(Texture2D* texture, const Vertex (&corners)[4]);
};

} // namespace engine
