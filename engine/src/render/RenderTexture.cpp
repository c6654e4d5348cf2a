/*
 * Redirects drawing into a picture that can itself be drawn as a node or saved to a file. A pass
 * runs from begin to end: begin pushes the picture as target on the director's renderer, or on a
 * temporary headless one if there is none, and end copies the pixels back to memory and pops the
 * target. Saving uses that copy in memory, so it comes after end.
 */
#include "engine/RenderTexture.h"

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/SdlRenderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>

namespace engine {

namespace {
constexpr int kJpegQuality = 90;

// The size test comes first because the subtraction would wrap round for a text shorter than the
// tail. Case matters.
bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}
} // namespace

RenderTexture::RenderTexture() = default;

// A pass still open is closed here so that the renderer does not keep this picture as its target.
RenderTexture::~RenderTexture() {
    if (active_) end();
}

RenderTexture* RenderTexture::create(float widthPoints, float heightPoints) {
    auto* rt = new RenderTexture();
    return autoreleasedOrNull(rt, rt->initWithSize(widthPoints, heightPoints));
}

bool RenderTexture::initWithSize(float widthPoints, float heightPoints) {
    if (!Node::init()) return false;
    float scale = Director::getInstance().getContentScaleFactor();
    // The target is made in device pixels: 100 points at scale 2 give 200 pixels, while the node's
    // content size stays 100.
    picture_ = Texture2D::createRenderTarget(static_cast<int>(std::lround(widthPoints * scale)),
                                             static_cast<int>(std::lround(heightPoints * scale)));
    if (!picture_) return false;
    setContentSize({widthPoints, heightPoints});
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

// Passes do not nest: a second begin is ignored, and the first end closes the pass.
void RenderTexture::begin() {
    if (active_) return;
    Director& director = Director::getInstance();
    Renderer* renderer = director.getRenderer();
    if (!renderer) {
        // The temporary renderer takes the view's frame size if there is one, else the size of the
        // picture itself.
        int w = director.getView() ? director.getView()->frameWidth : 0;
        int h = director.getView() ? director.getView()->frameHeight : 0;
        if (w <= 0 || h <= 0) {
            w = picture_->getPixelsWide();
            h = picture_->getPixelsHigh();
        }
        temporary_ = SdlRenderer::createHeadless(w, h);
        renderer = temporary_.get();
    }
    if (!renderer) {
        log("RenderTexture: no renderer to draw with");
        return;
    }
    renderer->pushTarget(picture_);
    active_ = renderer;
}

void RenderTexture::beginWithClear(const Color4B& clear) {
    begin();
    // The clear must follow begin, so that it applies to the picture and not to the target before
    // it. It is only noted here; with an SdlRenderer, a pass that draws nothing still gets it when
    // end reads the pixels.
    if (active_) active_->beginFrame(clear);
}

void RenderTexture::end() {
    if (!active_) return;
    // Keep the picture in memory: it outlives a temporary renderer and can be saved at any time.
    if (auto* sdl = dynamic_cast<SdlRenderer*>(active_)) {
        // This must come before popTarget, because readPixels reads whichever target is current.
        SurfacePtr pixels = sdl->readPixels(Texture2D::kPixelFormat);
        if (pixels) picture_->setSurface(pixels.release());
    }
    active_->popTarget();
    active_ = nullptr;
    // The temporary renderer goes last, since active_ may have pointed to it until now.
    temporary_.reset();
}

void RenderTexture::renderRunningScene() {
    // Only a call that opened the pass closes it, so several scenes and nodes can be drawn into
    // one picture between begin and end.
    bool ownPass = !active_;
    if (ownPass) begin();
    if (active_) Director::getInstance().drawScene(*active_);
    if (ownPass) end();
}

void RenderTexture::renderNode(Node* node) {
    if (!node) return;
    bool ownPass = !active_;
    if (ownPass) begin();
    // The node starts from the identity transform, so the positions of its parents do not shift it
    // in the picture.
    if (active_) node->visit(*active_, AffineTransform::identity(), 255, Color3B{});
    if (ownPass) end();
}

bool RenderTexture::saveToFile(const std::string& name) const {
    SDL_Surface* surface = picture_->getSurface();
    if (!surface) {
        log("%s: nothing was drawn to save", name.c_str());
        return false;
    }
    if (!FileUtils::isSafeRelativeName(name)) {
        log("%s: refused, not a plain name inside the writable directory", name.c_str());
        return false;
    }
    std::string path = FileUtils::getInstance().getWritablePath() + name;
    // A name without the exact ending ".png" is written as JPEG, "shot.PNG" included.
    int result = endsWith(name, ".png") ? IMG_SavePNG(surface, path.c_str())
                                        : IMG_SaveJPG(surface, path.c_str(), kJpegQuality);
    if (result != 0) {
        log("%s: cannot save the picture: %s", path.c_str(), IMG_GetError());
        return false;
    }
    return true;
}

bool RenderTexture::saveRunningScene(const std::string& name) {
    Size area = Director::getInstance().getWinSize();
    // The reference keeps the autoreleased object alive until the file is written.
    RefPtr<RenderTexture> rt = create(area.width, area.height);
    if (!rt) return false;
    rt->renderRunningScene();
    return rt->saveToFile(name);
}

void RenderTexture::draw(Renderer& renderer, const AffineTransform& toWorld) {
    if (&renderer == active_) return; // a picture cannot be drawn into itself
    const Size& size = getContentSize();
    const Color3B& c = getDisplayedColor();
    Rect whole{0, 0, static_cast<float>(picture_->getPixelsWide()),
               static_cast<float>(picture_->getPixelsHigh())};
    renderer.drawTexturedQuad(picture_, whole, false, false, false, {0, 0, size.width, size.height}, toWorld,
                              {c.r, c.g, c.b, getDisplayedOpacity()});
}

} // namespace engine
