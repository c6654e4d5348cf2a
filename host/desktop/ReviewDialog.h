#pragma once

#include "engine/Node.h"
#include "engine/Types.h"

#include <functional>
#include <string>

// The desktop's review prompt: a small box with three choices, answered with the arrow keys and
// a confirm key, or the mouse. The answer goes through the game's review callback; the game goes
// on meanwhile, its keys held back until the box is answered.
class ReviewDialog {
public:
    // The review answer the phone's host gives for each choice: 1 rated, 0 refused (never asked
    // again), -1 later (asked again on a later start).
    static constexpr int kRate = 1, kNever = 0, kLater = -1;

    explicit ReviewDialog(engine::Node* overlay);
    void open();
    bool isOpen() const { return open_; }
    // Left / right choose; confirm answers; cancel answers "later".
    void choose(int step);
    void confirm();
    void cancel();
    // A click at a design point: answers when it lands on a choice.
    void click(engine::Vec2 at);
    // Called with each answer after it has gone to the game.
    void onAnswer(std::function<void(int answer)> f) { onAnswer_ = std::move(f); }

private:
    void answer(int value);
    void draw();

    engine::RefPtr<engine::Node> root_;
    bool open_ = false;
    int choice_ = 0;
    engine::Rect choiceRects_[3];
    std::function<void(int)> onAnswer_;
};
