#include "headless/StagePicture.h"

#include "GameView.h"
#include "HostSetup.h"

#include "EnemyData/Enemy.h"
#include "GameApplication.h"
#include "GameManager.h"
#include "GameSceneLayer.h"
#include "Zandel.h"

#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/SdlRenderer.h"
#include "engine/Settings.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <utility>

namespace {

// Legends are written in the heads-up display's font.
constexpr const char* kLegendFont = "score_mini.fnt";
// A cross is stroked with this share of its size, and never thinner than kMinStroke pixels.
constexpr float kCrossStrokeShare = 1.0f / 6;
constexpr float kMinStroke = 2;
// The frame the game is launched with: the design area at the content scale, as on the runner.
constexpr int kFrameWidth = static_cast<int>(GameApplication::kDesignWidth * GameApplication::kContentScale);
constexpr int kFrameHeight =
    static_cast<int>(GameApplication::kDesignHeight * GameApplication::kContentScale);

// What drawing a stage changes in the process, put back when it is done: the director is reset,
// the music that the stage started stops, and the game state, file lookup and settings store are
// as they were. The settings of the drawn stage live in a temporary directory, removed at the end.
class ProcessStateKeeper {
public:
    ProcessStateKeeper()
        : saveDir_(hostsetup::makeTempDir()), assetRoot_(engine::FileUtils::getInstance().getAssetRoot()),
          writable_(engine::FileUtils::getInstance().getWritablePath()),
          settings_(engine::Settings::getInstance().isOpen() ? engine::Settings::getInstance().getPath()
                                                             : ""),
          easyMode_(GameManager::sharedManager()->easyMode),
          bgmStarted_(GameManager::sharedManager()->bgmStarted),
          musicWasPlaying_(engine::AudioEngine::getInstance().isBackgroundMusicPlaying()) {}
    ~ProcessStateKeeper() {
        engine::Director::getInstance().reset();
        if (!musicWasPlaying_) engine::AudioEngine::getInstance().stopBackgroundMusic();
        GameManager* gm = GameManager::sharedManager();
        gm->easyMode = easyMode_;
        gm->bgmStarted = bgmStarted_;
        engine::FileUtils& files = engine::FileUtils::getInstance();
        files.setAssetRoot(assetRoot_);
        files.setWritablePath(writable_);
        engine::Settings& settings = engine::Settings::getInstance();
        if (settings_.empty()) {
            settings.close();
        } else {
            settings.open(settings_);
        }
        std::error_code ec;
        if (!saveDir_.empty()) std::filesystem::remove_all(saveDir_, ec);
    }
    ProcessStateKeeper(const ProcessStateKeeper&) = delete;
    ProcessStateKeeper& operator=(const ProcessStateKeeper&) = delete;

    const std::string& saveDir() const { return saveDir_; }

private:
    std::string saveDir_, assetRoot_, writable_, settings_;
    int easyMode_, bgmStarted_;
    bool musicWasPlaying_;
};

// The log lines of a stretch of work, kept for an error message and still passed on to where the
// log went before.
class LogLines {
public:
    LogLines() : before_(engine::currentLogSink()) {
        engine::setLogSink([this](const std::string& line) {
            if (before_) {
                before_(line);
            } else {
                std::fprintf(stderr, "%s\n", line.c_str());
            }
            lines_.push_back(line);
        });
    }
    ~LogLines() { engine::setLogSink(before_); }
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;

    std::size_t count() const { return lines_.size(); }
    // The lines from `first` on, joined by "; ".
    std::string since(std::size_t first) const {
        std::string out;
        for (std::size_t i = first; i < lines_.size(); ++i)
            out += (out.empty() ? "" : "; ") + lines_[i];
        return out;
    }

private:
    std::function<void(const std::string&)> before_;
    std::vector<std::string> lines_;
};

GameSceneLayer* runningStage() {
    engine::Scene* scene = engine::Director::getInstance().getRunningScene();
    if (!scene || scene->getChildren().empty()) return nullptr;
    return dynamic_cast<GameSceneLayer*>(scene->getChildren().front().get());
}

// The stage laid out for any screen of the map: the map, the hero and the objects move as the
// camera would move them, the backgrounds scroll with their parallax, and what is fixed to the
// screen is hidden.
class StageScreens {
public:
    explicit StageScreens(GameSceneLayer& stage) : stage_(stage) {
        // Sleeping objects are woken as the hero's approach would wake them, and placed by the camera.
        for (const auto& entry : *stage.objects) {
            auto* object = static_cast<Enemy*>(entry.get());
            if (!object->isActive) object->active();
        }
        stage.writePosition();
        mapX_ = stage.tileMap->getPositionX();
        backgrounds_ = {stage.bgColorLayer.get(), stage.bgLayer1.get(), stage.bgLayer3.get()};
        for (const auto& child : stage.getChildren()) {
            engine::Node* node = child.get();
            if (std::find(backgrounds_.begin(), backgrounds_.end(), node) != backgrounds_.end()) continue;
            if (node == stage.tileMap.get() || node == stage.hero.get() || dynamic_cast<Enemy*>(node)) {
                onMap_.emplace_back(node, node->getPosition());
            } else {
                node->setVisible(false);
            }
        }
        const engine::String* backdrop = stage.tileMap->propertyNamed("BGFILE2C");
        offBandClear_ = GameSceneLayer::getBgColor(backdrop ? backdrop->getString() : std::string());
    }

