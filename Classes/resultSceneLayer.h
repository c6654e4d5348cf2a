#pragma once

#include "SpriteBtn.h"

#include "engine/LabelBMFont.h"
#include "engine/Layer.h"
#include "engine/Scene.h"

#include <string>

// The miss screen between two tries of a stage: the stage and the lives, and after two seconds
// the retry, give-up and share buttons. The first choice that leaves the screen wins.
class resultSceneLayer : public engine::Layer {
public:
    static constexpr float kButtonsAfterSeconds = 2.0f;
    static constexpr float kRetryDelaySeconds = 0.7f;
    static constexpr float kRetryFadeSeconds = 1.0f;
    static constexpr float kGiveUpDelaySeconds = 0.5f;
    static constexpr float kGiveUpFadeSeconds = 2.0f;

    static engine::Scene* scene();
    ENGINE_CREATE_FUNC(resultSceneLayer)
    bool init() override;

    // "STAGE " with the first and the third character of the stage name ("2-5" reads STAGE 2-5);
    // a shorter name gives only the characters it has.
    static std::string stageLabelText(const std::string& stageName);
    // The lives with at least two digits.
    static std::string lifeLabelText(int life);
    // What the share button sends with the screenshot.
    static std::string shareText(const std::string& stageName);

    void visibleBtn(float dt);
    void loop(float dt);
    void retry(SpriteBtn* button);
    void goTitle(SpriteBtn* button);
    void tweet(SpriteBtn* button);
    void delayTransition(float dt);
    void delayTransitionStesel(float dt);
    void keyBackClicked() override;

    int leaving = 0;
    engine::RefPtr<engine::LabelBMFont> stageLabel;
    engine::RefPtr<engine::LabelBMFont> lifeLabel;
    engine::RefPtr<SpriteBtn> retryButton;
    engine::RefPtr<SpriteBtn> giveUpButton;
    engine::RefPtr<SpriteBtn> shareButton;

private:
    void refreshLabels();
    void leaveWith(SpriteBtn* button, engine::SEL_SCHEDULE change, float delay);
};
