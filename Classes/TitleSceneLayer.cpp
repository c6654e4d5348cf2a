/*
 * Builds the title screen and runs its scrolling demo. init() loads the map chosen by nowStage,
 * and buildBackgrounds() takes the pictures and the backdrop colour from that map's properties. On
 * each tick gameloop() moves the map and derives the offsets of the three background layers from
 * the map's position, so they keep no scroll state of their own. The start button sets leaving,
 * which freezes the demo and makes the start and maker's handlers ignore further touches, and
 * stores nextScene for delayTransition() to read a moment later.
 */
#include "TitleSceneLayer.h"

#include "GameManager.h"
#include "GameSceneLayer.h"
#include "MyInterLayer.h"
#include "NativeUtility.h"
#include "SceneFactory.h"
#include "ServerAddress.h"
#include "SpriteBtn.h"

#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/MessageBox.h"
#include "engine/Sprite.h"
#include "engine/Transition.h"

#include <cmath>
#include <cstdio>

namespace {

// A map property with this text leaves its background layer without a picture.
constexpr const char* kNoPicture = "NONE";
constexpr const char* kFont = "score_mini.fnt";
constexpr const char* kTitlePicture = "title.png";
constexpr const char* kStartPicture = "gamestart.png";
constexpr const char* kMakerPicture = "zandellabo.png";
constexpr const char* kPrivacyPicture = "priBtn.png";
constexpr const char* kStartSound = "startbtn.wav";
constexpr const char* kPrivacyPath = "/privacy";

// The demo scrolls one point a frame.
constexpr float kScrollPerFrame = 1;

constexpr engine::Color3B kPressedTint{0, 0, 255};
constexpr engine::Color3B kPrivacyPressColor{166, 166, 166};

// Area strips along the near background, as in the stages.
constexpr int kGraveyardArea = 3;
constexpr float kGraveyardStripHeight = 50;
constexpr int kCastleArea = 5;
constexpr engine::Color4B kCastleStripColor{203, 203, 188, 255};
constexpr float kCastleBottomStripHeight = 62.5f;
constexpr float kCastleTopStripHeight = 35.5f;

// A missing map and a missing property both give an empty string, so buildBackgrounds() needs no
// null checks of its own for the pictures and the colour.
std::string mapProperty(engine::TMXTiledMap* map, const char* name) {
    engine::String* value = map ? map->propertyNamed(name) : nullptr;
    return value ? value->getString() : std::string();
}

// Two copies of the picture side by side (overlapping by one point so no seam shows), making the
// layer one picture wide plus the copy: shifting it by less than a picture width scrolls endlessly.
// False when there is no picture.
bool fillWithTwoCopies(engine::Node* layer, const std::string& frameName, float screenHeight) {
    if (frameName == kNoPicture || frameName.empty()) return false; // empty: no map, or no property
    engine::Sprite* first = engine::Sprite::createWithSpriteFrameName(frameName);
    engine::Sprite* second = engine::Sprite::createWithSpriteFrameName(frameName);
    // Nothing has been added or resized yet, so a false return leaves the layer as it was.
    if (!first || !second) return false;
    const engine::Size size = first->getContentSize();
    first->setPosition(size.width * 0.5f, screenHeight * 0.5f);
    // For a picture 480 wide the first copy covers 0 to 480 and the second, centred at 719, covers
    // 479 to 959; the layer is then 959 wide.
    second->setPosition(size.width * 1.5f - 1, screenHeight * 0.5f);
    layer->setContentSize({size.width * 2 - 1, size.height});
    layer->setAnchorPoint({0, 0});
    layer->addChild(first);
    layer->addChild(second);
    return true;
}

// Takes its width from the layer, so call it only after fillWithTwoCopies() has widened that
// layer; otherwise the strip would not reach under the second copy.
void addStrip(engine::Node* layer, const engine::Color4B& color, float height, float y) {
    engine::LayerColor* strip = engine::LayerColor::create(color, layer->getContentSize().width, height);
    strip->setPosition(0, y);
    layer->addChild(strip);
}

void scrollEndlessly(engine::Node* layer, float mapX, double parallax) {
    if (!layer) return;
    // Half the content width is about one picture. fmod keeps the sign of mapX, which is zero or
    // negative here, so the layer only shifts left and never uncovers its left edge. With a width
    // of 959 and a parallax of 0.5, mapX -1000 gives -500, which wraps to -20.5.
    layer->setPositionX(static_cast<float>(std::fmod(mapX * parallax, layer->getContentSize().width * 0.5)));
}

} // namespace

