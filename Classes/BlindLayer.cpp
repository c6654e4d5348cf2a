/*
 * Covers the screen with black squares that are built once in init and afterwards only shown or
 * hidden. Painting, wiping and the query all turn a point into a square through cellAt. Touches
 * lead to wipeAround, which moves the finger's mark and clears squares, until the scene starts to
 * leave and the grid is dropped.
 */
#include "BlindLayer.h"

#include "engine/Director.h"
#include "engine/Log.h"

namespace {

constexpr const char* kPointerPicture = "pointer.png";
constexpr engine::Color4B kBlack{0, 0, 0, 255};

} // namespace

bool BlindLayer::init() {
    if (!Layer::init()) return false;
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(false);
    setTouchEnabled(true);

    const engine::Size win = engine::Director::getInstance().getWinSize();
    // The extra column covers a width that is no multiple of the cell: 490 / 25 + 1 is 20.6, so 20
    // columns reach 500.
    columns = static_cast<int>(win.width / kCellSize + 1);
    cells = engine::Array::create();
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < columns; ++column) {
            engine::LayerColor* cell = engine::LayerColor::create(kBlack, kCellSize, kCellSize);
            cell->setPosition(column * kCellSize, row * kCellSize);
            cell->setVisible(false);
            addChild(cell);
            cells->addObject(cell);
        }
    }

    pointer = engine::Sprite::createWithSpriteFrameName(kPointerPicture);
    if (!pointer) {
        // Wiping works all the same; only the finger's mark is not shown.
        engine::log("BlindLayer: picture %s missing, the pointer is not shown", kPointerPicture);
        // An empty sprite stands in, because the touch handlers use pointer without a null check.
        pointer = engine::Sprite::create();
    }
    pointer->setVisible(false);
    addChild(pointer);
    return true;
}

engine::Node* BlindLayer::cellAt(const engine::Vec2& p) const {
    if (!cells) return nullptr; // the stage is being left
    const int column = static_cast<int>(p.x / kCellSize);
    const int row = static_cast<int>(p.y / kCellSize);
    // The order must match the loops in init. With 20 columns the point (60, 30) is column 2, row
    // 1, index 22.
    const int index = row * columns + column;
    if (index < 0 || index >= columns * kRows) return nullptr;
    return cells->at<engine::Node>(static_cast<std::size_t>(index));
}

void BlindLayer::addBlind(const engine::Vec2& p) {
    if (engine::Node* cell = cellAt(p)) cell->setVisible(true);
}

void BlindLayer::removeBlind(const engine::Vec2& p) {
    if (engine::Node* cell = cellAt(p)) cell->setVisible(false);
}

bool BlindLayer::isBlind(int column, int row) const {
    if (column < 0 || column >= columns || row < 0 || row >= kRows) return false;
    // Asks for the middle of the square, so the division in cellAt lands on it: column 2 gives
    // 62.5, which truncates back to 2.
    const engine::Node* cell = cellAt({(column + 0.5f) * kCellSize, (row + 0.5f) * kCellSize});
    return cell && cell->isVisible();
}

void BlindLayer::wipeAround(const engine::Vec2& p) {
    pointer->setPosition(p);
    pointer->setVisible(true);
    const engine::Size win = engine::Director::getInstance().getWinSize();
    // A finger at (50, 50) has its corners at 37.5 and 62.5, so it clears columns 1 and 2 in rows
    // 1 and 2.
    const float half = kWipeSize / 2;
    const engine::Vec2 corners[] = {{p.x - half, p.y - half},
                                    {p.x - half, p.y + half},
                                    {p.x + half, p.y - half},
                                    {p.x + half, p.y + half}};
    // Corners off the screen are dropped first, since truncation towards zero would take x = -10
    // for column 0.
    for (const engine::Vec2& corner : corners)
        if (corner.x >= 0 && corner.x < win.width && corner.y >= 0 && corner.y < win.height)
            removeBlind(corner);
}

bool BlindLayer::onTouchBegan(engine::Touch* touch) {
    wipeAround(touch->getLocation());
    return true; // claimed, so that the rubbing finger's moves come here too
}

void BlindLayer::onTouchMoved(engine::Touch* touch) { wipeAround(touch->getLocation()); }

void BlindLayer::onTouchEnded(engine::Touch*) { pointer->setVisible(false); }

// A finger taken away by the system is lifted as well.
void BlindLayer::onTouchCancelled(engine::Touch*) { pointer->setVisible(false); }

void BlindLayer::onExitTransitionDidStart() {
    setTouchEnabled(false);
    // From here cellAt returns null, so late calls to addBlind change nothing and isBlind answers
    // false.
    cells = nullptr;
    Layer::onExitTransitionDidStart();
}
