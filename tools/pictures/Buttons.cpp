/*
 * Draws the menu buttons, the touch pad keys, the round pause and close icons and the easy-mode
 * switch. Menu buttons come from a table, while the other pictures have a function each that takes
 * the state to show, such as pressed or the frame number. Everything is laid out in design points
 * on a panel or a disc, and composeButtons doubles each result before adding it to the Workshop.
 * It gives up at the first picture that is refused.
 */
#include "Compose.h"
#include "DrawKit.h"

#include <string>

namespace pictures {

namespace {

using namespace kit;

const PanelStyle kGreen{rgb(0x3c9c3c), rgb(0x88d040), rgb(0x1e5e30)};
const PanelStyle kBlue{rgb(0x3c78d8), rgb(0x78c8f0), rgb(0x1c3c8c)};
const PanelStyle kRed{rgb(0xd8343c), rgb(0xf088b0), rgb(0x8c1c2c)};
const PanelStyle kGold{rgb(0xf0a020), rgb(0xf8d030), rgb(0xa06010)};
const PanelStyle kGrey{rgb(0x7c7c8c), rgb(0xb8b8c8), rgb(0x3a2e48)};

// Menu buttons: a panel with one or two lines of text ('|' breaks the line).
struct TextButton {
    const char* name;
    int w, h;
    const char* text;
    // Scale of the font: the text is rendered with this value as its cell size, in design points,
    // before the picture is doubled.
    int cell;
    PanelStyle style;
};

const TextButton kTextButtons[] = {
    {"gamestart.png", 160, 40, "START", 3, kGold},   {"zandellabo.png", 150, 30, "MORE GAMES", 2, kBlue},
    {"priBtn.png", 70, 25, "PRIVACY", 1, kGrey},     {"totitle.png", 70, 35, "TITLE", 2, kGrey},
    {"ex_retryBtn.png", 76, 44, "RETRY", 2, kGreen}, {"ex_giveBtn.png", 76, 44, "GIVE|UP", 2, kRed},
    {"ex_shareBtn.png", 76, 44, "SHARE", 2, kBlue},
};

Image textButton(const TextButton& b, const pixelart::PixelFont& font) {
    Image img = panel(b.w, b.h, b.style);
    std::string text = b.text;
    const auto bar = text.find('|');
    // Height of one text line with a row of space. Two lines move half of this up and down from
    // the middle, so they end up one full line apart. Only the first '|' splits the text.
    const int lineH = (font.height() + 1) * b.cell;
    if (bar == std::string::npos) {
        centreText(img, font, text, b.cell, rgb(0xffffff), kInk, b.w / 2, b.h / 2 - 1);
    } else {
        centreText(img, font, text.substr(0, bar), b.cell, rgb(0xffffff), kInk, b.w / 2,
                   b.h / 2 - 1 - lineH / 2);
        centreText(img, font, text.substr(bar + 1), b.cell, rgb(0xffffff), kInk, b.w / 2,
                   b.h / 2 - 1 + lineH / 2);
    }
    return img;
}

// The pad keys are see-through so the stage shows behind them; pressed keys light up and sink.
constexpr uint8_t kPadAlpha = 150;
const PanelStyle kPadUp{Rgba{40, 32, 56, kPadAlpha}, Rgba{110, 100, 130, kPadAlpha},
                        Rgba{20, 16, 30, kPadAlpha}, Rgba{250, 250, 250, 200}, 8};
const PanelStyle kPadDown{Rgba{90, 80, 120, 200}, Rgba{160, 150, 190, 200}, Rgba{50, 40, 70, 200},
                          Rgba{255, 230, 90, 230}, 8};

Image arrowKey(int w, int h, bool left, bool pressed) {
    Image img(w, h);
    const int sink = pressed ? 2 : 0;
    // The panel is smaller than the key so that it has room to sink. On a 75 x 70 key it is 62
    // high and starts at y = 4, so it ends at 66, or at 68 when pressed.
    img.blit(panel(w - 6, h - 8, pressed ? kPadDown : kPadUp), 3, 4 + sink);
    const double cx = w / 2.0, cy = h / 2.0 + sink, s = 16;
    // Mirrors the arrow about the centre. For a left key with cx = 37.5 the tip is at 21.5 and the
    // back at 47.1. The rim is a larger copy that must be painted first.
    const double dir = left ? -1 : 1;
    std::vector<std::pair<double, double>> arrow = {
        {cx + dir * s, cy}, {cx - dir * s * 0.6, cy - s}, {cx - dir * s * 0.6, cy + s}};
    std::vector<std::pair<double, double>> rim = {{cx + dir * (s + 3), cy},
                                                  {cx - dir * (s * 0.6 + 2), cy - s - 3},
                                                  {cx - dir * (s * 0.6 + 2), cy + s + 3}};
    fillPolygon(img, rim, kInk);
    fillPolygon(img, arrow, pressed ? rgb(0xf8d030) : rgb(0xffffff));
    return img;
}

Image jumpKey(int w, int h, bool pressed, const pixelart::PixelFont& font) {
    Image img(w, h);
    const int sink = pressed ? 2 : 0;
    // The disc takes the shorter side less 6. For 85 x 70 that is 64, placed at y = 3, so even the
    // pressed key ends at 69 and isn't cut off.
    const int d = std::min(w, h) - 6;
    img.fillEllipse((w - d) / 2, (h - d) / 2 + sink, d, d,
                    pressed ? Rgba{255, 230, 90, 230} : Rgba{250, 250, 250, 200});
    img.fillEllipse((w - d) / 2 + 2, (h - d) / 2 + 2 + sink, d - 4, d - 4,
                    pressed ? Rgba{230, 70, 70, 220} : Rgba{200, 40, 50, kPadAlpha});
    centreText(img, font, "A", 5, pressed ? rgb(0xf8d030) : rgb(0xffffff), kInk, w / 2, h / 2 + sink - 4);
    centreText(img, font, "JUMP", 1, rgb(0xffffff), kInk, w / 2, h / 2 + sink + 17);
    return img;
}

Image roundIcon(int size, Rgba fill, Rgba rim) {
    Image img(size, size);
    // Three nested discs leave one point of ink and two points of rim around the fill, so size has
    // to be above 6.
    img.fillEllipse(0, 0, size, size, kInk);
    img.fillEllipse(1, 1, size - 2, size - 2, rim);
    img.fillEllipse(3, 3, size - 6, size - 6, fill);
    return img;
}

Image pauseKey() {
    Image img = roundIcon(40, Rgba{40, 32, 56, 190}, Rgba{250, 250, 250, 210});
    // Each white bar lies on an ink bar that is one point larger on every side. The pair is
    // centred on x = 20.
    img.fillRect(12, 10, 6, 20, kInk), img.fillRect(22, 10, 6, 20, kInk);
    img.fillRect(13, 11, 4, 18, rgb(0xffffff)), img.fillRect(23, 11, 4, 18, rgb(0xffffff));
    return img;
}

Image closeKey() {
    Image img = roundIcon(40, rgb(0xd8343c), rgb(0xffffff));
    // Five parallel strokes, each one point further right, make the thin diagonals thick. The
    // second line mirrors the first to form the cross.
    for (int t = -2; t <= 2; ++t) {
        img.line(11 + t, 11, 28 + t, 28, rgb(0xffffff));
        img.line(28 + t, 11, 11 + t, 28, rgb(0xffffff));
    }
    return img;
}

// The easy-mode switch, frame 1 (off) to frame 4 (on): the knob slides right and the track
// turns green.
Image easySwitch(int frame, const pixelart::PixelFont& font) {
    constexpr int w = 60, h = 26;
    // Frames 1 and 2 look off, 3 and 4 on. The word sits on the side away from the knob.
    const bool on = frame >= 3;
    Image img = panel(w, h, on ? kGreen : kGrey);
    centreText(img, font, on ? "ON" : "OFF", 1, rgb(0xffffff), kInk, on ? 18 : 42, h / 2 - 1);
    // Multiplying before dividing spreads the rounding: the knob stands at 2, 13, 24 and 36. At 36
    // its 22 points end at 58, leaving the same gap of 2 as on the left.
    const int knobX = 2 + (frame - 1) * (w - 26) / 3;
    img.blit(panel(22, h - 4, PanelStyle{rgb(0xf4f4f4), rgb(0xffffff), rgb(0xb8b8c8), kInk, 3}), knobX, 2);
    return img;
}

} // namespace

bool composeButtons(Workshop& w) {
    for (const TextButton& b : kTextButtons)
        if (!w.add(b.name, doubled(textButton(b, w.font)))) return false;

    // The pad: L and R side by side in the bottom-left corner (75 wide each, so the thumb
    // slides from one to the other across x = 75), A in the bottom-right corner.
    constexpr int kArrowW = 75, kArrowH = 70, kJumpW = 85, kJumpH = 70;
    // The chain stops at the first add() that fails, so later keys are then neither drawn nor
    // added.
    const bool ok = w.add("tet_btn_l.png", doubled(arrowKey(kArrowW, kArrowH, true, false))) &&
                    w.add("tet_btn_l_on.png", doubled(arrowKey(kArrowW, kArrowH, true, true))) &&
                    w.add("tet_btn_r.png", doubled(arrowKey(kArrowW, kArrowH, false, false))) &&
                    w.add("tet_btn_r_on.png", doubled(arrowKey(kArrowW, kArrowH, false, true))) &&
                    w.add("tet_btn_a.png", doubled(jumpKey(kJumpW, kJumpH, false, w.font))) &&
                    w.add("tet_btn_a_on.png", doubled(jumpKey(kJumpW, kJumpH, true, w.font))) &&
                    w.add("pause.png", doubled(pauseKey())) &&
                    w.add("my_inter_close.png", doubled(closeKey()));
    if (!ok) return false;

    Image caption(70, 22);
    centreText(caption, w.font, "EASY", 2, rgb(0xf8d030), kInk, 35, 10);
    if (!w.add("kantan.png", doubled(caption))) return false;
    for (int frame = 1; frame <= 4; ++frame)
        if (!w.add("easyBtn" + std::to_string(frame) + ".png", doubled(easySwitch(frame, w.font))))
            return false;
    return true;
}

} // namespace pictures
