#pragma once

#include "engine/Node.h"
#include "engine/Texture2D.h"

#include <memory>
#include <string>

namespace engine {

class Renderer;
class SdlRenderer;

// An offscreen picture that scenes and nodes are drawn into, and that can be saved as a file. The
// picture shows the whole design area, whatever its size. As a node it shows the picture over its
// content size.
class RenderTexture : public Node {
public:
    // A picture of the given size in points (pixels = points x content scale factor).
    static RenderTexture* create(float widthPoints, float heightPoints);
    bool initWithSize(float widthPoints, float heightPoints);
    ~RenderTexture() override;

    Texture2D* getTexture() const { return picture_; }

    // Drawing between begin() and end() goes into the picture: through the director's renderer, or
    // through a temporary software renderer when the director has none (a headless run).
    void begin();
    void beginWithClear(const Color4B& clear);
    void end();
    // The renderer in use between begin() and end(), else null.
    Renderer* getRenderer() const { return active_; }
    // Draws the running scene, as the director draws a frame, into the picture.
    void renderRunningScene();
    // Draws one node and its children into the picture.
    void renderNode(Node* node);

    // Saves the picture in the writable directory, as JPEG (or PNG for a name ending in ".png");
    // false, with a log line, when nothing was drawn or the file cannot be written.
    bool saveToFile(const std::string& name) const;
    // The running scene at the size of the design area, saved as `name`.
    static bool saveRunningScene(const std::string& name);

    void draw(Renderer& renderer, const AffineTransform& toWorld) override;

private:
    RenderTexture();
    RefPtr<Texture2D> picture_;
    Renderer* active_ = nullptr;
    std::unique_ptr<SdlRenderer> temporary_;
};

} // namespace engine
