// Pictures read from files: every kind of PNG decoded as SDL_image reads it, and a picture decoded
// only when it is first drawn and then kept once.
#include "EngineTestSupport.h"
#include "engine/SdlRenderer.h"
#include "engine/Texture2D.h"
#include "render/PictureFile.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace engine;
using namespace enginetest;

namespace {

// Opaque dark grey. It differs from the test pictures' red and blue, so a pixel that was not drawn
// or is fully transparent can be told apart by its colour.
constexpr Color4B kClear{40, 40, 40, 255};

// A PNG of the given colour type and bit depth, written with libpng: every channel of every pixel a
// different value.
struct PngKind {
    // Goes into the trace of a failed check, since the kinds are written to the same file name in
    // turn.
    const char* name;
    // The depth is bits per sample, not per pixel. Below 8, several samples share one byte and
    // writePng has to pack them.
    int colorType, bitDepth;
    bool interlaced = false;
    bool palette = false;     // with a palette of eight colours, some see-through (tRNS)
    bool transparent = false; // a grey or colour picture with one colour marked transparent (tRNS)
};

// Writes a w x h picture whose samples follow from x, y and the channel, so a shifted, swapped or
// mirrored decode changes the words compared later. Returns false when the file cannot be opened,
// when libpng reports an error, or when closing fails.
bool writePng(const std::string& path, const PngKind& kind, int w, int h) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back to this point with a non-zero value. The write
    // structure and the file are released here because the normal end of the function is then
    // never reached.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, w, h, kind.bitDepth, kind.colorType,
                 kind.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // Entry i is (i * 30, 255 - i * 20, i * 7), so entry 1 is (30, 235, 7). Entry 0 is fully
    // transparent, entry 1 has alpha 128 and the others are opaque, which covers no alpha, part
    // alpha and full alpha in one picture.
    if (kind.palette) {
        png_color colours[8];
        png_byte alphas[8];
        for (int i = 0; i < 8; ++i) {
            colours[i] = {png_byte(i * 30), png_byte(255 - i * 20), png_byte(i * 7 % 256)};
            alphas[i] = png_byte(i == 0 ? 0 : i == 1 ? 128 : 255);
        }
        png_set_PLTE(png, info, colours, 8);
        png_set_tRNS(png, info, alphas, 8, nullptr);
    }
    if (kind.transparent) { // the colour of pixel (0, 0)
        png_color_16 key{};
        // These are the values the sample formula below gives at x = 0, y = 0: 0, 91 and 182 for
        // channels 0, 1 and 2. If the formula changes, this key must change with it, or no pixel
        // may match the transparent colour.
        key.red = 0, key.green = 91, key.blue = 182;
        png_set_tRNS(png, info, nullptr, 0, &key);
    }
    // Writes the header chunks, so the palette and the transparency have to be set before it.
    png_write_info(png, info);
    // One for grey and palette pictures, two for grey with alpha, three for colour, four for
    // colour with alpha.
    const int channels = png_get_channels(png, info);
    const int bytesPerSample = kind.bitDepth == 16 ? 2 : 1;
    // Reserves at least a whole byte for a sample, which is more than the packed depths need. A
    // row of 13 RGBA pixels at 16 bits takes 13 * 4 * 2 = 104 bytes, plus the one extra.
    std::vector<png_byte> row(static_cast<std::size_t>(w) * channels * bytesPerSample + 1, 0);
    // Seven passes for an interlaced picture and one otherwise. libpng expects full-width rows of
    // the whole picture in every pass and picks out the pixels it needs, which is why the loops
    // below start again from the top each time.
    const int passes = png_set_interlace_handling(png);
    for (int pass = 0; pass < passes; ++pass)
        for (int y = 0; y < h; ++y) {
            // Packed samples are ORed into the row, so bits left from the row before would mix
            // with the new ones.
            std::fill(row.begin(), row.end(), 0);
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < channels; ++c) {
                    // Wraps at 256: x = 12, y = 6, channel 3 gives 444 + 66 + 273 = 783, kept as
                    // 15.
                    const int value = (x * 37 + y * 11 + c * 91) % 256;
                    if (kind.bitDepth < 8) { // packed from the high bits; palette indices stay below 8
                        const int perByte = 8 / kind.bitDepth;
                        const int sample = (x + y) % (kind.palette ? 8 : 1 << kind.bitDepth);
                        // At 2 bits, four samples share a byte. For x = 5, y = 0 the sample is 5 %
                        // 4 = 1, it goes into byte 5 / 4 = 1, and the shift is 8 - 2 * 2 = 4, the
                        // second pair of bits from the top.
                        row[x / perByte] |= png_byte(sample << (8 - kind.bitDepth * (1 + x % perByte)));
                    } else if (kind.palette) {
                        row[x] = png_byte((x + y) % 8);
                    } else if (bytesPerSample == 2) {
                        // PNG stores 16-bit samples high byte first. The low byte is the
                        // complement, so the two always differ (91 goes with 164) and a decoder
                        // that keeps the wrong one is caught.
                        row[(x * channels + c) * 2] = png_byte(value);
                        row[(x * channels + c) * 2 + 1] = png_byte(255 - value);
                    } else {
                        row[x * channels + c] = png_byte(value);
                    }
                }
            png_write_row(png, row.data());
        }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered bytes may reach the disk only here, so a failed close counts as a failed write.
    return std::fclose(file) == 0;
}

