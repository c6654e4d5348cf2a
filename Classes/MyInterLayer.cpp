#include "MyInterLayer.h"

#include "AdSettingContainer.h"
#include "GameManager.h"
#include "NativeUtility.h"
#include "NativeUtilitySub.h"
#include "ServerAddress.h"
#include "SpriteBtnSub.h"

#include "engine/Actions.h"
#include "engine/Animation.h"
#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/HttpClient.h"
#include "engine/ImageHeader.h"
#include "engine/Log.h"
#include "engine/PropertyList.h"
#include "engine/Settings.h"
#include "engine/Texture2D.h"
#include "engine/Value.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace {

// The progress and failure lines of the advertisement, as the game has always logged them.
constexpr const char* kLogGotSetting = "getAdsetting-------";
constexpr const char* kLogSettingFailed = "error miss get setting";
constexpr const char* kLogNoCandidate = "nothing ad to ZandelRaze";
constexpr const char* kLogGotImage = "getAdImage------";
constexpr const char* kLogImageFailed = "error miss get image";
constexpr const char* kLogPictureNotStored = "miss create png";
constexpr const char* kLogTooLate = "destrooooy";

// Nothing from the ad server may grow without bound: each answer's body has a limit (a setting, so
// that a maker can raise it without a new build), and a picture larger than the screen could show
// is refused before it is decoded.
constexpr const char* kKeySettingMaxBytes = "AD_SETTING_MAX_BYTES";
constexpr const char* kKeyPictureMaxBytes = "AD_PICTURE_MAX_BYTES";
constexpr int kDefaultSettingMaxBytes = 64 * 1024;
constexpr int kDefaultPictureMaxBytes = 2 * 1024 * 1024;
constexpr int kMaxPicturePixels = 2048; // on either side: twice the 2x design area's width and more

constexpr const char* kSettingTag = "adsetting";
constexpr const char* kImageTag = "adimage";

// The loading animation: twelve pictures, 0.1 s each, round and round.
constexpr const char* kLoadingFrameFormat = "loading%d.png";
constexpr int kLoadingFrames = 12;
constexpr float kLoadingFrameDelay = 0.1f;

constexpr const char* kWindowFile = "myInterWindow.png";
constexpr const char* kCloseFile = "my_inter_close.png";

constexpr engine::Color4B kDimColor{0, 0, 0, 90};
constexpr engine::Color4B kShownBackColor{255, 255, 255, 80};
constexpr uint8_t kPressGrey = 166;
// Gap in points between the buttons and the window's edges.
constexpr float kButtonMargin = 8;
constexpr float kPopDuration = 0.3f;
constexpr float kWindowStartScale = 0.8f;
constexpr float kWindowScaleWide = 0.85f;
constexpr float kWindowScaleTall = 0.95f;
constexpr float kCloseStartScale = 0.7f;
// Pictures drawn for two pixels a point, on a screen of one pixel a point.
constexpr float kLowResolutionScale = 0.5f;

int libraryRandom() { return std::rand(); }

std::string writablePath(const char* name) {
    return engine::FileUtils::getInstance().getWritablePath() + name;
}

// The body as received, byte for byte, in place of any earlier file.
// A body limit from the settings; a value that is not positive reads as the default.
std::size_t bodyLimit(const char* key, int defaultBytes) {
    const int bytes = engine::Settings::getInstance().getIntegerForKey(key, defaultBytes);
    return static_cast<std::size_t>(bytes > 0 ? bytes : defaultBytes);
}

bool writeWholeFile(const std::string& path, const std::vector<char>& data) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out) out.write(data.data(), static_cast<std::streamsize>(data.size()));
    if (out) out.close();
    if (!out) {
        engine::log("MyInterLayer: cannot write %s: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    return true;
}

} // namespace

MyInterLayer::RandomDraw MyInterLayer::randomDraw = &libraryRandom;

bool MyInterLayer::init() {
    if (!Layer::init()) return false;
    engine::HttpClient& http = engine::HttpClient::getInstance();
    http.setTimeoutForConnect(kConnectTimeout);
    http.setTimeoutForRead(kReadTimeout);
    showLock = kInitialShowLock;

    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);

    dimLayer = engine::LayerColor::create(kDimColor);
    addChild(dimLayer);
    startLoadingAnimation();
    requestAdSetting();

    schedule(ENGINE_SCHEDULE(MyInterLayer::makeMyInterAd));
    scheduleOnce(ENGINE_SCHEDULE(MyInterLayer::unlockTimeLock), kUnlockDelay);
    scheduleOnce(ENGINE_SCHEDULE(MyInterLayer::destroyChecker), kDestroyDelay);
    return true;
}