engine::Scene* TitleSceneLayer::scene() { return engine::Scene::createWithLayer(TitleSceneLayer::create()); }

std::string TitleSceneLayer::demoMapName(int area) {
    // Any int fits: at most 11 characters with its sign, 6 for the ending and the terminator make
    // 18 bytes.
    char name[32];
    std::snprintf(name, sizeof name, "%d-1.tmx", area == 0 ? 1 : area);
    return name;
}

engine::Color4B TitleSceneLayer::getBgColor(const std::string& name) {
    return GameSceneLayer::getBgColor(name);
}

bool TitleSceneLayer::init() {
    if (!Layer::init()) return false;
    setKeypadEnabled(true);
    leaving = 0;
    nextScene = 0;

    GameManager* gm = GameManager::sharedManager();
    // Must come before buildBackgrounds(), which reads the map's properties and adds it to the
    // scene. It may be null.
    tileMap = engine::TMXTiledMap::create(demoMapName(gm->nowStage));
    buildBackgrounds();

    engine::Director& director = engine::Director::getInstance();
    const engine::Size visible = director.getVisibleSize();
    deathLabel = engine::LabelBMFont::create(std::to_string(gm->deathCount), kFont);
    if (deathLabel) {
        // Anchored at its upper right corner, so a longer count grows to the left and stays on the
        // screen.
        deathLabel->setAnchorPoint({1, 1});
        deathLabel->setPosition(visible.width - 10, visible.height);
        addChild(deathLabel);
    }
    if (engine::Sprite* title = engine::Sprite::createWithSpriteFrameName(kTitlePicture)) {
        title->setPosition(visible.width * 0.5f, visible.height * 0.65f);
        addChild(title);
    }
    buildButtons();
    schedule(ENGINE_SCHEDULE(TitleSceneLayer::gameloop));

    addChild(MyInterLayer::create());

    // Last, so that it lies above the advertisement.
    privacyButton = SpriteBtn::createWithBtnFilesNoSpriteFrame(kPrivacyPicture, "");
    if (privacyButton) {
        const engine::Size size = privacyButton->getContentSize();
        privacyButton->setPosition(size.width * 0.5f, director.getWinSize().height - size.height * 0.5f);
        privacyButton->addListnerRelease(this, BTN_HANDLER(TitleSceneLayer::pushPriBtn));
        privacyButton->setPressColor(kPrivacyPressColor.r, kPrivacyPressColor.g, kPrivacyPressColor.b);
        addChild(privacyButton);
    }
    return true;
}

void TitleSceneLayer::buildBackgrounds() {
    const float screenHeight = engine::Director::getInstance().getVisibleSize().height;
    const int area = GameManager::sharedManager()->nowStage;

    skyLayer = engine::LayerColor::create(getBgColor(mapProperty(tileMap, "BGFILE2C")));
    addChild(skyLayer, GameSceneLayer::kZBackdrop);
    if (!fillWithTwoCopies(skyLayer, mapProperty(tileMap, "BGFILE2"), screenHeight)) {
        // With the colour alone, the layer is widened as two copies would be, because gameloop()
        // shifts it by up to half its width all the same: 480 becomes 959.
        const engine::Size size = skyLayer->getContentSize();
        skyLayer->setContentSize({size.width * 2 - 1, size.height});
        skyLayer->setAnchorPoint({0, 0});
    }

    nearLayer = engine::Layer::create();
    addChild(nearLayer, GameSceneLayer::kZNearBackground);
    // The strips are added only over a picture, since only then does the layer have its double
    // width.
    if (fillWithTwoCopies(nearLayer, mapProperty(tileMap, "BGFILE1"), screenHeight)) {
        if (area == kGraveyardArea) {
            addStrip(nearLayer, {0, 0, 0, 255}, kGraveyardStripHeight, 0);
        } else if (area == kCastleArea) {
            addStrip(nearLayer, kCastleStripColor, kCastleBottomStripHeight, 0);
            // The strip ends at the top edge: on a screen 320 high it starts at 284.5.
            addStrip(nearLayer, kCastleStripColor, kCastleTopStripHeight,
                     screenHeight - kCastleTopStripHeight);
        }
    }

    middleLayer = engine::Layer::create();
    addChild(middleLayer, GameSceneLayer::kZMiddleBackground);
    fillWithTwoCopies(middleLayer, mapProperty(tileMap, "BGFILE3"), screenHeight);

    if (!tileMap) return; // logged by the loader; the title goes on without its demo
    tileMap->setPosition(0, GameSceneLayer::kMapY);
    addChild(tileMap, GameSceneLayer::kZMap);
    // The stage code reads "collision" for solid cells, not for its looks; here both layers are
    // just hidden, and a map without them is accepted.
    for (const char* hidden : {"collision", "Ecollision"})
        if (engine::TMXLayer* layer = tileMap->layerNamed(hidden)) layer->setVisible(false);
}

