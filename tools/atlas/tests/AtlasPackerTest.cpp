/*
 * Checks the packer from both ends: pages written to disk are loaded back through the engine's
 * sprite-frame cache and compared pixel by pixel with the pictures that went in, while page size
 * and refusals are judged on what pack returns. The fixture gives each test a scratch directory as
 * the asset root and empties the engine's shared caches before and after it. In the round trip the
 * order matters: pack fills the pages, write puts them on disk, and only then can the cache load
 * the property list by its bare name.
 */
#include "AtlasPacker.h"

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using pixelart::Image;
using pixelart::Rgba;

constexpr Rgba kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255};

// A clear picture with one opaque box, as trimming sees a background band.
Image pictureWithBox(int w, int h, int bx, int by, int bw, int bh, Rgba c) {
    // The default fill is fully clear, so only the box counts as opaque when the picture is
    // trimmed.
    Image img(w, h);
    img.fillRect(bx, by, bw, bh, c);
    return img;
}

class AtlasPackerTest : public ::testing::Test {
protected:
    // The engine objects are singletons shared by the tests of this process, so frames or textures
    // left by an earlier test could otherwise answer a lookup here.
    void SetUp() override {
        engine::Director::getInstance().reset();
        // With a factor of 2 the engine reports points that are half the pixels: a picture 40
        // pixels wide has an original width of 20. The tests divide or multiply by 2 to match.
        engine::Director::getInstance().setContentScaleFactor(2);
        // The process id keeps test runs that go on at the same time out of each other's files.
        dir_ = fs::temp_directory_path() / ("zq_atlas_test_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        engine::FileUtils::getInstance().setAssetRoot(dir_.string());
        engine::SpriteFrameCache::getInstance().removeAll();
        engine::TextureCache::getInstance().removeAllTextures();
    }
    void TearDown() override {
        engine::SpriteFrameCache::getInstance().removeAll();
        engine::TextureCache::getInstance().removeAllTextures();
        engine::Director::getInstance().reset();
        fs::remove_all(dir_);
    }
    fs::path dir_;
};

TEST_F(AtlasPackerTest, EngineFindsEveryFrameWhereThePictureWasOnEveryPage) {
    // Odd sizes and odd boxes: the packer must keep the offsets whole without moving the box. The
    // last two go on a second page.
    std::vector<atlas::Entry> entries = {
        {"whole.png", pictureWithBox(40, 50, 0, 0, 40, 50, kRed), false},
        {"band.png", pictureWithBox(64, 40, 0, 27, 64, 9, kBlue), true},
        {"corner.png", pictureWithBox(33, 21, 20, 3, 7, 5, kRed), true},
        {"clear.png", Image(10, 10), true},
    };
    // Entries 0 and 1 go on the first page, 2 and 3 on the second; the i < 2 test further down
    // relies on this split.
    std::vector<atlas::Page> pages(2);
    std::string error;
    ASSERT_TRUE(atlas::AtlasPacker::pack({entries[0], entries[1]}, pages[0], error)) << error;
    ASSERT_TRUE(atlas::AtlasPacker::pack({entries[2], entries[3]}, pages[1], error)) << error;
    ASSERT_TRUE(atlas::AtlasPacker::write(pages, dir_.string(), "test_atlas", error)) << error;
    EXPECT_TRUE(fs::exists(dir_ / "test_atlas.png"));
    EXPECT_TRUE(fs::exists(dir_ / "test_atlas-2.png"));
    auto& cache = engine::SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache.addSpriteFramesWithFile("test_atlas.plist"));