    // Lays the stage out so that the screen's lower left corner shows the map point (x0, y0). The
    // backgrounds show only in the band of the map that the stage screen shows.
    void moveTo(float x0, float y0) {
        const engine::Vec2 by{-x0 - mapX_, -y0 - GameSceneLayer::kMapY};
        for (const auto& [node, start] : onMap_)
            node->setPosition(start.x + by.x, start.y + by.y);
        inBand_ = y0 == -GameSceneLayer::kMapY;
        for (engine::Node* background : backgrounds_)
            background->setVisible(inBand_);
        if (inBand_) stage_.scrollBackgrounds();
    }

    engine::Color4B clearColor() const {
        return inBand_ ? engine::Director::getInstance().getClearColor() : offBandClear_;
    }

private:
    GameSceneLayer& stage_;
    float mapX_ = 0;
    std::vector<engine::Node*> backgrounds_;
    std::vector<std::pair<engine::Node*, engine::Vec2>> onMap_;
    engine::Color4B offBandClear_;
    bool inBand_ = true;
};

// Puts a drawn screen (RGBA) at (dx, dy) of a picture, clipped to both: copied, or laid over the
// picture when the screen holds premultiplied colour over transparency.
void putScreen(std::vector<uint8_t>& picture, int width, int height, const SDL_Surface& screen, int dx,
               int dy, int screenWidth, int screenHeight, bool over) {
    const int x0 = std::max(0, -dx), x1 = std::min(std::min(screenWidth, screen.w), width - dx);
    const int y0 = std::max(0, -dy), y1 = std::min(std::min(screenHeight, screen.h), height - dy);
    if (x0 >= x1) return;
    for (int y = y0; y < y1; ++y) {
        const uint8_t* from = static_cast<const uint8_t*>(screen.pixels) + y * screen.pitch + x0 * 4;
        uint8_t* to = picture.data() + (static_cast<std::size_t>(y + dy) * width + x0 + dx) * 4;
        if (!over) {
            std::copy(from, from + (x1 - x0) * 4, to);
            continue;
        }
        for (int i = 0; i < (x1 - x0) * 4; i += 4) {
            const int keep = 255 - from[i + 3];
            for (int c = 0; c < 4; ++c)
                to[i + c] = static_cast<uint8_t>(from[i + c] + (to[i + c] * keep + 127) / 255);
        }
    }
}

int toPixels(float points, float scale) { return static_cast<int>(std::lround(points * scale)); }

} // namespace

StagePicture::StagePicture(int width, int height, float mapHeightPoints, float scale)
    : width_(width), height_(height), mapHeight_(mapHeightPoints), scale_(scale),
      rgba_(static_cast<std::size_t>(width) * height * 4, 0) {}

StagePicture::~StagePicture() = default;