void TitleSceneLayer::buildButtons() {
    const engine::Size visible = engine::Director::getInstance().getVisibleSize();
    // Both states use the same picture, so the press shows only through the tint set in the
    // handler.
    startButton = SpriteBtn::createWithBtnFiles(kStartPicture, kStartPicture);
    float startY = visible.height * 0.3f;
    float startHeight = 0;
    if (startButton) {
        startHeight = startButton->getContentSize().height;
        startButton->setPosition(visible.width * 0.5f, startY);
        startButton->addListner(this, BTN_HANDLER(TitleSceneLayer::pushGameStart));
        addChild(startButton);
    }
    makerButton = SpriteBtn::createWithBtnFiles(kMakerPicture, kMakerPicture);
    if (makerButton) {
        // Placed relative to the start button: with a visible height of 320 and a button 30 high,
        // 96 - 54 = 42. If the start picture is missing, startHeight stays 0 and this button takes
        // its place.
        makerButton->setPosition(visible.width * 0.5f, startY - startHeight * 1.8f);
        makerButton->addListner(this, BTN_HANDLER(TitleSceneLayer::zandelad));
        makerButton->addListnerRelease(this, BTN_HANDLER(TitleSceneLayer::zandelad_off));
        addChild(makerButton);
    }
}

void TitleSceneLayer::gameloop(float) {
    if (leaving || !tileMap) return;
    const float windowWidth = engine::Director::getInstance().getWinSize().width;
    const float mapX = tileMap->getPositionX();
    // Stops once the map's right edge meets the window's: a map 3200 wide in a window of 480 rests
    // at x -2720, and the backgrounds rest with it.
    if (tileMap->getContentSize().width - windowWidth > -mapX) tileMap->setPositionX(mapX - kScrollPerFrame);
    // Read again after the move, so that the backgrounds follow this frame's position and not the
    // last one.
    const float mx = tileMap->getPositionX();
    scrollEndlessly(nearLayer, mx, GameSceneLayer::kNearParallax);
    scrollEndlessly(skyLayer, mx, GameSceneLayer::kBackdropParallax);
    scrollEndlessly(middleLayer, mx, GameSceneLayer::kMiddleParallax);
}

void TitleSceneLayer::pushGameStart(SpriteBtn* button) {
    if (leaving) return;
    // From here on the back key can no longer end the game while the next scene is on its way.
    setKeypadEnabled(false);
    leaving = 1;
    button->setColor(kPressedTint);
    engine::AudioEngine::getInstance().playEffect(kStartSound);
    // nowArea holds either the stage select's marker or the name of a stage, such as "5-8".
    const bool atStageSelect =
        GameManager::sharedManager()->nowArea->getString() == GameManager::kStageSelectArea;
    nextScene = atStageSelect ? kNextStageSelect : kNextMiss;
    // The scene is replaced from a timer, not from within the button's own callback; nextScene
    // must be set by then.
    scheduleOnce(ENGINE_SCHEDULE(TitleSceneLayer::delayTransition), kStartDelaySeconds);
}

void TitleSceneLayer::delayTransition(float) {
    engine::Director& director = engine::Director::getInstance();
    if (nextScene == kNextStageSelect) {
        director.replaceScene(
            engine::TransitionFade::create(kToStageSelectFadeSeconds, SceneFactory::stageSelect()));
    } else {
        // A stage was left unfinished: its miss screen offers the retry.
        director.replaceScene(engine::TransitionFade::create(kToMissFadeSeconds, SceneFactory::miss()));
    }
}

void TitleSceneLayer::zandelad(SpriteBtn* button) {
    if (leaving) return;
    button->setColor(kPressedTint);
}

void TitleSceneLayer::zandelad_off(SpriteBtn* button) {
    // If start was pressed while this button was held down, the release does nothing and the tint
    // stays.
    if (leaving) return;
    // White is the neutral tint: it brings back the picture's own colours after zandelad().
    button->setColor({255, 255, 255});
    engine::messageBox("", NativeUtility::kGoStoreCommand);
}

void TitleSceneLayer::pushPriBtn(SpriteBtn*) { NativeUtility::jumpURL(ServerAddress::site() + kPrivacyPath); }

// Reached only until pushGameStart() turns the keypad off.
void TitleSceneLayer::keyBackClicked() { GameManager::sharedManager()->exitGame(); }
