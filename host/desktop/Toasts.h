#pragma once

#include "engine/Node.h"

#include <cstdint>
#include <string>

// A short message at the top of the window that goes by itself (where a share went, a page that a
// phone would open, the quit question). One at a time: a new one replaces the last.
class Toasts {
public:
    static constexpr uint64_t kShowMillis = 3000;

    // Its node goes on the host's overlay.
    explicit Toasts(engine::Node* overlay);
    void show(const std::string& text, uint64_t nowMillis, uint64_t showMillis = kShowMillis);
    void hide();
    // Removes the message once its time is over.
    void tick(uint64_t nowMillis);
    // The message on screen, empty when none.
    const std::string& text() const { return text_; }

private:
    engine::RefPtr<engine::Node> root_;
    std::string text_;
    uint64_t shownAt_ = 0;
    uint64_t showMillis_ = kShowMillis;
};
