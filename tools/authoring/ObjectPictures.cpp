#include "ObjectPictures.h"

#include "PngFile.h"

#include "EnemyData/Enemy.h"
#include "EnemyData/GetEnemy.h"
#include "GameView.h"
#include "HostSetup.h"

#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/SpriteFrame.h"

#include <algorithm>
#include <filesystem>
#include <map>

namespace {

// A stage of the pack that every object can be built in, and where they are built.
constexpr const char* kHostStage = "1-1";
const engine::Vec2 kWhere{300, 200};
// The frame the game starts in, as the headless runner's.
constexpr int kFrameWidth = 1136;
constexpr int kFrameHeight = 640;
// The marked box of an object that shows no picture: one cell of the map.
constexpr int kCellPixels = 50;
constexpr pixelart::Rgba kMarkFill{40, 40, 40, 160};
constexpr pixelart::Rgba kMarkEdge{255, 220, 0, 255};
constexpr int kNameMargin = 3;
// How much of a hidden object's picture shows (of 255).
constexpr int kHiddenAlpha = 110;

// Atlas pages are read once.
const pixelart::Image& page(const std::string& path) {
    static std::map<std::string, pixelart::Image> pages;
    auto it = pages.find(path);
    if (it != pages.end()) return it->second;
    pixelart::Image image;
    std::string error;
    if (!pixelart::loadPng(path, image, error)) engine::log("%s", error.c_str());
    return pages.emplace(path, std::move(image)).first->second;
}

// A frame stored turned 90 degrees clockwise, turned back.
pixelart::Image unrotated(const pixelart::Image& stored) {
    pixelart::Image upright(stored.height(), stored.width());
    for (int y = 0; y < stored.height(); ++y)
        for (int x = 0; x < stored.width(); ++x)
            upright.set(y, stored.width() - 1 - x, stored.at(x, y));
    return upright;
}

// The untrimmed picture of a frame.
pixelart::Image cut(const engine::SpriteFrame& frame) {
    const engine::Rect& r = frame.getRectInPixels();
    const int w = static_cast<int>(r.size.width), h = static_cast<int>(r.size.height);
    pixelart::Image trimmed = page(frame.getTexture()->getPath())
                                  .cropped(static_cast<int>(r.origin.x), static_cast<int>(r.origin.y),
                                           frame.isRotated() ? h : w, frame.isRotated() ? w : h);
    if (frame.isRotated()) trimmed = unrotated(trimmed);
    const engine::Size& full = frame.getOriginalSizeInPixels();
    const engine::Vec2& offset = frame.getOffsetInPixels(); // y up
    pixelart::Image out(static_cast<int>(full.width), static_cast<int>(full.height));
    out.copy(trimmed, static_cast<int>((full.width - static_cast<float>(w)) / 2 + offset.x),
             static_cast<int>((full.height - static_cast<float>(h)) / 2 - offset.y));
    return out;
}

// A one-pixel frame in the mark's colour around the picture's edge.
void frame(pixelart::Image& image) {
    for (int x = 0; x < image.width(); ++x)
        image.set(x, 0, kMarkEdge), image.set(x, image.height() - 1, kMarkEdge);
    for (int y = 0; y < image.height(); ++y)
        image.set(0, y, kMarkEdge), image.set(image.width() - 1, y, kMarkEdge);
}

// What an object that starts hidden shows: its picture faded, framed.
pixelart::Image hidden(const pixelart::Image& picture) {
    pixelart::Image out(picture.width(), picture.height());
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            pixelart::Rgba c = picture.at(x, y);
            c.a = static_cast<uint8_t>(c.a * kHiddenAlpha / 255);
            out.set(x, y, c);
        }
    frame(out);
    return out;
}

} // namespace

pixelart::Image ObjectPictures::namedBox(const std::string& kind) const {
    const pixelart::Image name = font_.render(kind, 1, kMarkEdge);
    pixelart::Image box(std::max(kCellPixels, name.width() + 2 * kNameMargin), kCellPixels, kMarkFill);
    box.blit(name, (box.width() - name.width()) / 2, (box.height() - name.height()) / 2);
    frame(box);
    return box;
}

bool ObjectPictures::start(const std::string& packDir, const std::string& fontFile, std::string& error) {
    pixelart::Sheet glyphs;
    if (!pixelart::readSheetFile(fontFile, glyphs, error) || !font_.load(glyphs, error)) return false;
    saveDir_ = hostsetup::makeTempDir();
    if (saveDir_.empty() || !hostsetup::prepare(packDir, saveDir_, "", "", error)) {
        if (error.empty()) error = "cannot make a save directory";
        return false;
    }
    engine::setLogSink([](const std::string&) {}); // the game's own log lines are not the tool's
    engine::AudioEngine::getInstance().setHeadless(true);
    gameview::launch(kFrameWidth, kFrameHeight);
    gameview::startStage(kHostStage);
    engine::Director::getInstance().step();
    engine::setLogSink({});
    if (gameview::sceneName() != "GameSceneLayer") {
        error = std::string("the pack's stage ") + kHostStage + " does not start";
        return false;
    }
    return true;
}

ObjectPictures::~ObjectPictures() {
    engine::Director::getInstance().reset();
    std::error_code ec;
    if (!saveDir_.empty()) std::filesystem::remove_all(saveDir_, ec);
}

pixelart::Image ObjectPictures::pictureOf(const std::string& kind, const std::string& param1) {
    engine::RefPtr<Enemy> object(GetEnemy::getEnemyData(kind, kWhere, param1));
    const engine::SpriteFrame* frame = object ? object->getDisplayFrame() : nullptr;
    if (!frame || !frame->getTexture()) return namedBox(kind);
    const engine::Color3B tint = object->getColor();
    pixelart::Image picture = cut(*frame);
    if (object->isFlipX()) picture = picture.flippedX();
    picture = picture.tinted({tint.r, tint.g, tint.b, 255});
    return object->isVisible() && object->getOpacity() > 0 ? picture : hidden(picture);
}
