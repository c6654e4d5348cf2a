/*
 * Builds the miss screen and carries out the player's choice on it. init saves the game data and
 * lays out a full-size black backing with the logo in its left half, and a right-hand panel with
 * the hero, the labels and the hidden buttons. One timer shows the buttons and a per-frame one
 * copies the lives and stage name from GameManager into the labels. Retry and give-up set
 * `leaving`, which shuts out further choices, and then change the scene after a short delay.
 * Sharing leaves the screen as it is.
 */
#include "resultSceneLayer.h"

#include "AdSwitchLayer.h"
#include "GameManager.h"
#include "NativeUtility.h"
#include "SceneFactory.h"
#include "ServerAddress.h"
#include "SpriteBtn.h"

#include "engine/Actions.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/Sprite.h"
#include "engine/Transition.h"

namespace {

constexpr const char* kFont = "score_mini.fnt";
constexpr const char* kLogoPicture = "titlelogo_res.png";
constexpr const char* kHeroPicture = "zd.png";
constexpr const char* kRetryPicture = "ex_retryBtn.png";
constexpr const char* kGiveUpPicture = "ex_giveBtn.png";
constexpr const char* kSharePicture = "ex_shareBtn.png";
constexpr const char* kClickSound = "click.wav";
constexpr const char* kShareHeader = "【Zandelquest】";
constexpr const char* kShareSecondLine = "\n[iPhone/Android] ";
constexpr const char* kLinkPagePath = "/link/zqlink.html";

constexpr engine::Color4B kBlack{0, 0, 0, 255};
constexpr engine::Color3B kLogoTint{120, 120, 120};
constexpr engine::Color3B kWhite{255, 255, 255};
constexpr engine::Color3B kPressedTint{0, 0, 255};
constexpr float kHeroScale = 0.8f;
// The lives are set to this number, not raised by it.
constexpr int kRetryLife = 99;
// The lives label hops once when a retry tops the lives up.
constexpr float kHopSeconds = 0.3f;
constexpr float kHopHeight = 4;

// Gives null when the button cannot be made, so callers check before hooking up a listener. The
// position counts from the panel's corner, not the window's.
SpriteBtn* addHiddenButton(engine::Node* panel, const char* picture, float x, float y) {
    SpriteBtn* button = SpriteBtn::createWithBtnFiles(picture, picture);
    if (!button) return nullptr;
    button->setPosition(x, y);
    // Hidden buttons take no touch: the choice is offered only after a moment.
    button->setVisible(false);
    panel->addChild(button);
    return button;
}

} // namespace

engine::Scene* resultSceneLayer::scene() {
    return engine::Scene::createWithLayer(resultSceneLayer::create());
}

// Characters are picked by position and the dash is always written: "7" gives "STAGE 7-" and an
// empty name "STAGE -".
std::string resultSceneLayer::stageLabelText(const std::string& stageName) {
    std::string text = "STAGE ";
    if (stageName.size() > 0) text += stageName[0];
    text += '-';
    if (stageName.size() > 2) text += stageName[2];
    return text;
}

// 7 gives "07", 12 stays "12" and 100 keeps its three digits.
std::string resultSceneLayer::lifeLabelText(int life) {
    return (life < 10 ? "0" : "") + std::to_string(life);
}

// The stage name goes in whole here, not cut to two characters as on the label.
std::string resultSceneLayer::shareText(const std::string& stageName) {
    return kShareHeader + stageName + kShareSecondLine + ServerAddress::site() + kLinkPagePath + "\n";
}