std::unique_ptr<StagePicture> StagePicture::draw(const Request& request, std::string& error) {
    ProcessStateKeeper kept;
    const std::string assets = request.assetsDir.empty() ? hostsetup::defaultAssetsDir() : request.assetsDir;
    if (kept.saveDir().empty()) {
        error = "cannot make a temporary save directory";
        return nullptr;
    }
    if (!hostsetup::prepare(assets, kept.saveDir(), "", "", error)) return nullptr;
    engine::AudioEngine::getInstance().setHeadless(true);
    LogLines log;
    gameview::launch(kFrameWidth, kFrameHeight);
    const std::string map = request.stage + ".tmx";
    engine::FileUtils& files = engine::FileUtils::getInstance();
    if (request.stage.empty() || !engine::FileUtils::isSafeRelativeName(map) ||
        files.fullPathForFilename(map).empty()) {
        error =
            "unknown stage \"" + request.stage + "\": the content pack at " + assets + " has no map " + map;
        return nullptr;
    }
    gameview::setEasyMode(request.easy);
    const std::size_t firstLine = log.count();
    gameview::startStage(request.stage);
    GameSceneLayer* stage = runningStage();
    if (!stage || !stage->hero) {
        error = "stage " + request.stage + ": the game refuses its map";
        const std::string reasons = log.since(firstLine);
        if (!reasons.empty()) error += " (" + reasons + ")";
        return nullptr;
    }
    engine::Director& director = engine::Director::getInstance();
    director.step(); // the runner's frame 1
    stage = runningStage();
    if (!stage || !stage->hero) {
        error = "stage " + request.stage + ": the stage left its screen in its first frame";
        return nullptr;
    }

    const float scale = director.getContentScaleFactor();
    const engine::Size win = director.getWinSize();
    const engine::Size mapSize = stage->tileMap->getContentSize();
    const long long width = std::llround(mapSize.width * scale),
                    height = std::llround(mapSize.height * scale);
    if (width <= 0 || height <= 0 || width * height > kMaxPixels) {
        error = "stage " + request.stage + ": a picture of " + std::to_string(width) + " x " +
                std::to_string(height) + " pixels is not drawn (at most " + std::to_string(kMaxPixels) +
                " pixels)";
        return nullptr;
    }
    const int screenWidth = toPixels(win.width, scale), screenHeight = toPixels(win.height, scale);
    std::unique_ptr<engine::SdlRenderer> renderer =
        engine::SdlRenderer::createHeadless(screenWidth, screenHeight);
    if (!renderer) {
        error = "stage " + request.stage + ": no software renderer (" + log.since(firstLine) + ")";
        return nullptr;
    }
    std::unique_ptr<StagePicture> picture(
        new StagePicture(static_cast<int>(width), static_cast<int>(height), mapSize.height, scale));

    // The screens start where the stage screen starts (its first screen shows the map from the left
    // margin up, the band above the map's lowest rows) and reach out from there to every edge.
    StageScreens screens(*stage);
    engine::Scene* scene = director.getRunningScene();
    const float firstY = -GameSceneLayer::kMapY - win.height * std::ceil(-GameSceneLayer::kMapY / win.height);
    const float firstX =
        GameSceneLayer::kMapMargin - win.width * std::ceil(GameSceneLayer::kMapMargin / win.width);
    for (float y0 = firstY; y0 < mapSize.height; y0 += win.height) {
        for (float x0 = firstX; x0 < mapSize.width; x0 += win.width) {
            screens.moveTo(x0, y0);
            renderer->beginFrame(screens.clearColor());
            scene->visit(*renderer, engine::AffineTransform::identity(), 255, engine::Color3B{});
            renderer->endFrame();
            engine::SurfacePtr pixels = renderer->readPixels();
            if (!pixels) {
                error = "stage " + request.stage + ": the screens cannot be read back";
                return nullptr;
            }
            putScreen(picture->rgba_, picture->width_, picture->height_, *pixels, toPixels(x0, scale),
                      toPixels(mapSize.height - y0 - win.height, scale), screenWidth, screenHeight, false);
        }
    }
    picture->label_ = engine::LabelBMFont::create("", kLegendFont); // a missing font is logged
    return picture;
}

engine::Vec2 StagePicture::toPixel(float x, float y) const { return {x * scale_, (mapHeight_ - y) * scale_}; }

void StagePicture::blendPixel(int px, int py, engine::Color4B color) {
    uint8_t* p = rgba_.data() + (static_cast<std::size_t>(py) * width_ + px) * 4;
    const int keep = 255 - color.a;
    const uint8_t in[4] = {color.r, color.g, color.b, 255};
    for (int c = 0; c < 4; ++c)
        p[c] = static_cast<uint8_t>((in[c] * color.a + p[c] * keep + 127) / 255);
}

