#include "engine/Director.h"
#include "engine/Renderer.h"
#include "engine/Transition.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;
// Behind a scene drawn offscreen, as behind the first frame of any scene.
constexpr Color4B kOffscreenClear{0, 0, 0, 255};

uint8_t toAlpha(float fraction) {
    return static_cast<uint8_t>(std::lround(255.0f * std::clamp(fraction, 0.0f, 1.0f)));
}

template <class T>
T* made(T* transition, float seconds, Scene* incoming) {
    return autoreleasedOrNull(transition, transition->initWithDuration(seconds, incoming));
}

// The design area at the output's own resolution, so that the picture drawn back loses nothing.
void fitPicture(RefPtr<Texture2D>& picture, Renderer& renderer) {
    Size design = Director::getInstance().getWinSize();
    float s = std::min(renderer.outputWidth() / design.width, renderer.outputHeight() / design.height);
    int w = std::max(1, static_cast<int>(std::lround(design.width * s)));
    int h = std::max(1, static_cast<int>(std::lround(design.height * s)));
    if (!picture || picture->getPixelsWide() != w || picture->getPixelsHigh() != h)
        picture = Texture2D::createRenderTarget(w, h);
}

template <class DrawFn>
Texture2D* drawOffscreen(RefPtr<Texture2D>& picture, Renderer& renderer, DrawFn draw) {
    fitPicture(picture, renderer);
    if (!picture) return nullptr;
    renderer.pushTarget(picture);
    renderer.beginFrame(kOffscreenClear);
    draw();
    renderer.endFrame();
    renderer.popTarget();
    return picture;
}

// Draws the incoming scene, then the outgoing one offscreen into `picture`, so that it can be laid
// over as one picture: its own overlapping sprites must not show through each other. Null once the
// outgoing scene no longer shows. `drawScene` draws a scene of the transition.
template <class DrawSceneFn>
Texture2D* outgoingOverIncoming(const TransitionScene& transition, RefPtr<Texture2D>& picture,
                                Renderer& renderer, DrawSceneFn drawScene) {
    drawScene(transition.getInScene());
    Scene* out = transition.getOutScene();
    if (!out || transition.getProgress() >= 1.0f) return nullptr;
    return drawOffscreen(picture, renderer, [&] { drawScene(out); });
}

// Where the ray from the centre at `angle` (radians clockwise from twelve o'clock) leaves the area.
Vec2 edgePoint(const Size& area, float angle) {
    float cx = area.width * 0.5f, cy = area.height * 0.5f;
    float dx = std::sin(angle), dy = std::cos(angle);
    float t = 1e30f;
    if (dx > 1e-6f) t = std::min(t, (area.width - cx) / dx);
    if (dx < -1e-6f) t = std::min(t, -cx / dx);
    if (dy > 1e-6f) t = std::min(t, (area.height - cy) / dy);
    if (dy < -1e-6f) t = std::min(t, -cy / dy);
    return {cx + dx * t, cy + dy * t};
}

} // namespace

TransitionFade* TransitionFade::create(float seconds, Scene* incoming, const Color3B& color) {
    auto* t = made(new TransitionFade(), seconds, incoming);
    if (t) t->color_ = color;
    return t;
}

void TransitionFade::drawTransition(Renderer& renderer) {
    float p = getProgress();
    Size area = Director::getInstance().getWinSize();
    // Into the colour over the outgoing scene, then out of it over the incoming one.
    float cover = p < 0.5f ? p * 2.0f : (1.0f - p) * 2.0f;
    drawScene(p < 0.5f ? getOutScene() : getInScene(), renderer);
    renderer.drawSolidQuad({0, 0, area.width, area.height}, AffineTransform::identity(),
                           {color_.r, color_.g, color_.b, toAlpha(cover)});
}

TransitionCrossFade* TransitionCrossFade::create(float seconds, Scene* incoming) {
    return made(new TransitionCrossFade(), seconds, incoming);
}

void TransitionCrossFade::drawTransition(Renderer& renderer) {
    Texture2D* picture =
        outgoingOverIncoming(*this, outPicture_, renderer, [&](Scene* scene) { drawScene(scene, renderer); });
    if (!picture) return;
    float p = getProgress();
    Size area = Director::getInstance().getWinSize();
    Rect whole{0, 0, static_cast<float>(picture->getPixelsWide()),
               static_cast<float>(picture->getPixelsHigh())};
    renderer.drawTexturedQuad(picture, whole, false, false, false, {0, 0, area.width, area.height},
                              AffineTransform::identity(), {255, 255, 255, toAlpha(1.0f - p)});
}

TransitionRadialCW* TransitionRadialCW::create(float seconds, Scene* incoming) {
    return made(new TransitionRadialCW(), seconds, incoming);
}

void TransitionRadialCW::drawTransition(Renderer& renderer) {
    Texture2D* picture =
        outgoingOverIncoming(*this, outPicture_, renderer, [&](Scene* scene) { drawScene(scene, renderer); });
    if (!picture) return;
    float p = getProgress();

    // The outgoing scene keeps the sector from the sweep's hand clockwise round to twelve o'clock,
    // drawn as a fan from the centre through the corners it still holds.
    Size area = Director::getInstance().getWinSize();
    float sweep = 2.0f * kPi * p;
    float cornerAngle = std::atan2(area.width, area.height);
    const float corners[4] = {cornerAngle, kPi - cornerAngle, kPi + cornerAngle, 2.0f * kPi - cornerAngle};
    const Vec2 cornerPoints[4] = {{area.width, area.height}, {area.width, 0}, {0, 0}, {0, area.height}};

    std::vector<Vec2> rim{edgePoint(area, sweep)};
    for (int i = 0; i < 4; ++i)
        if (corners[i] > sweep) rim.push_back(cornerPoints[i]);
    rim.push_back({area.width * 0.5f, area.height});

    auto vertex = [&](Vec2 pos) {
        return Vertex{pos, {255, 255, 255, 255}, {pos.x / area.width, 1.0f - pos.y / area.height}};
    };
    std::vector<Vertex> vertices{vertex({area.width * 0.5f, area.height * 0.5f})};
    for (Vec2 point : rim)
        vertices.push_back(vertex(point));
    std::vector<int> indices;
    for (int i = 1; i + 1 < static_cast<int>(vertices.size()); ++i)
        indices.insert(indices.end(), {0, i, i + 1});
    renderer.drawTriangles(picture, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                           static_cast<int>(indices.size()));
}

} // namespace engine
