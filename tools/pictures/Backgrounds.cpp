/*
 * Draws the scrolling scenery pictures from ellipses, rectangles, polygons and sine ridges. Each
 * picture function starts with a fresh 576 x 320 image, paints from back to front and returns it,
 * so later shapes hide the feet and edges of earlier ones. Scattered scenery is placed in evenly
 * spaced slots with some random jitter from a Dice that the picture seeds itself, so the pictures
 * share no drawing state. At the end, composeBackgrounds calls the functions one after another,
 * doubles each result to pixel size and hands it to the Workshop.
 */
#include "Compose.h"
#include "DrawKit.h"

#include <cmath>
#include <functional>

namespace pictures {

namespace {

using namespace kit;

// Every background is 576 x 320 points: the stage shows each one twice side by side and scrolls
// it by at most half its doubled width, so it must be wider than the 568-point screen. Content
// repeats every 576 points (ridges use whole sine periods, scenery is drawn wrapped), so the two
// copies meet without a seam. Only the opaque band of each is packed.
constexpr int kW = 576, kH = 320;

// Draws `paint` at x and one period to either side, so shapes crossing an edge wrap round.
void wrapped(const std::function<void(int)>& paint) {
    // A shape 20 wide at x = 570 runs to 590, and its copy shifted by -576 covers -6 to 14, which
    // fills in the missing part at the left edge. The painter must add the shift to every x it
    // uses. Roll dice before calling this, since the painter runs three times and the copies would
    // otherwise differ.
    for (int shift : {-kW, 0, kW})
        paint(shift);
}

// Fills one column at a time from the ridge line down to bottom. Heights count upwards while y
// counts downwards, hence the subtraction: with top at 200 and a ridge height of 10, the column
// starts at y = 190. The ridge needs a period of kW, or its two ends won't meet at the seam.
void ridgeFill(Image& img, const Ridge& ridge, double top, double bottom, Rgba c) {
    for (int x = 0; x < kW; ++x) {
        const int y0 = int(std::lround(top - ridge.at(x)));
        img.fillRect(x, y0, 1, int(bottom) - y0, c);
    }
}

void cloud(Image& img, int x, int y, int size) {
    // The blue ellipse goes first and sits slightly lower than the white one, so only its lower
    // rim shows as shade. With size 20 and y = 80 the blue spans 74 to 94 and the white 70 to 90,
    // leaving 4 points of shadow at the bottom.
    wrapped([&](int s) {
        const int cx = x + s;
        img.fillEllipse(cx - size, y - size / 3, size * 2, size, rgb(0xc8d4ff));
        img.fillEllipse(cx - size, y - size / 2, size * 2, size, rgb(0xffffff));
        img.fillEllipse(cx - size / 2, y - size, size, size, rgb(0xffffff));
        img.fillEllipse(cx, y - size * 3 / 4, size * 3 / 4, size * 3 / 4, rgb(0xffffff));
    });
}

Image clouds() {
    Image img(kW, kH);
    Dice dice(11);
    // Eight slots of 72 points make exactly 576, so the spacing carries on evenly across the seam.
    for (int i = 0; i < 8; ++i)
        cloud(img, i * 72 + dice.below(30), 50 + dice.below(80), 14 + dice.below(14));
    return img;
}

Image hills() {
    Image img(kW, kH);
    // Each hill is filled twice with the same seed, which gives the same curve both times. The
    // darker fill starts 2 points higher and is painted first, so it stays visible as a thin crest
    // line. Change the seed, amplitude or roughness of a pair together, or the line breaks up.
    ridgeFill(img, Ridge(kW, 3, 18, 4), kH - 120, kH, rgb(0x4c9c50));
    ridgeFill(img, Ridge(kW, 3, 18, 4), kH - 118, kH, rgb(0x7ccc68));
    ridgeFill(img, Ridge(kW, 8, 14, 4), kH - 80, kH, rgb(0x3c9040));
    ridgeFill(img, Ridge(kW, 8, 14, 4), kH - 78, kH, rgb(0x5cb458));
    Dice dice(5);
    for (int i = 0; i < 40; ++i) {
        // Flowers start at y = 270 to stay on the front hill. Its four waves add up to at most 14
        // * (1 + 0.55 + 0.3025 + 0.166), about 28, so the crest never dips below 242 + 28 = 270.
        const int x = dice.below(kW), y = kH - 50 + dice.below(45);
        img.fillRect(x, y, 2, 2, i % 2 ? rgb(0xf8f0a0) : rgb(0xffffff));
    }
    return img;
}

void bushyTree(Image& img, int x, int height, Rgba dark, Rgba mid, Rgba light) {
    // The trunk is painted first so that the crown covers its top. For a height of 60, r is 20:
    // the trunk spans y 290 to 320 and the crown 260 to 300, with a dark rim 2 points wide around
    // it.
    wrapped([&](int s) {
        const int cx = x + s, base = kH;
        img.fillRect(cx - 3, base - height / 2, 6, height / 2, rgb(0x4c2c14));
        const int r = height / 3;
        img.fillEllipse(cx - r - 2, base - height - 2, 2 * r + 4, 2 * r + 4, dark);
        img.fillEllipse(cx - r, base - height, 2 * r, 2 * r, mid);
        img.fillEllipse(cx - r / 2 - 2, base - height + 2, r, r, light);
    });
}

Image forest() {
    Image img(kW, kH);
    Dice dice(21);
    for (int i = 0; i < 12; ++i)
        bushyTree(img, i * 48 + dice.below(20), 50 + dice.below(40), rgb(0x1e5e30), rgb(0x2e8a3e),
                  rgb(0x48a850));
    // The ground is painted last so that it covers the feet of the trunks.
    ridgeFill(img, Ridge(kW, 4, 6, 3), kH - 22, kH, rgb(0x1e5e30));
    ridgeFill(img, Ridge(kW, 4, 6, 3), kH - 20, kH, rgb(0x2e8a3e));
    return img;
}

void mountain(Image& img, int x, int peakY, int halfWidth, int baseY, bool snow) {
    wrapped([&](int s) {
        const double cx = x + s;
        // The whole triangle gets the light colour first, then the right part is painted over in a
        // darker one, as if lit from the left. The shaded part meets the base at 0.3 of the half
        // width, so the ridge line leans to the right.
        fillPolygon(img,
                    {{cx, double(peakY)}, {cx + halfWidth, double(baseY)}, {cx - halfWidth, double(baseY)}},
                    rgb(0x6878a8));
        fillPolygon(
            img,
            {{cx, double(peakY)}, {cx + halfWidth, double(baseY)}, {cx + halfWidth * 0.3, double(baseY)}},
            rgb(0x4c5a88));
        if (snow) {
            // Taking the same 0.28 of the height and of the half width puts the cap's outer
            // corners exactly on the slopes. With a peak at 100, a base at 250 and a half width of
            // 80, d is 42 and wd 22.4, and the slope is also 80 * 42 / 150 = 22.4 wide there. The
            // two points between them make the lower edge jagged.
            const double d = (baseY - peakY) * 0.28, wd = halfWidth * 0.28;
            fillPolygon(img,
                        {{cx, double(peakY)},
                         {cx + wd, peakY + d},
                         {cx + wd * 0.3, peakY + d * 0.8},
                         {cx - wd * 0.2, peakY + d},
                         {cx - wd, peakY + d}},
                        rgb(0xf0f4ff));
        }
    });
}

Image peaks() {
    Image img(kW, kH);
    Dice dice(31);
    for (int i = 0; i < 6; ++i)
        mountain(img, i * 96 + dice.below(40), 90 + dice.below(50), 70 + dice.below(30), 250, true);
    return img;
}

void pine(Image& img, int x, int height) {
    wrapped([&](int s) {
        const double cx = x + s;
        img.fillRect(int(cx) - 2, kH - 10, 4, 10, rgb(0x3c2010));
        // Tiers go from top to bottom, each wider and overlapping the one above. For a height of
        // 100 they span y 220 to 265, 245 to 290 and 270 to 315, with half widths of 18, 25 and
        // 32. The last one ends above the ground, so a bit of trunk shows beneath it.
        for (int tier = 0; tier < 3; ++tier) {
            const double top = kH - height + tier * height * 0.25, bottom = top + height * 0.45;
            const double half = height * (0.18 + tier * 0.07);
            fillPolygon(img, {{cx, top - 1}, {cx + half + 1, bottom + 1}, {cx - half - 1, bottom + 1}},
                        rgb(0x163c2c));
            fillPolygon(img, {{cx, top}, {cx + half, bottom}, {cx - half, bottom}}, rgb(0x24604a));
            fillPolygon(img, {{cx, top}, {cx - half * 0.2, bottom}, {cx - half, bottom}}, rgb(0x38805c));
        }
    });
}

Image pines() {
    Image img(kW, kH);
    Dice dice(41);
    for (int i = 0; i < 14; ++i)
        pine(img, i * 41 + dice.below(16), 60 + dice.below(60));
    ridgeFill(img, Ridge(kW, 6, 4, 3), kH - 12, kH, rgb(0x163c2c));
    return img;
}

Image moon() {
    Image img(kW, kH);
    Dice dice(51);
    // Every fifth star is 2 x 2 and the others are single points. Colour follows a separate count
    // of three, so size and brightness don't go together.
    for (int i = 0; i < 70; ++i) {
        const int x = dice.below(kW), y = 10 + dice.below(170);
        img.fillRect(x, y, i % 5 ? 1 : 2, i % 5 ? 1 : 2, i % 3 ? rgb(0xd8d0ff) : rgb(0xffffff));
    }
    // The larger disc leaves a rim 2 points wide around the smaller one. The moon lies between x =
    // 390 and 466, well inside the picture, so it needs no wrapping.
    img.fillEllipse(390, 36, 76, 76, rgb(0x8c84a8));
    img.fillEllipse(392, 38, 72, 72, rgb(0xf4f0c8));
    for (auto [x, y, r] : {std::tuple{410, 56, 9}, {440, 80, 6}, {420, 92, 5}, {444, 52, 4}})
        img.fillEllipse(x, y, 2 * r, 2 * r, rgb(0xd8d0a0));
    // Bats crossing the moon.
    for (auto [x, y] : {std::pair{370, 70}, {470, 40}, {420, 120}, {120, 60}}) {
        // Draws both wings outwards from the body. The lift over t = 0 to 5 is 0, 1, 2, 3, 2, 1,
        // so each wing rises to a peak at t = 3 and then droops towards its tip.
        for (int t = 0; t < 6; ++t)
            img.fillRect(x - t, y - (t < 3 ? t : 6 - t), 1, 2, rgb(0x1c1424)),
                img.fillRect(x + t, y - (t < 3 ? t : 6 - t), 1, 2, rgb(0x1c1424));
        img.fillRect(x - 1, y - 1, 3, 3, rgb(0x1c1424));
    }
    return img;
}

void tombstone(Image& img, int x, int h, bool cross) {
    wrapped([&](int s) {
        const int cx = x + s, base = kH - 14;
        // Both shapes are painted as a dark silhouette one point larger, then the stone colour on
        // top. There is no outline along the bottom, because the ground in graves() is painted
        // over the foot.
        if (cross) {
            img.fillRect(cx - 3, base - h - 1, 8, h + 1, rgb(0x2a2040));
            img.fillRect(cx - 2, base - h, 6, h, rgb(0x6a5c88));
            img.fillRect(cx - 10, base - h + 7, 22, 7, rgb(0x2a2040));
            img.fillRect(cx - 9, base - h + 8, 20, 5, rgb(0x6a5c88));
        } else {
            const int w = 22;
            // A circle as wide as the stone makes the rounded top, and the rectangle starts at the
            // circle's middle so the sides run on smoothly. With h = 40 the circle spans 266 to
            // 288 and the rectangle 277 to 306.
            img.fillEllipse(cx - w / 2 - 1, base - h - 1, w + 2, w + 2, rgb(0x2a2040));
            img.fillRect(cx - w / 2 - 1, base - h + w / 2, w + 2, h - w / 2, rgb(0x2a2040));
            img.fillEllipse(cx - w / 2, base - h, w, w, rgb(0x5a4c78));
            img.fillRect(cx - w / 2, base - h + w / 2, w, h - w / 2, rgb(0x5a4c78));
            img.fillRect(cx - 5, base - h + 10, 10, 2, rgb(0x3a2e48)),
                img.fillRect(cx - 1, base - h + 6, 2, 10, rgb(0x3a2e48));
        }
    });
}

Image graves() {
    Image img(kW, kH);
    // An iron fence behind the stones.
    for (int x = 0; x < kW; x += 8)
        img.fillRect(x, kH - 56, 2, 44, rgb(0x2a2040)), img.fillRect(x - 1, kH - 58, 4, 3, rgb(0x2a2040));
    // The rails cross the full width, and the posts step by 8, which divides 576 into exactly 72,
    // so the fence continues unbroken over the seam.
    img.fillRect(0, kH - 50, kW, 2, rgb(0x2a2040));
    img.fillRect(0, kH - 30, kW, 2, rgb(0x2a2040));
    Dice dice(61);
    // A roll of 0 out of three picks a cross; the other rolls give a rounded headstone.
    for (int i = 0; i < 10; ++i)
        tombstone(img, i * 58 + dice.below(20), 30 + dice.below(18), dice.below(3) == 0);
    ridgeFill(img, Ridge(kW, 9, 3, 3), kH - 14, kH, rgb(0x2c2240));
    return img;
}

void pyramid(Image& img, int x, int half, int baseY) {
    wrapped([&](int s) {
        const double cx = x + s, top = baseY - half * 0.9;
        fillPolygon(img, {{cx, top}, {cx + half, double(baseY)}, {cx - half, double(baseY)}}, rgb(0xe0b878));
        fillPolygon(img, {{cx, top}, {cx + half, double(baseY)}, {cx + half * 0.15, double(baseY)}},
                    rgb(0xa87c40));
        // Lines of masonry every 8 points, each as wide as the pyramid is at that height. With
        // half = 110 and a base at 260 the tip is at 161, so the first line, at 169, reaches about
        // 8.9 points to either side.
        for (double y = top + 8; y < baseY; y += 8) {
            const double w = (y - top) / (baseY - top) * half;
            img.fillRect(int(cx - w), int(y), int(w * 2), 1, Rgba{120, 80, 40, 90});
        }
    });
}

Image pyramids() {
    Image img(kW, kH);
    img.fillEllipse(80, 60, 40, 40, rgb(0xf8e070));
    pyramid(img, 180, 110, 260);
    pyramid(img, 380, 70, 260);
    pyramid(img, 500, 45, 260);
    return img;
}

Image dunes() {
    Image img(kW, kH);
    ridgeFill(img, Ridge(kW, 71, 16, 3), kH - 100, kH, rgb(0xc89858));
    // As with the hills, the same seed gives both front fills one curve, and the 2 points between
    // them become a darker crest.
    ridgeFill(img, Ridge(kW, 73, 12, 3), kH - 62, kH, rgb(0xe0b070));
    ridgeFill(img, Ridge(kW, 73, 12, 3), kH - 60, kH, rgb(0xe8c080));
    return img;
}

// Jars and statues along the floor of a tomb.
Image tomb() {
    Image img(kW, kH);
    Dice dice(81);
    for (int i = 0; i < 8; ++i) {
        const int x = i * 72 + dice.below(20);
        // Slots 2 and 5 hold obelisks and the other six hold jars. The position is rolled before
        // the choice, so it is used the same way for both kinds.
        if (i % 3 == 2) {
            wrapped([&](int s) { // an obelisk
                fillPolygon(img,
                            {{x + s - 9.0, double(kH)},
                             {x + s + 9.0, double(kH)},
                             {x + s + 6.0, kH - 90.0},
                             {x + s - 6.0, kH - 90.0}},
                            rgb(0xa87c40));
                fillPolygon(img,
                            {{x + s - 6.0, kH - 90.0}, {x + s + 6.0, kH - 90.0}, {x + s + 0.0, kH - 100.0}},
                            rgb(0xf8d030));
                // Six square marks, from y = 240 to 300, run down the shaft and stop short of the
                // floor.
                for (int y = kH - 80; y < kH - 10; y += 12)
                    img.fillRect(x + s - 3, y, 6, 6, rgb(0x6c4c20));
            });
        } else {
            wrapped([&](int s) { // a jar
                const int cx = x + s;
                img.fillEllipse(cx - 13, kH - 36, 26, 30, rgb(0x4c2c14));
                img.fillEllipse(cx - 12, kH - 35, 24, 28, rgb(0xc86830));
                // The neck's inner rectangle ends at the same y = 286 as its dark one, so no line
                // is left between the neck and the body, and the jar reads as one piece.
                img.fillRect(cx - 6, kH - 44, 12, 10, rgb(0x4c2c14)),
                    img.fillRect(cx - 5, kH - 43, 10, 9, rgb(0xc86830));
                img.fillRect(cx - 12, kH - 24, 24, 3, rgb(0xf8d030));
                img.fillRect(cx - 10, kH - 8, 20, 8, rgb(0x4c2c14));
            });
        }
    }
    return img;
}

Image towers() {
    Image img(kW, kH);
    Dice dice(91);
    const Rgba wall = rgb(0x5a1420), dark = rgb(0x3c0c14), light = rgb(0xf8d030);
    for (int i = 0; i < 7; ++i) {
        // Only the top and the width vary. The walls reach down to 260 in all cases, where the
        // long wall painted below also ends.
        const int x = i * 82 + dice.below(20), w = 26 + dice.below(20), top = 70 + dice.below(90);
        wrapped([&](int s) {
            img.fillRect(x + s, top, w, 260 - top, wall);
            img.fillRect(x + s + w - 6, top, 6, 260 - top, dark);
            for (int cx = x + s; cx < x + s + w; cx += 8)
                img.fillRect(cx, top - 6, 5, 6, wall);
            fillPolygon(
                img, {{x + s - 4.0, top - 6.0}, {x + s + w + 4.0, top - 6.0}, {x + s + w / 2.0, top - 36.0}},
                dark);
            // Windows repeat every 26 points down to y = 240. With top = 70 the last one is at
            // 214, but the long wall starting at 200 is painted later and hides it.
            for (int y = top + 14; y < 240; y += 26)
                img.fillRect(x + s + w / 2 - 2, y, 4, 8, light);
        });
    }
    img.fillRect(0, 200, kW, 60, wall);
    // Battlements 12 points apart fit 48 times into 576, so they carry on evenly over the seam.
    for (int x = 0; x < kW; x += 12)
        img.fillRect(x, 194, 7, 6, wall);
    return img;
}

// A castle hall between the floor and ceiling strips that the game lays over area 5.
Image hall() {
    Image img(kW, kH);
    const int top = 36, bottom = kH - 62;
    const Rgba stone = rgb(0xbcbcac), lit = rgb(0xdcdccc), shade = rgb(0x8c8c80);
    for (int i = 0; i < 4; ++i) {
        // Four bays of 144 points fill the period exactly. What is drawn in a bay stays between x
        // + 2 and x + 122, so nothing crosses the picture's edge and wrapped() isn't needed. Keep
        // additions within the bay.
        const int x = i * 144;
        // A tall window between two pillars, night outside.
        const int wx = x + 58, ww = 30;
        // The frame is the window's own shape, 2 points larger at the sides and the arch, painted
        // first. An ellipse centred near the rectangle's upper edge gives the round arch. Frame
        // and glass both end at top + 150, so there is no sill.
        img.fillRect(wx - 2, top + 40, ww + 4, 110, shade);
        img.fillEllipse(wx - 2, top + 24, ww + 4, 34, shade);
        img.fillRect(wx, top + 42, ww, 108, rgb(0x24306c));
        img.fillEllipse(wx, top + 26, ww, 32, rgb(0x24306c));
        img.fillRect(wx + ww / 2 - 1, top + 30, 2, 120, shade), img.fillRect(wx, top + 90, ww, 2, shade);
        img.fillRect(wx + 4, top + 50, 3, 3, rgb(0xffffff));
        // A red banner hanging beside it.
        img.fillRect(x + 104, top, 18, 70, rgb(0x8c1c2c));
        img.fillRect(x + 106, top, 14, 66, rgb(0xd8343c));
        fillPolygon(img, {{x + 104.0, top + 70.0}, {x + 122.0, top + 70.0}, {x + 113.0, top + 80.0}},
                    rgb(0x8c1c2c));
        img.fillEllipse(x + 108, top + 24, 10, 10, rgb(0xf8d030));
        // The pillar.
        img.fillRect(x + 8, top, 28, bottom - top, stone);
        // Light falls from the upper left: the pillar has a lit left edge and a shaded right one,
        // the capital is dark underneath, and the foot is lit along its top.
        img.fillRect(x + 8, top, 5, bottom - top, lit), img.fillRect(x + 30, top, 6, bottom - top, shade);
        img.fillRect(x + 2, top, 40, 10, stone), img.fillRect(x + 2, top + 8, 40, 2, shade);
        img.fillRect(x + 2, bottom - 10, 40, 10, stone), img.fillRect(x + 2, bottom - 10, 40, 2, lit);
        // A torch.
        img.fillRect(x + 47, top + 100, 4, 14, rgb(0x4c2c14));
        img.fillEllipse(x + 45, top + 90, 8, 12, rgb(0xf07828)),
            img.fillEllipse(x + 47, top + 94, 4, 7, rgb(0xf8d030));
    }
    return img;
}

Image rocks() {
    Image img(kW, kH);
    Dice dice(101);
    for (int i = 0; i < 11; ++i) {
        const int x = i * 52 + dice.below(24), h = 30 + dice.below(70), half = 8 + dice.below(10);
        wrapped([&](int s) {
            fillPolygon(img,
                        {{x + s - half - 1.0, double(kH)},
                         {x + s + half + 1.0, double(kH)},
                         {x + s + 0.0, kH - h - 2.0}},
                        rgb(0x3c2414));
            fillPolygon(img,
                        {{x + s - half + 0.0, double(kH)},
                         {x + s + half + 0.0, double(kH)},
                         {x + s + 0.0, double(kH - h)}},
                        rgb(0x7a5030));
            // The lit face is painted last, over the left part of the spike. The dark shape
            // painted first is a point wider on each side and 2 points taller, which leaves an
            // outline.
            fillPolygon(img,
                        {{x + s - half + 0.0, double(kH)},
                         {x + s - half * 0.2, double(kH)},
                         {x + s + 0.0, double(kH - h)}},
                        rgb(0x9a6a40));
        });
    }
    ridgeFill(img, Ridge(kW, 13, 5, 3), kH - 16, kH, rgb(0x5a3820));
    return img;
}

} // namespace

bool composeBackgrounds(Workshop& w) {
    const std::pair<const char*, Image (*)()> kBackgrounds[] = {
        {"bg_clouds.png", clouds}, {"bg_hills.png", hills},       {"bg_forest.png", forest},
        {"bg_peaks.png", peaks},   {"bg_pines.png", pines},       {"bg_moon.png", moon},
        {"bg_graves.png", graves}, {"bg_pyramids.png", pyramids}, {"bg_dunes.png", dunes},
        {"bg_tomb.png", tomb},     {"bg_towers.png", towers},     {"bg_hall.png", hall},
        {"bg_rocks.png", rocks},
    };
    // Pictures are drawn one at a time, just before they are added. The first one that add()
    // refuses ends the run, and the rest are not drawn.
    for (const auto& [name, draw] : kBackgrounds)
        if (!w.add(name, doubled(draw()))) return false;
    return true;
}

} // namespace pictures
