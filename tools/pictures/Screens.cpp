/*
 * Draws the title, splash, loading, advertisement, hint and scope pictures by code. composeScreens
 * is the way in: a helper builds each picture at design size, the result is doubled and handed to
 * the Workshop under its file name, and the first refused name ends the run. Sprites are fetched
 * from the Workshop by name. A missing one is only noted there and drawing goes on with an empty
 * image, so the caller has to look at missingParts afterwards.
 */
#include "Compose.h"
#include "DrawKit.h"

#include <cmath>
#include <string>

namespace pictures {

namespace {

using namespace kit;

const Rgba kNight = rgb(0x1c1424);

// The game's name in two lines, yellow fading to orange, with a drop shadow.
Image nameplate(const pixelart::PixelFont& font, int cell) {
    // Both lines are rendered in exactly this yellow because the pass at the end recolours only
    // pixels equal to it, which leaves the outline as it is. Change the colour in all three places
    // together.
    const Image top = font.render("ZANDEL", cell, rgb(0xf8d030), kInk);
    const Image bottom = font.render("QUEST", cell, rgb(0xf8d030), kInk);
    const int lineStep = (pixelart::PixelFont::kAscent + 2) * cell + cell;
    // The extra cell in width and height is room for the shadow, which lies one cell right of and
    // below the text.
    Image plate(std::max(top.width(), bottom.width()) + cell, lineStep + bottom.height() + cell);
    auto place = [&](const Image& line, int y) {
        // The shadow's cell is left out of the centring, so the letters themselves are centred.
        // The shadow must be drawn before its line or it would cover the letters.
        const int x = (plate.width() - cell - line.width()) / 2;
        plate.blit(line.tinted(Rgba{60, 40, 80, 255}), x + cell, y + cell);
        plate.blit(line, x, y);
    };
    place(top, 0);
    place(bottom, lineStep);
    // Orange toward the bottom of each line, for a little depth.
    for (int y = 0; y < plate.height(); ++y)
        for (int x = 0; x < plate.width(); ++x)
            if (plate.at(x, y) == rgb(0xf8d030) && (y % lineStep) > lineStep * 6 / 10)
                plate.set(x, y, rgb(0xf07828));
    return plate;
}

// The hero stands at the left, a tenth of the height above the bottom edge: 14 pixels for a height
// of 140. The name is centred in the width that remains to his right. He is drawn after the plate,
// so he stays in front if the two overlap.
Image title(Workshop& w, int width, int height, int cell, int heroScale) {
    Image img(width, height);
    const Image plate = nameplate(w.font, cell);
    const Image hero = w.partGrid("zd.png").scaled(heroScale);
    const int heroX = width / 14,
              plateX = heroX + hero.width() + (width - heroX - hero.width() - plate.width()) / 2;
    img.blit(plate, plateX, (height - plate.height()) / 2 + cell);
    img.blit(hero, heroX, height - hero.height() - height / 10);
    const Image& spike = w.partGrid("hari.png");
    img.blit(spike, width - spike.width() - width / 30, 0);
    return img;
}

Image splash(Workshop& w, int width, int height) {
    Image img(width, height, kNight);
    // A strip of ground with the cast of the first stage on it.
    img.fillRect(0, height - 40, width, 40, rgb(0x8c5428));
    // The three fills overlap and must keep this order: of the 40 rows, the top 2 end up light
    // green, the next 4 green and the other 34 brown.
    img.fillRect(0, height - 40, width, 6, rgb(0x3c9c3c));
    img.fillRect(0, height - 40, width, 2, rgb(0x88d040));
    const Image plate = nameplate(w.font, 6);
    img.blit(plate, (width - plate.width()) / 2, 70);
    centreText(img, w.font, "A TRAP PLATFORMER", 2, rgb(0xb8b8c8), kInk, width / 2, 200);
    // Six sprites at steps of 34 start from 90 left of the middle, so at width 480 their left
    // edges run from 150 to 320. Each one's bottom edge rests on the top of the ground, whatever
    // its height.
    int x = width / 2 - 90;
    for (const char* name : {"zd.png", "U.png", "ringo0.png", "hari.png", "sura0.png", "suzume0.png"}) {
        const Image& sprite = w.partGrid(name);
        // The name is wrapped in a std::string because == on two char pointers would compare
        // addresses, not text.
        const Image shown = std::string(name) == "U.png" ? sprite.tinted(Rgba{230, 120, 0, 255}) : sprite;
        img.blit(shown, x, height - 40 - shown.height());
        x += 34;
    }
    return img;
}

// Twelve dots round a ring; the bright one steps on with every frame.
Image loadingFrame(int frame) {
    constexpr int kSize = 40, kDots = 12;
    Image img(kSize, kSize);
    for (int i = 0; i < kDots; ++i) {
        // The quarter turn taken off puts dot 0 at the top, and since y grows downward the dots
        // run clockwise: dot 3 has angle 0 and its centre at (34, 20).
        const double a = 6.283185307179586 * i / kDots - 1.5707963267948966;
        // Steps since the bright spot passed this dot. Adding kDots keeps the remainder from going
        // negative: in frame 0, dot 1 gives (0 - 1 + 12) % 12 = 11.
        const int age = (frame - i + kDots) % kDots;
        // The oldest dot, age 11, still has 255 - 198 = 57, so the value fits a byte. More dots or
        // a steeper fade could take it below zero and wrap it round.
        const uint8_t alpha = uint8_t(255 - age * 18);
        const int cx = int(std::lround(kSize / 2.0 + 14 * std::cos(a))),
                  cy = int(std::lround(kSize / 2.0 + 14 * std::sin(a)));
        img.fillEllipse(cx - 3, cy - 3, 6, 6, Rgba{28, 20, 36, alpha});
        img.fillEllipse(cx - 2, cy - 2, 4, 4, Rgba{255, 255, 255, alpha});
    }
    return img;
}

Image adWindow(const pixelart::PixelFont& font) {
    constexpr int w = 300, h = 280;
    Image img = panel(w, h, PanelStyle{rgb(0xf4f4f4), rgb(0xffffff), rgb(0xb8b8c8), kInk, 6});
    img.blit(panel(w - 8, 34, PanelStyle{rgb(0x3c78d8), rgb(0x78c8f0), rgb(0x1c3c8c), kInk, 4}), 4, 4);
    centreText(img, font, "RECOMMENDED", 2, rgb(0xffffff), kInk, w / 2, 20);
    // Starts below the title bar, which ends at row 38, and leaves a margin of 8 at the sides and
    // the bottom: 44 + 228 = 272 of 280.
    img.fillRect(8, 44, w - 16, h - 52, rgb(0xdcdce4));
    return img;
}

// Banner stages show a fake advertisement in the top-right corner. On one of them the weight in
// the picture drops onto the hero (the "mirror" trap), leaving the empty banner C behind.
Image banner(Workshop& w, const char* line1, const char* line2, const Image* icon, bool emptySpot) {
    constexpr int width = 320, height = 50;
    Image img = panel(width, height, PanelStyle{rgb(0xf8d030), rgb(0xfff0a0), rgb(0xc89018), kInk, 4});
    for (int x = 6; x < width - 6; x += 12)
        img.fillRect(x, 4, 6, 2, rgb(0xf07828));
    centreText(img, w.font, line1, 2, rgb(0xd8343c), kInk, 130, 18);
    centreText(img, w.font, line2, 1, rgb(0x1c1424), rgb(0xfff0a0), 130, 36);
    // The picture spot is 48 x 32, from (260, 10). The icon is centred in it, and the dashed frame
    // of the empty banner follows the same box.
    const int spotX = width - 60, spotY = 10;
    if (icon) img.blit(*icon, spotX + (48 - icon->width()) / 2, spotY + (32 - icon->height()) / 2);
    if (emptySpot)
        for (int i = 0; i < 48; i += 4) {
            // Dashes of two pixels with gaps of two. One loop draws all four sides, and the test
            // on 32 stops the upright ones at the height of the spot.
            img.fillRect(spotX + i, spotY, 2, 1, kInk), img.fillRect(spotX + i, spotY + 31, 2, 1, kInk);
            if (i < 32)
                img.fillRect(spotX, spotY + i, 1, 2, kInk), img.fillRect(spotX + 47, spotY + i, 1, 2, kInk);
        }
    return img;
}

Image hintSign(const pixelart::PixelFont& font) {
    constexpr int w = 75, h = 50;
    Image img(w, h);
    // The post goes first because the board covers rows 0 to 35 and hides its top end. The wider
    // dark bar leaves an outline of two pixels on each side of the wood.
    img.fillRect(33, 34, 9, 16, kInk), img.fillRect(35, 34, 5, 16, rgb(0x8c5428));
    img.blit(panel(w, 36, PanelStyle{rgb(0xe0b878), rgb(0xf8e0a8), rgb(0xa87c40), kInk, 2}), 0, 0);
    centreText(img, font, "RUB THE", 1, rgb(0x4c2c14), rgb(0xf8e0a8), w / 2, 11);
    centreText(img, font, "SCREEN!", 1, rgb(0x4c2c14), rgb(0xf8e0a8), w / 2, 23);
    return img;
}

// The scope overlay: black with a round window; the game blacks out everything around it.
Image scope() {
    constexpr int size = 200;
    constexpr double r = 90;
    Image img(size, size, rgb(0x000000));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Distance from the pixel's centre to the middle of the picture; the halves keep the
            // window symmetric on an even size. Below 84 the pixel is clear, from 84 to 90 the
            // black fades in (127 at 87), and beyond that the fill stays.
            const double d = std::hypot(x + 0.5 - size / 2.0, y + 0.5 - size / 2.0);
            if (d < r - 6)
                img.set(x, y, Rgba{});
            else if (d < r)
                img.set(x, y, Rgba{0, 0, 0, uint8_t(255 * (d - (r - 6)) / 6)});
        }
    // Fine cross hairs, so the window reads as a scope.
    for (int i = 20; i < size - 20; ++i) {
        // Leaves a gap at the middle, from 95 to 105, so the two lines never cross and no pixel is
        // darkened twice. They begin and end about 80 from the centre, inside the fully clear
        // part.
        if (std::abs(i - size / 2) < 6) continue;
        img.blend(i, size / 2, Rgba{0, 0, 0, 110});
        img.blend(size / 2, i, Rgba{0, 0, 0, 110});
    }
    return img;
}

} // namespace