void StagePicture::fillSegments(std::initializer_list<std::pair<engine::Vec2, engine::Vec2>> segments,
                                float radius, engine::Color4B color) {
    if (segments.size() == 0 || color.a == 0 || !std::isfinite(radius)) return;
    float left = INFINITY, right = -INFINITY, top = INFINITY, bottom = -INFINITY;
    for (const auto& [a, b] : segments) {
        if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y)) return;
        left = std::min({left, a.x, b.x});
        right = std::max({right, a.x, b.x});
        top = std::min({top, a.y, b.y});
        bottom = std::max({bottom, a.y, b.y});
    }
    // Only the pixels near the segments are visited, and only those of the picture.
    const auto pixel = [](float v, int size) { return static_cast<int>(std::clamp(v, 0.0f, size - 1.0f)); };
    const int x0 = pixel(std::floor(left - radius), width_), x1 = pixel(std::ceil(right + radius), width_);
    const int y0 = pixel(std::floor(top - radius), height_), y1 = pixel(std::ceil(bottom + radius), height_);
    const float reach = radius * radius;
    for (int py = y0; py <= y1; ++py) {
        for (int px = x0; px <= x1; ++px) {
            // The pixel's centre against the nearest point of each segment.
            const float cx = px + 0.5f, cy = py + 0.5f;
            bool inside = false;
            for (const auto& [a, b] : segments) {
                const float dx = b.x - a.x, dy = b.y - a.y, length = dx * dx + dy * dy;
                const float t =
                    length > 0 ? std::clamp(((cx - a.x) * dx + (cy - a.y) * dy) / length, 0.0f, 1.0f) : 0;
                const float ex = a.x + t * dx - cx, ey = a.y + t * dy - cy;
                if (ex * ex + ey * ey <= reach) {
                    inside = true;
                    break;
                }
            }
            if (inside) blendPixel(px, py, color);
        }
    }
}

void StagePicture::drawLine(float x0, float y0, float x1, float y1, engine::Color4B color,
                            float widthPixels) {
    fillSegments({{toPixel(x0, y0), toPixel(x1, y1)}}, std::max(widthPixels, 1.0f) * 0.5f, color);
}

void StagePicture::drawDisc(float x, float y, float radiusPixels, engine::Color4B color) {
    const engine::Vec2 p = toPixel(x, y);
    fillSegments({{p, p}}, std::max(radiusPixels, 0.5f), color);
}

void StagePicture::drawCross(float x, float y, float sizePixels, engine::Color4B color) {
    const engine::Vec2 p = toPixel(x, y);
    const float arm = sizePixels * 0.5f;
    const float stroke = std::max(sizePixels * kCrossStrokeShare, kMinStroke);
    fillSegments(
        {{{p.x - arm, p.y - arm}, {p.x + arm, p.y + arm}}, {{p.x - arm, p.y + arm}, {p.x + arm, p.y - arm}}},
        stroke * 0.5f, color);
}

engine::Size StagePicture::textSize(const std::string& text) const {
    if (!label_) return {};
    label_->setString(text);
    const engine::Size points = label_->getContentSize();
    return {points.width * scale_, points.height * scale_};
}

void StagePicture::drawText(int px, int py, const std::string& text, engine::Color4B color) {
    if (!label_ || text.empty() || color.a == 0) return;
    label_->setString(text);
    label_->setAnchorPoint({0, 1});
    label_->setColor({color.r, color.g, color.b});
    label_->setOpacity(color.a);
    const engine::Size size = label_->getContentSize();
    const engine::Size win = engine::Director::getInstance().getWinSize();
    const int screenWidth = toPixels(win.width, scale_), screenHeight = toPixels(win.height, scale_);
    std::unique_ptr<engine::SdlRenderer> renderer =
        engine::SdlRenderer::createHeadless(screenWidth, screenHeight);
    if (!renderer) return; // logged by the renderer
    // A text larger than a screen is drawn a screen at a time, as the stage is.
    for (float oy = 0; oy < size.height; oy += win.height) {
        for (float ox = 0; ox < size.width; ox += win.width) {
            label_->setPosition(-ox, win.height + oy);
            renderer->beginFrame({0, 0, 0, 0});
            label_->visit(*renderer, engine::AffineTransform::identity(), 255, engine::Color3B{});
            renderer->endFrame();
            engine::SurfacePtr pixels = renderer->readPixels();
            if (!pixels) return;
            putScreen(rgba_, width_, height_, *pixels, px + toPixels(ox, scale_), py + toPixels(oy, scale_),
                      toPixels(std::min(win.width, size.width - ox), scale_),
                      toPixels(std::min(win.height, size.height - oy), scale_), true);
        }
    }
}

bool StagePicture::savePng(const std::string& file, std::string& error) const {
    std::error_code ec;
    const std::filesystem::path parent = std::filesystem::path(file).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    // The surface only reads the pixels.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(rgba_.data()), width_, height_, 32, width_ * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        error = file + ": " + SDL_GetError();
        return false;
    }
    const bool ok = IMG_SavePNG(surface, file.c_str()) == 0;
    if (!ok) error = file + ": " + IMG_GetError();
    SDL_FreeSurface(surface);
    return ok;
}