bool resultSceneLayer::init() {
    if (!Layer::init()) return false;
    setKeypadEnabled(true);
    leaving = 0;
    GameManager::sharedManager()->saveGameData();

    const engine::Size win = engine::Director::getInstance().getWinSize();
    engine::LayerColor* back = engine::LayerColor::create(kBlack);
    addChild(back);
    if (engine::Sprite* logo = engine::Sprite::createWithSpriteFrameName(kLogoPicture)) {
        logo->setPosition(win.width * 0.25f, win.height * 0.5f);
        logo->setColor(kLogoTint);
        back->addChild(logo);
    }

    // The right half: everything below counts its x from the middle of the window.
    engine::LayerColor* panel = engine::LayerColor::create(kBlack, win.width * 0.5f, win.height);
    panel->setPosition(win.width * 0.5f, 0);
    addChild(panel);
    const float pw = panel->getContentSize().width;

    // Hero and lives label sit around the panel's centre, offset by the picture's unscaled width.
    // At 20 points wide the hero goes 14 left of the centre and the label 24 right of the hero, so
    // 10 right of the centre. Without the picture the width stays 0 and the label takes the
    // centre.
    engine::Vec2 heroPos{pw * 0.5f, win.height * 0.65f};
    float heroWidth = 0;
    if (engine::Sprite* hero = engine::Sprite::createWithSpriteFrameName(kHeroPicture)) {
        heroWidth = hero->getContentSize().width;
        heroPos.x -= heroWidth * 0.7f;
        hero->setPosition(heroPos);
        hero->setScale(kHeroScale);
        panel->addChild(hero);
    }
    lifeLabel = engine::LabelBMFont::create("00", kFont);
    if (lifeLabel) {
        lifeLabel->setPosition(heroPos.x + heroWidth * 1.2f, heroPos.y - 2);
        panel->addChild(lifeLabel);
    }
    stageLabel = engine::LabelBMFont::create("", kFont);
    if (stageLabel) {
        stageLabel->setPosition(pw * 0.5f, win.height * 0.77f);
        panel->addChild(stageLabel);
    }
    // Replaces the placeholder texts at once, before the per-frame timer first runs.
    refreshLabels();

    const float buttonY = win.height * 0.35f;
    retryButton = addHiddenButton(panel, kRetryPicture, pw * 0.8f, buttonY);
    giveUpButton = addHiddenButton(panel, kGiveUpPicture, pw * 0.5f, buttonY);
    shareButton = addHiddenButton(panel, kSharePicture, pw * 0.2f, buttonY);
    if (retryButton) retryButton->addListner(this, BTN_HANDLER(resultSceneLayer::retry));
    if (giveUpButton) giveUpButton->addListner(this, BTN_HANDLER(resultSceneLayer::goTitle));
    if (shareButton) shareButton->addListnerRelease(this, BTN_HANDLER(resultSceneLayer::tweet));

    // Hides the host's banner when this screen starts to leave.
    addChild(AdSwitchLayer::create());

    scheduleOnce(ENGINE_SCHEDULE(resultSceneLayer::visibleBtn), kButtonsAfterSeconds);
    schedule(ENGINE_SCHEDULE(resultSceneLayer::loop));
    return true;
}

// Either label may be null if it could not be made. nowArea is read unchecked, so it must be set
// before this screen is created.
void resultSceneLayer::refreshLabels() {
    GameManager* gm = GameManager::sharedManager();
    if (lifeLabel) lifeLabel->setString(lifeLabelText(gm->life));
    if (stageLabel) {
        stageLabel->setString(stageLabelText(gm->nowArea->getString()));
        stageLabel->setColor(kWhite);
    }
}

void resultSceneLayer::visibleBtn(float) {
    for (SpriteBtn* button : {retryButton.get(), giveUpButton.get(), shareButton.get()})
        if (button) button->setVisible(true);
}

// Once `leaving` is set the labels are no longer refreshed, which is why retry writes the new
// lives itself.
void resultSceneLayer::loop(float) {
    if (leaving) return;
    refreshLabels();
}

// The shared end of retry and give-up. It does not check `leaving`: the caller tests and sets it
// first, or a second press would schedule another scene change. The back key is turned off so that
// it cannot quit the game during the delay.
void resultSceneLayer::leaveWith(SpriteBtn* button, engine::SEL_SCHEDULE change, float delay) {
    button->setColor(kPressedTint);
    engine::AudioEngine::getInstance().playEffect(kClickSound);
    setKeypadEnabled(false);
    scheduleOnce(change, delay);
}

void resultSceneLayer::retry(SpriteBtn* button) {
    if (leaving) return;
    GameManager* gm = GameManager::sharedManager();
    gm->life = kRetryLife;
    leaving = 1;
    // init saved the old number of lives, so the topped-up one needs a save of its own.
    gm->saveGameData();
    if (lifeLabel) {
        lifeLabel->setString(lifeLabelText(gm->life));
        // With no displacement the hop ends where it began.
        lifeLabel->runAction(engine::JumpBy::create(kHopSeconds, {0, 0}, kHopHeight, 1));
    }
    leaveWith(button, ENGINE_SCHEDULE(resultSceneLayer::delayTransition), kRetryDelaySeconds);
}

// Changes no game data, so unlike retry it has nothing to save.
void resultSceneLayer::goTitle(SpriteBtn* button) {
    if (leaving) return;
    leaving = 1;
    leaveWith(button, ENGINE_SCHEDULE(resultSceneLayer::delayTransitionStesel), kGiveUpDelaySeconds);
}

// Leaves `leaving` alone, so the player can share again and still retry or give up afterwards.
void resultSceneLayer::tweet(SpriteBtn*) {
    if (leaving) return;
    NativeUtility::tweetWithScreenShot(shareText(GameManager::sharedManager()->nowArea->getString()));
}

void resultSceneLayer::delayTransition(float) {
    // nowArea is unchanged: the same stage starts again.
    engine::Director::getInstance().replaceScene(
        engine::TransitionFade::create(kRetryFadeSeconds, SceneFactory::stage()));
}

// With the 0.5 s delay before it and the 2 s fade, giving up takes about 2.5 s, against 1.7 s for
// a retry.
void resultSceneLayer::delayTransitionStesel(float) {
    engine::Director::getInstance().replaceScene(
        engine::TransitionFade::create(kGiveUpFadeSeconds, SceneFactory::afterStage()));
}

// Does not look at `leaving`; it relies on leaveWith having switched the keypad off.
void resultSceneLayer::keyBackClicked() { GameManager::sharedManager()->exitGame(); }
