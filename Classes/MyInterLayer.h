#pragma once

#include "SpriteBtnSub.h"

#include "engine/Layer.h"
#include "engine/Sprite.h"
#include "engine/Value.h"

#include <string>
#include <vector>

namespace engine {
class HttpClient;
class HttpResponse;
} // namespace engine

// The house advertisement over the title: fetches the list that the house-ad server publishes,
// leaves out the apps the player already has, picks one entry by weight, downloads its picture and
// shows it in a window with a close button. Any failure, or a picture that is not ready in time,
// removes the layer. While it is on screen it takes every touch.
class MyInterLayer : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(MyInterLayer)
    bool init() override;
    void onExit() override;
    // Everything under the layer waits until it is closed.
    bool onTouchBegan(engine::Touch* touch) override;

    // HTTP completions (main thread).
    void gotAdSetting(engine::HttpClient* client, engine::HttpResponse* response);
    void gotAdImage(engine::HttpClient* client, engine::HttpResponse* response);
    // Every frame: builds the window once showLock is 0.
    void makeMyInterAd(float dt);
    void unlockTimeLock(float dt);
    void destroyChecker(float dt);
    // Release listeners of the advertisement and of the close button.
    void pushWindow(SpriteBtn* button);
    void pushCloseButton(SpriteBtn* button);

    // The weighted choice: with total the sum of the weights, f = r mod total (r itself when the
    // total is 0); each weight in turn is taken from f and the first one that makes f negative is
    // chosen. The index, or -1 when none is.
    static int chooseEntry(const std::vector<int>& percents, int r);

    // The source of the value r of the choice (never negative): the C library's generator, seeded
    // with the time when a list arrives. Tests replace it.
    using RandomDraw = int (*)();
    static RandomDraw randomDraw;

    // --- fixed parts of the exchange with the house-ad server and the maker's web site
    static constexpr const char* kSettingPathFormat = "/appsetting/myinter/%s_death.plist";
    static constexpr const char* kOsName = "android";
    static constexpr const char* kFallbackImagePathJapanese = "/appsetting/myinter/zandellabo.png";
    static constexpr const char* kFallbackImagePath = "/appsetting/myinter/zandellabo_e.png";
    static constexpr const char* kFallbackLinkPath = "/android.html";
    static constexpr int kFallbackPercent = 100;
    // Files in the writable directory, overwritten by every run; nothing from the list names a file.
    static constexpr const char* kSettingFile = "adsetting.plist";
    static constexpr const char* kPictureFile = "myinter.png";

    // --- timing: the window shows 1 s after the title at the earliest; an advertisement that is not
    // ready after 7 s is dropped; the close button comes 1.5 s after the window.
    static constexpr float kUnlockDelay = 1.0f;
    static constexpr float kDestroyDelay = 7.0f;
    static constexpr float kCloseButtonDelay = 1.5f;
    static constexpr int kInitialShowLock = 2;
    // Seconds; short, because the player is waiting, and put back when the layer leaves.
    static constexpr int kConnectTimeout = 5;
    static constexpr int kReadTimeout = 10;

    // Served before every other receiver of the title; the window's buttons come first of all.
    static constexpr int kTouchPriority = -10000;
    static constexpr int kButtonTouchPriority = -20000;

    // The spinning picture shown while waiting.
    engine::RefPtr<engine::Sprite> loadingSprite;
    // What a tap on the advertisement opens; empty until an entry is chosen.
    std::string adLinkUrl;
    // The dark overlay shown while waiting; gone once the window shows.
    engine::RefPtr<engine::LayerColor> dimLayer;
    // Counts down to 0 (the 1 s lock and the stored picture) before the window may appear.
    int showLock = kInitialShowLock;

    // The window and its two buttons once shown (null before).
    engine::Sprite* getWindow() const { return window_; }
    SpriteBtnSub* getAdButton() const { return adButton_; }
    SpriteBtnSub* getCloseButton() const { return closeButton_; }

private:
    MyInterLayer() = default;
    void startLoadingAnimation();
    void requestAdSetting();
    // Reads the stored list into the entries whose app is not installed. False when the host did
    // not answer an install check.
    bool readCandidates(engine::Array* candidates);
    void requestPicture(const std::string& url);
    void dismiss();

    engine::RefPtr<engine::Sprite> window_;
    engine::RefPtr<SpriteBtnSub> adButton_;
    engine::RefPtr<SpriteBtnSub> closeButton_;
};