void MyInterLayer::startLoadingAnimation() {
    char name[32];
    std::snprintf(name, sizeof name, kLoadingFrameFormat, 1);
    loadingSprite = engine::Sprite::create(name);
    // The spinner only decorates the wait: without its pictures the layer goes on without it.
    if (!loadingSprite) return;
    const engine::Size win = engine::Director::getInstance().getWinSize();
    loadingSprite->setPosition(win.width / 2, win.height / 2);
    addChild(loadingSprite);
    engine::Animation* animation = engine::Animation::create();
    for (int i = 1; i <= kLoadingFrames; ++i) {
        std::snprintf(name, sizeof name, kLoadingFrameFormat, i);
        animation->addSpriteFrameWithFileName(name);
    }
    animation->setDelayPerUnit(kLoadingFrameDelay);
    loadingSprite->runAction(engine::RepeatForever::create(engine::Animate::create(animation)));
}

void MyInterLayer::requestAdSetting() {
    char path[128];
    std::snprintf(path, sizeof path, kSettingPathFormat, kOsName);
    const std::string server = ServerAddress::adServer();
    // Without a server the request is refused by the client, and the layer leaves at the next frame.
    if (server.empty()) engine::log("MyInterLayer: no house-ad server is set");
    engine::HttpRequest* request = engine::HttpRequest::create();
    request->setUrl(server + path);
    request->setTag(kSettingTag);
    request->setMaxBodyBytes(bodyLimit(kKeySettingMaxBytes, kDefaultSettingMaxBytes));
    request->setResponseCallback(this, ENGINE_HTTP_CALLBACK(MyInterLayer::gotAdSetting));
    engine::HttpClient::getInstance().send(request);
}

void MyInterLayer::requestPicture(const std::string& url) {
    engine::HttpRequest* request = engine::HttpRequest::create();
    request->setUrl(url);
    request->setTag(kImageTag);
    request->setMaxBodyBytes(bodyLimit(kKeyPictureMaxBytes, kDefaultPictureMaxBytes));
    request->setResponseCallback(this, ENGINE_HTTP_CALLBACK(MyInterLayer::gotAdImage));
    engine::HttpClient::getInstance().send(request);
}

void MyInterLayer::gotAdSetting(engine::HttpClient* client, engine::HttpResponse* response) {
    (void)client;
    engine::log("%s", kLogGotSetting);
    if (!response->isSucceed()) {
        engine::log("%s", kLogSettingFailed);
        dismiss();
        return;
    }
    engine::RefPtr<engine::Array> candidates = engine::Array::create();
    if (writeWholeFile(writablePath(kSettingFile), response->getResponseData())) {
        std::srand(static_cast<unsigned>(GameManager::currentTimeSeconds()));
        if (!readCandidates(candidates)) {
            // The host did not say which apps are installed: nothing is offered on a guess.
            dismiss();
            return;
        }
    } else {
        // The maker's own picture is still fetched, for a layer that is no longer shown.
        dismiss();
    }

    if (candidates->count() == 0) {
        engine::log("%s", kLogNoCandidate);
        const std::string site = ServerAddress::site();
        const bool japanese = engine::Application::getCurrentLanguage() == engine::LanguageType::Japanese;
        candidates->addObject(AdSettingContainer::create(
            kFallbackPercent, site + (japanese ? kFallbackImagePathJapanese : kFallbackImagePath),
            site + kFallbackLinkPath));
    }

    std::vector<int> percents;
    for (std::size_t i = 0; i < candidates->count(); ++i)
        percents.push_back(candidates->at<AdSettingContainer>(i)->percent);
    std::string imageUrl;
    const int chosen = chooseEntry(percents, randomDraw());
    if (chosen >= 0) {
        const AdSettingContainer* entry =
            candidates->at<AdSettingContainer>(static_cast<std::size_t>(chosen));
        adLinkUrl = entry->linkUrl->getString();
        imageUrl = entry->imageUrl->getString();
    }
    // An empty or non-web address is refused by the client and ends in the picture's failure path.
    requestPicture(imageUrl);
}

bool MyInterLayer::readCandidates(engine::Array* candidates) {
    // A list that is not a property-list array is logged by the reader and offers nothing.
    engine::RefPtr<engine::Array> list = engine::PropertyList::readArray(writablePath(kSettingFile));
    if (!list) return true;
    for (std::size_t i = 0; i < list->count(); ++i) {
        const auto* item = list->at<engine::Dictionary>(i);
        if (!item) continue;
        bool answered = true;
        const bool installed = NativeUtilitySub::checkInstalled(item->stringForKey("id"), &answered);
        if (!answered) return false;
        if (installed) continue;
        const engine::String* percent = item->valueForKey("percent");
        candidates->addObject(AdSettingContainer::create(percent ? percent->intValue() : 0,
                                                         item->stringForKey("image_url"),
                                                         item->stringForKey("jump_url")));
    }
    return true;
}

int MyInterLayer::chooseEntry(const std::vector<int>& percents, int r) {
    // In 64 bits: the weights come from the server and their sum must not overflow.
    int64_t total = 0;
    for (int p : percents)
        total += p;
    int64_t f = total == 0 ? r : r % total;
    for (std::size_t i = 0; i < percents.size(); ++i) {
        f -= percents[i];
        if (f < 0) return static_cast<int>(i);
    }
    return -1;
}