// The pixels of an ARGB8888 picture as 32-bit words.
std::vector<uint32_t> words(SDL_Surface* s) {
    std::vector<uint32_t> out;
    for (int y = 0; y < s->h; ++y) {
        // Steps by the pitch, not by the width: rows may end in padding, and two surfaces with
        // equal pixels can have different padding.
        const auto* row =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
        out.insert(out.end(), row, row + s->w);
    }
    return out;
}

// Gives each test its own directory for pictures. TearDown resets the director and empties the
// texture cache, both shared by the whole process, so a texture cached by one test is not found by
// the next.
struct TextureFileTest : ::testing::Test {
    Director& d = Director::getInstance();
    GameScreen screen{1136, 640}; // one picture pixel to one output pixel
    TempDir tempDir{"zq-texture-file"};
    // Initialised from tempDir, so it must stay declared after it.
    const std::string dir = tempDir.path().string();
    void TearDown() override {
        d.reset();
        TextureCache::getInstance().removeAllTextures();
    }
    // The picture drawn at its own size in the lower-left corner of a fresh frame.
    SurfacePtr drawn(SdlRenderer& renderer, Texture2D* texture) {
        renderer.beginFrame(kClear);
        // The quad is placed in points, two output pixels to a point, while the source rectangle
        // is in picture pixels. A 6 x 4 picture becomes a quad of 3 x 2 points and covers 6 x 4
        // output pixels.
        const float w = texture->getPixelsWide() / 2.0f, h = texture->getPixelsHigh() / 2.0f;
        renderer.drawTexturedQuad(
            texture, {0, 0, float(texture->getPixelsWide()), float(texture->getPixelsHigh())}, false, false,
            false, {0, 0, w, h}, AffineTransform::identity(), {255, 255, 255, 255});
        renderer.endFrame();
        return renderer.readPixels();
    }
};

