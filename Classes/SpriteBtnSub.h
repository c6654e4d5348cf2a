#pragma once

#include "SpriteBtn.h"

#include <string>

// The advertisement window's button. Unlike SpriteBtn it takes every touch inside its picture even
// while hidden, so that a button that is not shown yet still keeps the touch from what lies
// beneath; it reacts only while it is shown itself. The tint goes on before the listeners run.
class SpriteBtnSub : public SpriteBtn {
public:
    // The picture comes from the file (or full path) `file`; an empty `pressed` means no pressed
    // picture. Null (logged) when the picture cannot be loaded.
    static SpriteBtnSub* createWithBtnFilesNoSpriteFrame(const std::string& file, const std::string& pressed,
                                                         int priority);

    bool onTouchBegan(engine::Touch* touch) override;
    void onPress() override;
    void onRelease() override;

protected:
    SpriteBtnSub() = default;

private:
    // A press colour whose red part is full counts as no tint.
    bool tints() const { return pressColor_.r != kNoTint.r; }
};
