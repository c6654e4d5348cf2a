#pragma once

#include "engine/Node.h"

// Where a phone shows an advertisement after a death: a plain placeholder strip at the bottom of
// the window, shown and hidden by the game's advertisement commands.
class AdBanner {
public:
    explicit AdBanner(engine::Node* overlay);
    void show();
    void hide();
    bool isShown() const { return shown_; }

private:
    engine::RefPtr<engine::Node> root_;
    bool shown_ = false;
};