void MyInterLayer::gotAdImage(engine::HttpClient* client, engine::HttpResponse* response) {
    (void)client;
    engine::log("%s", kLogGotImage);
    if (!response->isSucceed()) {
        engine::log("%s", kLogImageFailed);
        dismiss();
        return;
    }
    const std::vector<char>& data = response->getResponseData();
    int width = 0, height = 0;
    if (!engine::readDeclaredImageSize(data.data(), data.size(), width, height) || width <= 0 ||
        height <= 0 || width > kMaxPicturePixels || height > kMaxPicturePixels) {
        engine::log("MyInterLayer: the picture (%d x %d pixels declared) is not shown", width, height);
        engine::log("%s", kLogImageFailed);
        dismiss();
        return;
    }
    if (!writeWholeFile(writablePath(kPictureFile), data)) {
        engine::log("%s", kLogPictureNotStored);
        dismiss();
        return;
    }
    --showLock;
}

void MyInterLayer::unlockTimeLock(float dt) {
    (void)dt;
    --showLock;
}

void MyInterLayer::destroyChecker(float dt) {
    (void)dt;
    if (showLock == 0) return;
    engine::log("%s", kLogTooLate);
    dismiss();
}

void MyInterLayer::makeMyInterAd(float dt) {
    (void)dt;
    if (showLock != 0) return;

    const std::string picture = writablePath(kPictureFile);
    // The file is new on every run: a picture cached from an earlier one must not be shown.
    engine::TextureCache::getInstance().removeTextureForKey(picture);
    engine::RefPtr<engine::Sprite> window = engine::Sprite::create(kWindowFile);
    engine::RefPtr<SpriteBtnSub> adButton =
        SpriteBtnSub::createWithBtnFilesNoSpriteFrame(picture, "", kButtonTouchPriority);
    engine::RefPtr<SpriteBtnSub> closeButton =
        SpriteBtnSub::createWithBtnFilesNoSpriteFrame(kCloseFile, "", kButtonTouchPriority);
    if (!window || !adButton || !closeButton) {
        // The pictures were logged by the loader; an advertisement that cannot be drawn is dropped.
        dismiss();
        return;
    }

    const engine::Director& director = engine::Director::getInstance();
    const engine::Size win = director.getWinSize();
    if (loadingSprite) loadingSprite->setVisible(false);
    if (dimLayer) {
        dimLayer->removeFromParent();
        dimLayer = nullptr;
    }
    addChild(engine::LayerColor::create(kShownBackColor));

    window_ = window;
    window_->setPosition(win.width / 2, win.height / 2);
    addChild(window_);
    const engine::Size box = window_->getContentSize();

    adButton_ = adButton;
    adButton_->addListnerRelease(this, BTN_HANDLER(MyInterLayer::pushWindow));
    adButton_->setPressColor(kPressGrey, kPressGrey, kPressGrey);
    const float adHeight = adButton_->getContentSize().height;
    if (director.getContentScaleFactor() == 1.0f) {
        adButton_->setScale(kLowResolutionScale);
        adButton_->setPosition(box.width / 2, adHeight * kLowResolutionScale / 2 + kButtonMargin);
    } else {
        adButton_->setPosition(box.width / 2, adHeight / 2 + kButtonMargin);
    }
    window_->addChild(adButton_);

    window_->setVisible(false);
    const float windowScale = win.height < win.width ? kWindowScaleWide : kWindowScaleTall;
    window_->runAction(engine::Sequence::create(
        engine::ScaleTo::create(0, kWindowStartScale), engine::Show::create(),
        engine::EaseBackOut::create(engine::ScaleTo::create(kPopDuration, windowScale))));

    closeButton_ = closeButton;
    closeButton_->addListnerRelease(this, BTN_HANDLER(MyInterLayer::pushCloseButton));
    closeButton_->setPressColor(kPressGrey, kPressGrey, kPressGrey);
    closeButton_->setPosition(box.width - closeButton_->getContentSize().width / 2 - kButtonMargin,
                              box.height);
    window_->addChild(closeButton_);
    closeButton_->setVisible(false);
    closeButton_->runAction(engine::Sequence::create(
        engine::DelayTime::create(kCloseButtonDelay), engine::ScaleTo::create(0, kCloseStartScale),
        engine::Show::create(), engine::EaseBackOut::create(engine::ScaleTo::create(kPopDuration, 1))));

    // Once shown: no second window, and the 7 s limit no longer applies. The window's own actions
    // go on.
    pauseSchedulerAndActions();
}

void MyInterLayer::pushWindow(SpriteBtn* button) {
    (void)button;
    NativeUtility::jumpURL(adLinkUrl);
}

void MyInterLayer::pushCloseButton(SpriteBtn* button) {
    (void)button;
    dismiss();
}

bool MyInterLayer::onTouchBegan(engine::Touch* touch) {
    (void)touch;
    return true;
}

void MyInterLayer::onExit() {
    Layer::onExit(); // also stops the layer's touches
    engine::HttpClient& http = engine::HttpClient::getInstance();
    http.setTimeoutForConnect(engine::HttpClient::kDefaultTimeoutForConnect);
    http.setTimeoutForRead(engine::HttpClient::kDefaultTimeoutForRead);
}

void MyInterLayer::dismiss() { removeFromParent(true); }
