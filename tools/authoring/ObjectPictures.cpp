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

pixelart::Image markedBox() {
    pixelart::Image box(kCellPixels, kCellPixels, kMarkFill);
    for (int i = 0; i < kCellPixels; ++i) {
        box.set(i, 0, kMarkEdge), box.set(i, kCellPixels - 1, kMarkEdge);
        box.set(0, i, kMarkEdge), box.set(kCellPixels - 1, i, kMarkEdge);
        box.set(i, i, kMarkEdge), box.set(kCellPixels - 1 - i, i, kMarkEdge);
    }
    return box;
}

} // namespace

bool ObjectPictures::start(const std::string& packDir, std::string& error) {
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
    if (!frame || !frame->getTexture() || !object->isVisible()) return markedBox();
    const engine::Color3B tint = object->getColor();
    pixelart::Image picture = cut(*frame);
    if (object->isFlipX()) picture = picture.flippedX();
    return picture.tinted({tint.r, tint.g, tint.b, 255});
}