TEST_F(TextureFileTest, EveryKindOfPngDecodesAsSdlImageReadsIt) {
    // The flags after the depth are interlaced, palette and transparent, in that order; those left
    // out are false.
    const PngKind kinds[] = {
        {"rgba", PNG_COLOR_TYPE_RGB_ALPHA, 8},
        {"rgb", PNG_COLOR_TYPE_RGB, 8},
        {"rgb with a transparent colour", PNG_COLOR_TYPE_RGB, 8, false, false, true},
        {"rgba 16-bit", PNG_COLOR_TYPE_RGB_ALPHA, 16},
        {"grey", PNG_COLOR_TYPE_GRAY, 8},
        {"grey 2-bit", PNG_COLOR_TYPE_GRAY, 2},
        {"grey with alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 8},
        {"palette with see-through entries", PNG_COLOR_TYPE_PALETTE, 8, false, true},
        {"palette 4-bit", PNG_COLOR_TYPE_PALETTE, 4, false, true},
        {"interlaced rgba", PNG_COLOR_TYPE_RGB_ALPHA, 8, true},
    };
    for (const PngKind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        const std::string path = dir + "/kind.png";
        // An odd width leaves the last byte of a packed row partly used: 13 samples of 2 bits fill
        // three bytes and a quarter of the fourth.
        ASSERT_TRUE(writePng(path, kind, 13, 7));
        int w = 0, h = 0;
        ASSERT_TRUE(picturefile::readSize(path, w, h));
        EXPECT_EQ(w, 13);
        EXPECT_EQ(h, 7);
        std::string error;
        SurfacePtr ours(picturefile::decode(path, error));
        ASSERT_TRUE(ours) << error;
        SDL_Surface* loaded = IMG_Load(path.c_str());
        ASSERT_TRUE(loaded) << IMG_GetError();
        // IMG_Load picks a format to suit the file, so its result is converted to the engine's
        // pixel format before the words are compared.
        SurfacePtr theirs(SDL_ConvertSurfaceFormat(loaded, Texture2D::kPixelFormat, 0));
        SDL_FreeSurface(loaded);
        // words() reads four bytes per pixel, so the format has to be certain before it is called.
        ASSERT_EQ(ours->format->format, Texture2D::kPixelFormat);
        EXPECT_EQ(words(ours.get()), words(theirs.get()));
    }
}

TEST_F(TextureFileTest, APictureIsDecodedWhenFirstDrawnAndKeptOnlyOnTheRendererThatShowsIt) {
    // Red on the left and blue on the right, with the top two rows of the blue half transparent. A
    // swap of channels, a flip in either direction or a lost alpha would each change a checked
    // pixel.
    const auto colourAt = [](int x, int y) {
        return x < 3 ? Color4B{255, 0, 0, 255} : Color4B{0, 0, 255, static_cast<uint8_t>(y < 2 ? 0 : 255)};
    };
    writePicture(dir + "/page.png", 6, 4, colourAt);
    RefPtr<Texture2D> page = TextureCache::getInstance().addImageDeferred(dir + "/page.png");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->getPixelsWide(), 6);
    EXPECT_EQ(page->getPixelsHigh(), 4);
    EXPECT_FALSE(page->isDecoded());
    EXPECT_EQ(TextureCache::getInstance().addImageDeferred(dir + "/page.png"), page.get()); // read once

    // The second round has a new renderer and a page that is no longer decoded, so it passes only
    // if the file is read again.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        auto renderer = SdlRenderer::createHeadless(1136, 640);
        ASSERT_TRUE(renderer);
        SurfacePtr s = drawn(*renderer, page);
        EXPECT_TRUE(page->isDecoded());
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x) {
                const Color4B c = colourAt(x, y);
                // The picture's four rows land on output rows 636 to 639, the bottom of a
                // 640-pixel frame. A transparent pixel must show the clear colour behind it.
                EXPECT_EQ(rgb(pixel(s, x, 636 + y)), rgb(c.a == 0 ? kClear : c)) << x << "," << y;
            }
        renderer.reset();
        // The renderer held the only copy: it went with it, and the file gives the pixels again.
        EXPECT_FALSE(page->isDecoded());
    }
    // Asked for its pixels, it decodes them into memory.
    SDL_Surface* pixels = page->getSurface();
    ASSERT_TRUE(pixels);
    EXPECT_EQ(pixels->w, 6);
    EXPECT_TRUE(page->isDecoded());
}

TEST_F(TextureFileTest, APictureThatCannotBeDecodedIsReportedOnceAndDrawsNothing) {
    writePicture(dir + "/whole.png", 16, 16, Color4B{255, 0, 0, 255});
    std::string bytes = readFile(dir + "/whole.png");
    // Guards the cut below. A PNG's signature and header chunk take 33 bytes, so 40 bytes keep the
    // declared size and lose the pixel data.
    ASSERT_GT(bytes.size(), 40u);
    // The header still declares 16 x 16; the pixel data is cut short.
    writeFile(dir + "/cut.png", bytes.substr(0, 40));
    writeFile(dir + "/text.png", "not a picture at all");

    LogCapture logs;
    // addImage needs the pixels at once, so the cut file fails here, although the deferred load
    // further down accepts it.
    EXPECT_EQ(TextureCache::getInstance().addImage(dir + "/cut.png"), nullptr);
    EXPECT_TRUE(logs.contains("cut.png: cannot read the picture")) << logs.all();
    TextureCache::getInstance().removeAllTextures();
    // Even a deferred load has to find a size, and this text has none.
    EXPECT_EQ(TextureCache::getInstance().addImageDeferred(dir + "/text.png"), nullptr);
    EXPECT_TRUE(logs.contains("text.png")) << logs.all();

    // Drops the reports made so far, so that the count at the end covers the deferred picture
    // alone.
    logs.lines.clear();
    RefPtr<Texture2D> cut = TextureCache::getInstance().addImageDeferred(dir + "/cut.png");
    ASSERT_TRUE(cut); // its size is all that is read now
    EXPECT_EQ(cut->getPixelsWide(), 16);
    auto renderer = SdlRenderer::createHeadless(1136, 640);
    ASSERT_TRUE(renderer);
    // Several frames, because a failure that was not remembered would be tried and logged again at
    // each draw.
    for (int frame = 0; frame < 3; ++frame) {
        SurfacePtr s = drawn(*renderer, cut);
        // This point lies inside the 16 x 16 corner the picture would cover, so any red that was
        // drawn would show.
        EXPECT_EQ(rgb(pixel(s, 4, 636)), rgb(kClear));
    }
    int reports = 0;
    for (const std::string& line : logs.lines)
        reports += line.find("cut.png: cannot read the picture") != std::string::npos;
    EXPECT_EQ(reports, 1) << logs.all();
}

} // namespace