    for (std::size_t i = 0; i < entries.size(); ++i) {
        const atlas::Entry& e = entries[i];
        engine::SpriteFrame* frame = cache.spriteFrameByName(e.name);
        ASSERT_NE(frame, nullptr) << e.name;
        EXPECT_EQ(frame->getTexture()->getPath().ends_with(i < 2 ? "test_atlas.png" : "test_atlas-2.png"),
                  true)
            << e.name << " is on " << frame->getTexture()->getPath();
        EXPECT_FLOAT_EQ(frame->getOriginalSize().width, e.image.width() / 2.0f) << e.name;
        EXPECT_FLOAT_EQ(frame->getOriginalSize().height, e.image.height() / 2.0f) << e.name;
        // Every opaque source pixel shows at the same place of the untrimmed box (y up).
        const engine::Rect trimmed = frame->getTrimmedRectInPoints();
        const engine::Rect& onPage = frame->getRectInPixels();
        SDL_Surface* surface = frame->getTexture()->getSurface();
        ASSERT_NE(surface, nullptr);
        for (int y = 0; y < e.image.height(); ++y)
            for (int x = 0; x < e.image.width(); ++x) {
                // Clear pixels may have been trimmed away, so they have no place on the page to
                // compare. For clear.png this skips the whole picture, leaving its name, page and
                // original size as what is checked.
                if (e.image.at(x, y).transparent()) continue;
                // Turns a source pixel into a position inside the kept box, counted from its left
                // and bottom edges. Rows are flipped because the engine's y points up: row 35 of
                // the 40 in band.png lies 40 - 1 - 35 = 4 rows above the bottom.
                const int px = x - int(trimmed.origin.x * 2),
                          pyUp = (e.image.height() - 1 - y) - int(trimmed.origin.y * 2);
                const int pageX = int(onPage.origin.x) + px;
                // Flips back to the page's top-down rows: pyUp 0 is the last row of the frame.
                const int pageY = int(onPage.origin.y) + int(onPage.size.height) - 1 - pyUp;
                // A column outside the frame would mean that trimming cut off an opaque pixel or
                // that the offset is wrong.
                ASSERT_GE(px, 0) << e.name;
                ASSERT_LT(px, int(onPage.size.width)) << e.name;
                Uint32 value = 0;
                SDL_LockSurface(surface);
                // Rows are pitch bytes apart, which can be more than the width times the pixel
                // size.
                std::memcpy(&value,
                            static_cast<Uint8*>(surface->pixels) + pageY * surface->pitch +
                                pageX * surface->format->BytesPerPixel,
                            sizeof value);
                SDL_UnlockSurface(surface);
                Uint8 r, g, b, a;
                SDL_GetRGBA(value, surface->format, &r, &g, &b, &a);
                ASSERT_EQ((Rgba{r, g, b, a}), e.image.at(x, y)) << e.name << " at " << x << "," << y;
            }
    }
}

TEST_F(AtlasPackerTest, PagesAreHardlyLargerThanTheirPictures) {
    // The shapes of the game's pages: a wide background band, banners, a square overlay and many
    // small characters. A page is decoded whole, so its clear pixels cost memory and time.
    std::vector<atlas::Entry> entries = {{"band.png", Image(1152, 300, kRed), false},
                                         {"square.png", Image(400, 400, kBlue), false}};
    for (int i = 0; i < 3; ++i)
        entries.push_back({"banner" + std::to_string(i) + ".png", Image(640, 100, kRed), false});
    for (int i = 0; i < 60; ++i)
        entries.push_back({"small" + std::to_string(i) + ".png",
                           Image(30 + (i * 7) % 40, 30 + (i * 11) % 50, kBlue), false});
    atlas::Page page;
    std::string error;
    ASSERT_TRUE(atlas::AtlasPacker::pack(entries, page, error)) << error;
    // Padding is counted with each picture because the page has to hold it too: the first small
    // one, 30x30, counts as 32x32 = 1024 pixels.
    long long pictures = 0;
    for (const atlas::Entry& e : entries)
        pictures += static_cast<long long>(e.image.width() + atlas::AtlasPacker::kPadding) *
                    (e.image.height() + atlas::AtlasPacker::kPadding);
    const long long area = static_cast<long long>(page.image.width()) * page.image.height();
    // At most a tenth more than the padded pictures may be spent on gaps.
    EXPECT_LE(area, pictures * 11 / 10) << page.image.width() << "x" << page.image.height();
}

TEST_F(AtlasPackerTest, RefusesClashingNamesAndPicturesThatDoNotFit) {
    atlas::Page page;
    std::string error;
    EXPECT_FALSE(atlas::AtlasPacker::pack(
        {{"a.png", Image(4, 4, kRed), false}, {"a.png", Image(4, 4, kRed), false}}, page, error));
    EXPECT_NE(error.find("a.png is listed twice"), std::string::npos) << error;
    // One pixel wider than kMaxPageSize, so no layout can hold it.
    EXPECT_FALSE(atlas::AtlasPacker::pack({{"huge.png", Image(2049, 8, kRed), false}}, page, error));
    EXPECT_NE(error.find("does not fit"), std::string::npos) << error;
    // Many that fit one by one but not together.
    std::vector<atlas::Entry> many;
    // Five of these need 5,000,000 pixels, more than the 2048 x 2048 = 4,194,304 of the largest
    // page, so the refusal does not depend on the layout.
    for (int i = 0; i < 5; ++i)
        many.push_back({"p" + std::to_string(i) + ".png", Image(1000, 1000, kRed), false});
    EXPECT_FALSE(atlas::AtlasPacker::pack(many, page, error));
}

} // namespace
