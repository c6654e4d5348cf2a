#pragma once

#include "engine/LabelBMFont.h"
#include "engine/Ref.h"
#include "engine/Types.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The whole stage drawn as the stage screen draws it at its start, by the game's software renderer,
// with marks drawn over it in the stage's own coordinates.
//
// The stage is built as the headless runner builds it and stepped once: the picture is the runner's
// frame 1, widened to the whole map. Every sleeping object is woken first, so that each object shows
// as it does when the hero comes near. The camera then moves across the map one screen at a time,
// and the screens are stitched; the backgrounds scroll with it, so they jump at each screen's edge
// as their parallax says. Where the stage screen never looks (below and above the band it shows)
// the map is drawn over the backdrop's colour. What is fixed to the screen rather than the map is
// left out: the pad, the heads-up display, the banner, the blind and scope overlays and any layer an
// object lays over the whole screen (the flashes' darkness).
//
// One map point is two pixels, as the screen draws it. The picture is kept as RGBA, four bytes a
// pixel: the pack's widest stage (128 × 20 tiles) is 6,400 × 1,000 pixels and 25 MB, drawn in about
// 35 ms and saved as PNG in about 0.15 s (bench/StagePictureBench.cpp); a stage of 400 tiles is
// 20,000 × 1,000 pixels and 80 MB, about three times as long.
//
// The game loads its pictures once, from the content pack it is first launched with in a process:
// draw from one pack in a process.
class StagePicture {
public:
    // Pictures are drawn up to this size (1 GB of RGBA, a stage of 5,000 × 20 tiles): a larger map
    // is refused rather than let the memory run out.
    static constexpr long long kMaxPixels = 250'000'000;

    struct Request {
        std::string stage; // a pack stage ("2-3")
        bool easy = false;
        std::string assetsDir; // default: the runner's default asset root
    };

    // Builds the stage as the stage scene starts it (through the same code the runner uses) and
    // draws it. Null with a clear message when the content pack is missing, the stage is unknown,
    // its map is refused, or the picture would be larger than kMaxPixels.
    // Works whether or not the game was launched in this process; leaves the director reset (as the
    // runner does at its end) and the file lookup, the settings store, the easy mode and the music
    // as it found them, so it can be called again and again. The log goes where it went before
    // (a sink installed before is kept).
    static std::unique_ptr<StagePicture> draw(const Request& request, std::string& error);
    ~StagePicture();

    int width() const { return width_; } // pixels
    int height() const { return height_; }

    // A point in the coordinates the runner's dump gives the hero ("hero": x, y) to picture pixels
    // (x right, y down from the top left corner).
    engine::Vec2 toPixel(float x, float y) const;

    // Marks in those same coordinates, blended over the picture.
    void drawLine(float x0, float y0, float x1, float y1, engine::Color4B color, float widthPixels = 2);
    void drawDisc(float x, float y, float radiusPixels, engine::Color4B color);
    // A diagonal cross (×) whose arms span `sizePixels`.
    void drawCross(float x, float y, float sizePixels, engine::Color4B color);

    // Text at a picture pixel (top left), in the game's own bitmap font (the heads-up display's), for
    // legends. Lines break at '\n'.
    void drawText(int px, int py, const std::string& text, engine::Color4B color);
    // The size in pixels that drawText gives `text`.
    engine::Size textSize(const std::string& text) const;

    const std::vector<uint8_t>& rgba() const { return rgba_; } // width * height * 4, rows top to bottom
    // Missing parent directories are made. False with the reason when it cannot be written.
    bool savePng(const std::string& file, std::string& error) const;

private:
    StagePicture(int width, int height, float mapHeightPoints, float scale);
    void blendPixel(int px, int py, engine::Color4B color);
    // Blends, once, every pixel whose centre lies within `radius` of any of the segments (pixels).
    void fillSegments(std::initializer_list<std::pair<engine::Vec2, engine::Vec2>> segments, float radius,
                      engine::Color4B color);

    int width_ = 0;
    int height_ = 0;
    float mapHeight_ = 0; // points
    float scale_ = 1;     // pixels a point
    std::vector<uint8_t> rgba_;
    // Kept from the drawing, so that legends need no content pack afterwards.
    engine::RefPtr<engine::LabelBMFont> label_;
};
