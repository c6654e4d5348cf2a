/*
 * Shows a question with three choices on the overlay and sends the answer on to the game. Opening,
 * moving the choice and answering all end in one redraw, which builds the box anew from the open
 * flag and the chosen index. The same redraw stores where each choice landed, and clicks are
 * tested against that. Keys, cancel and clicks all meet in one answer method.
 */
#include "desktop/ReviewDialog.h"

#include "HostCallbacks.h"
#include "desktop/OverlayPanel.h"

#include "engine/Director.h"
#include "engine/LabelBMFont.h"

#include <algorithm>

namespace {

struct Choice {
    const char* label;
    int answer;
};
// In order from left to right. choice_ and choiceRects_ use the same index, so a fourth choice
// needs a larger choiceRects_ too.
constexpr Choice kChoices[] = {
    {"Rate it", ReviewDialog::kRate}, {"Later", ReviewDialog::kLater}, {"No, thanks", ReviewDialog::kNever}};
constexpr float kChoiceGap = 10;   // points between two choices
constexpr float kChoiceBelow = 20; // points from the bottom of the question's box to the choices' middle
constexpr engine::Color4B kChoiceColour{70, 70, 100, 255};

} // namespace

ReviewDialog::ReviewDialog(engine::Node* overlay) : root_(engine::Node::create()) {
    overlay->addChild(root_);
}

void ReviewDialog::open() {
    open_ = true;
    choice_ = 0;
    draw();
}

void ReviewDialog::draw() {
    // Comes before the open test, so that drawing a closed dialog is what takes it off the screen.
    root_->removeAllChildren();
    if (!open_) return;
    const engine::Size win = engine::Director::getInstance().getWinSize();
    const engine::Vec2 centre{win.width * 0.5f, win.height * 0.5f};
    // The empty lines make the box tall enough to hold the choices under the text.
    engine::LayerColor* question = overlaypanel::boxAt(
        {"Enjoying Zandel Quest?", "Would you rate it in the store?", "", "", ""}, centre);
    root_->addChild(question);
    // The choices, side by side in the box's lower part.
    std::vector<engine::LayerColor*> boxes;
    // The width of the whole row: choices 80, 60 and 100 wide with two gaps of 10 give 260, so the
    // row starts 130 left of the centre.
    float total = 0;
    for (std::size_t i = 0; i < std::size(kChoices); ++i) {
        const bool chosen = static_cast<int>(i) == choice_;
        const engine::Color3B h = overlaypanel::kHighlightColour;
        engine::LayerColor* b = chosen ? overlaypanel::box({kChoices[i].label}, {h.r, h.g, h.b, 255},
                                                           overlaypanel::kTextOnHighlight)
                                       : overlaypanel::box({kChoices[i].label}, kChoiceColour);
        boxes.push_back(b);
        total += b->getContentSize().width + (i ? kChoiceGap : 0);
    }
    float x = centre.x - total * 0.5f;
    const float y = question->getPositionY() + kChoiceBelow - boxes.front()->getContentSize().height * 0.5f;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const engine::Size s = boxes[i]->getContentSize();
        boxes[i]->setPosition(x, y);
        choiceRects_[i] = engine::Rect(x, y, s.width, s.height);
        root_->addChild(boxes[i]);
        x += s.width + kChoiceGap;
    }
}

void ReviewDialog::choose(int step) {
    if (!open_) return;
    // Stops at the ends instead of going round: a step left from the first choice stays there.
    choice_ = std::clamp(choice_ + step, 0, static_cast<int>(std::size(kChoices)) - 1);
    draw();
}

void ReviewDialog::confirm() {
    if (open_) answer(kChoices[choice_].answer);
}

void ReviewDialog::cancel() {
    if (open_) answer(kLater);
}

void ReviewDialog::click(engine::Vec2 at) {
    if (!open_) return;
    for (std::size_t i = 0; i < std::size(kChoices); ++i) {
        const engine::Rect& r = choiceRects_[i];
        if (at.x >= r.origin.x && at.x <= r.origin.x + r.size.width && at.y >= r.origin.y &&
            at.y <= r.origin.y + r.size.height)
            return answer(kChoices[i].answer);
    }
}

// The dialog is closed before the callbacks run, so one that opens it again keeps its new box.
void ReviewDialog::answer(int value) {
    open_ = false;
    draw();
    zq_review_answer(value);
    if (onAnswer_) onAnswer_(value);
}