bool composeScreens(Workshop& w) {
    if (!w.add("title.png", doubled(title(w, 420, 140, 5, 2)))) return false;
    if (!w.add("titlelogo_res.png", doubled(title(w, 240, 120, 3, 1)))) return false;
    if (!w.add("splash.png", doubled(splash(w, 480, 320)))) return false;
    if (!w.add("splash-4.png", doubled(splash(w, 568, 320)))) return false;
    // File names count from 1 but frames from 0, so loading1.png has its bright dot at the top.
    for (int i = 1; i <= 12; ++i)
        if (!w.add("loading" + std::to_string(i) + ".png", doubled(loadingFrame(i - 1)))) return false;
    if (!w.add("myInterWindow.png", doubled(adWindow(w.font)))) return false;
    const Image& weight = w.partGrid("mirror.png");
    const Image gem = w.partGrid("zangoal.png");
    // The chain stops at the first picture that is refused, and the reason is then in the
    // Workshop's error.
    return w.add("bannerA.png",
                 doubled(banner(w, "FREE GIFT!", "TAP HERE TO WIN A PRIZE", &weight, false))) &&
           w.add("bannerB.png", doubled(banner(w, "NEW STAGES", "EVERY WEEK - PLAY NOW", &gem, false))) &&
           w.add("bannerC.png", doubled(banner(w, "FREE GIFT!", "TAP HERE TO WIN A PRIZE", nullptr, true))) &&
           w.add("hint_blind.png", doubled(hintSign(w.font))) && w.add("scope.png", doubled(scope()));
}

} // namespace pictures
