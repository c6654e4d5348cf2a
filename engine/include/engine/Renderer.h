#pragma once

#include "engine/Ref.h"
#include "engine/Types.h"

namespace engine {

class Texture2D;

struct Vertex {
    Vec2 position; // design points
    Color4B color;
    Vec2 uv;       // 0..1 across the texture
};

// What the scene graph draws through. Coordinates are design points (origin lower left, y up); the
// renderer maps them onto its output with the director's show-all fit.
class Renderer {
public:
    virtual ~Renderer() = default;

    virtual void beginFrame(const Color4B& clear) = 0;
    virtual void endFrame() = 0;

    // Textured (texture non-null) or plain-coloured triangles.
    virtual void drawTriangles(Texture2D* texture, const Vertex* vertices, int vertexCount, const int* indices,
                               int indexCount) = 0;

    // A quad of the texture's pixel rectangle `src` covering the local rectangle `local`, mapped by
    // `toWorld`. `rotated` means the picture is stored turned 90 degrees clockwise in the texture.
    void drawTexturedQuad(Texture2D* texture, const Rect& srcPixels, bool rotated, bool flipX, bool flipY,
                          const Rect& local, const AffineTransform& toWorld, const Color4B& color);
    void drawSolidQuad(const Rect& local, const AffineTransform& toWorld, const Color4B& color);

    // Offscreen drawing into a render target texture (see Texture2D::createRenderTarget).
    virtual void pushTarget(Texture2D* target) = 0;
    virtual void popTarget() = 0;

    // Output size in pixels.
    virtual int outputWidth() const = 0;
    virtual int outputHeight() const = 0;
};

} // namespace engine
