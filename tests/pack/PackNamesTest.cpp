// The built content pack against the game: every name the game's code asks for is found the way
// the game looks it up, and every file the generators wrote decodes with the library that will
// load it at run time.

#include "PackNameScanner.h"

#include "engine/BMFontConfig.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/LabelBMFont.h"
#include "engine/Log.h"
#include "engine/PropertyList.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TMXTiledMap.h"
#include "engine/Texture2D.h"
#include "engine/Value.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using packnames::Family;
using packnames::PackNameScanner;

namespace {

const fs::path kPack = ZQ_PACK_DIR;
const fs::path kSource = ZQ_SOURCE_DIR;

// What the game sets up at start-up: its lookup order, its atlases and its content scale.
const std::vector<std::string> kSearchOrder = {"sound", "resource-iphone-2x", "map-2x", "myinter-2x"};
constexpr const char* kAtlases[] = {"bg0_default.plist", "sprite0_default.plist", "btns_default.plist",
                                    "ex.plist"};
constexpr float kContentScale = 2;

// Files the game writes itself into the writable directory; the pack does not ship them.
const std::set<std::string> kWrittenAtRunTime = {"myinter.png", "screenshot.jpg", "adsetting.plist"};

// Areas on the world map; "%d-1.tmx" is the first stage of one of them.
constexpr int kFirstArea = 0;
constexpr int kLastArea = 6;

// The text the game sets in its bitmap fonts: stage numbers, lives and death counts.
constexpr const char* kFontText = "STAGE x0123456789";

// The areas whose first stage has a map source: the maps that the pack is meant to hold.
std::vector<int> areasWithAFirstStage() {
    std::vector<int> areas;
    for (int area = kFirstArea; area <= kLastArea; ++area)
        if (fs::exists(kSource / "assets" / "maps" / (std::to_string(area) + "-1.stage")))
            areas.push_back(area);
    return areas;
}

std::vector<Family> gameFamilies() {
    return {
        {"stone%d.png", packnames::valuesFromTo(1, 4)},
        {"loading%d.png", packnames::valuesFromTo(1, 12)},
        {"toBig%d.png", packnames::valuesFromTo(0, 3)},
        {"%d-1.tmx", areasWithAFirstStage()},
    };
}

// Sets up the lookup and the content scale as the game does, and puts back what was there, so the
// other pack tests see the engine as they left it.
class GameLookup {
public:
    GameLookup()
        : root_(engine::FileUtils::getInstance().getAssetRoot()),
          order_(engine::FileUtils::getInstance().getSearchResolutionsOrder()),
          scale_(engine::Director::getInstance().getContentScaleFactor()) {
        engine::Director::getInstance().reset();
        engine::FileUtils::getInstance().setAssetRoot(kPack.string());
        engine::FileUtils::getInstance().setSearchResolutionsOrder(kSearchOrder);
        engine::Director::getInstance().setContentScaleFactor(kContentScale);
        engine::SpriteFrameCache::getInstance().removeAll();
    }
    ~GameLookup() {
        engine::SpriteFrameCache::getInstance().removeAll();
        engine::BMFontCache::getInstance().clear();
        engine::TextureCache::getInstance().removeAllTextures();
        engine::FileUtils::getInstance().setAssetRoot(root_);
        engine::FileUtils::getInstance().setSearchResolutionsOrder(order_);
        engine::Director::getInstance().setContentScaleFactor(scale_);
    }
    GameLookup(const GameLookup&) = delete;
    GameLookup& operator=(const GameLookup&) = delete;

private:
    std::string root_;
    std::vector<std::string> order_;
    float scale_;
};

// Keeps the engine's log lines, so that a failure can say why the engine refused a file.
class LogCapture {
public:
    LogCapture() {
        engine::setLogSink([this](const std::string& line) { lines_.push_back(line); });
    }
    ~LogCapture() { engine::setLogSink({}); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // The lines logged since the last call.
    std::string take() {
        std::string out;
        for (const auto& line : lines_)
            out += (out.empty() ? "" : "; ") + line;
        lines_.clear();
        return out;
    }

private:
    std::vector<std::string> lines_;
};

// An SDL audio device on the dummy driver, opened as the game's audio engine opens it.
class DummyAudio {
public:
    DummyAudio() {
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        subsystemOurs_ = SDL_WasInit(SDL_INIT_AUDIO) == 0;
        if (subsystemOurs_ && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error_ = std::string("SDL audio: ") + SDL_GetError();
            return;
        }
        Mix_Init(MIX_INIT_MP3);
        if (Mix_OpenAudio(kRate, MIX_DEFAULT_FORMAT, kChannels, kChunk) != 0) {
            error_ = std::string("Mix_OpenAudio: ") + Mix_GetError();
            return;
        }
        open_ = true;
    }
    ~DummyAudio() {
        if (open_) Mix_CloseAudio();
        Mix_Quit();
        if (subsystemOurs_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    DummyAudio(const DummyAudio&) = delete;
    DummyAudio& operator=(const DummyAudio&) = delete;

    const std::string& error() const { return error_; }

private:
    static constexpr int kRate = 44100;
    static constexpr int kChannels = 2;
    static constexpr int kChunk = 1024;
    bool open_ = false;
    bool subsystemOurs_ = false;
    std::string error_;
};

// Each decoder returns why the file failed, or empty text when it loaded.
using Decoder = std::function<std::string(const fs::path&)>;

std::string decodePicture(const fs::path& file) {
    SDL_Surface* surface = IMG_Load(file.c_str());
    if (!surface) return std::string("IMG_Load: ") + IMG_GetError();
    const bool empty = surface->w <= 0 || surface->h <= 0;
    SDL_FreeSurface(surface);
    return empty ? "the picture has no pixels" : "";
}

// A property list; one with a "frames" dictionary is an atlas and must load as one.
std::string decodePropertyList(const fs::path& file) {
    engine::RefPtr<engine::Ref> root(engine::PropertyList::readFile(file.string()));
    if (!root) return "not a readable property list";
    auto* dict = dynamic_cast<engine::Dictionary*>(root.get());
    if (!dict || !dict->get<engine::Dictionary>("frames")) return "";
    if (dict->get<engine::Dictionary>("frames")->count() == 0) return "the atlas has no frames";
    auto& cache = engine::SpriteFrameCache::getInstance();
    cache.removeAll();
    return cache.addSpriteFramesWithFile(file.string()) ? "" : "SpriteFrameCache refused the atlas";
}

std::string decodeFont(const fs::path& file) {
    std::string text;
    if (!engine::FileUtils::getInstance().readFile(file.string(), text)) return "cannot be read";
    engine::RefPtr<engine::BMFontConfig> font(
        engine::BMFontConfig::parse(text.data(), text.size(), file.filename().string()));
    if (!font) return "not a bitmap font";
    std::string lacking;
    for (const char* c = kFontText; *c; ++c)
        if (!font->findGlyph(static_cast<unsigned char>(*c))) lacking += *c;
    if (!lacking.empty()) return "no glyph for \"" + lacking + "\"";
    engine::RefPtr<engine::LabelBMFont> label(engine::LabelBMFont::create(kFontText, file.string()));
    if (!label) return "LabelBMFont refused the font";
    if (label->getContentSize().width <= 0) return "the label lays out no text";
    return "";
}

std::string decodeMap(const fs::path& file) {
    engine::RefPtr<engine::TMXTiledMap> map(engine::TMXTiledMap::create(file.string()));
    if (!map) return "TMXTiledMap refused the map";
    if (map->getLayers().empty()) return "the map has no tile layer";
    return "";
}

std::string decodeEffect(const fs::path& file) {
    Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
    if (!chunk) return std::string("Mix_LoadWAV: ") + Mix_GetError();
    const bool silent = chunk->alen == 0;
    Mix_FreeChunk(chunk);
    return silent ? "decodes to no samples" : "";
}

// An .mp3 is either music (a map's BGM) or an effect ("wizbo.mp3"): it must load both ways.
std::string decodeMusic(const fs::path& file) {
    Mix_Music* music = Mix_LoadMUS(file.c_str());
    if (!music) return std::string("Mix_LoadMUS: ") + Mix_GetError();
    Mix_FreeMusic(music);
    return decodeEffect(file);
}

const std::map<std::string, Decoder> kDecoders = {
    {".png", decodePicture}, {".plist", decodePropertyList}, {".fnt", decodeFont},
    {".tmx", decodeMap},     {".wav", decodeEffect},         {".mp3", decodeMusic},
};

std::vector<fs::path> packFiles() {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(kPack))
        if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// The scanner's own faults would hide missing names, so it is held to a small source first: names
// in comments do not count, a quote character does not start a string, a block comment keeps the
// line count, families expand, and a pattern without a range is reported rather than dropped.
TEST(PackNameScanner, FindsTheNamesAQuotedLiteralAsksFor) {
    const char* source = "// \"commented.png\"\n"                                         // 1
                         "/* \"blocked.wav\"\n"                                           // 2
                         "   \"blocked2.wav\" */ char q = '\"'; f(\"hero.png\");\n"       // 3
                         "play(\"jump.wav\"); load(std::string(\"x\") + \".tmx\");\n"     // 4
                         "snprintf(b, n, \"stone%d.png\", size); g(\"/srv/%s.plist\");\n" // 5
                         "h(\"screenshot.jpg\", \"frame%02d.png\", \"notes.txt\");\n";    // 6
    PackNameScanner scanner({{"stone%d.png", {1, 2}}}, {"screenshot.jpg"});
    scanner.scanText(source, "a.cpp");
    const std::map<std::string, std::string> expected = {
        {"hero.png", "a.cpp:3"},
        {"jump.wav", "a.cpp:4"},
        {"stone1.png", "a.cpp:5"},
        {"stone2.png", "a.cpp:5"},
    };
    EXPECT_EQ(scanner.names(), expected);
    ASSERT_EQ(scanner.problems().size(), 1u);
    EXPECT_NE(scanner.problems()[0].find("a.cpp:6: \"frame%02d.png\""), std::string::npos)
        << scanner.problems()[0];
}

TEST(ContentPack, EveryNameTheCodeAsksForIsInThePack) {
    ASSERT_TRUE(fs::exists(kPack / "sound")) << "build the content_pack target first";
    PackNameScanner scanner(gameFamilies(), kWrittenAtRunTime);
    scanner.scanTree(kSource / "Classes", kSource);
    for (const auto& problem : scanner.problems())
        ADD_FAILURE() << problem;
    ASSERT_FALSE(scanner.names().empty()) << "no asset name found in the game's sources";

    GameLookup lookup;
    LogCapture log;
    auto& frames = engine::SpriteFrameCache::getInstance();
    for (const char* atlas : kAtlases)
        EXPECT_TRUE(frames.addSpriteFramesWithFile(atlas)) << atlas << ": " << log.take();

    std::string missing;
    int count = 0;
    for (const auto& [name, where] : scanner.names()) {
        if (frames.hasSpriteFrame(name) ||
            !engine::FileUtils::getInstance().fullPathForFilename(name).empty())
            continue;
        missing += "\n  " + name + " (asked for at " + where + ")";
        ++count;
    }
    EXPECT_TRUE(missing.empty()) << count << " of " << scanner.names().size()
                                 << " names are neither a frame of the atlases nor a file of the pack:"
                                 << missing;
}

TEST(ContentPack, EveryGeneratedFileDecodesWithItsLoader) {
    ASSERT_TRUE(fs::exists(kPack / "sound")) << "build the content_pack target first";
    GameLookup lookup;
    DummyAudio audio;
    ASSERT_TRUE(audio.error().empty()) << audio.error();
    LogCapture log;

    std::map<std::string, int> decoded;
    std::string failures;
    for (const fs::path& file : packFiles()) {
        const std::string name = file.lexically_relative(kPack).generic_string();
        auto decoder = kDecoders.find(file.extension().string());
        if (decoder == kDecoders.end()) {
            failures += "\n  " + name + ": no loader of the game reads this kind of file";
            continue;
        }
        log.take();
        const std::string why = decoder->second(file);
        if (!why.empty()) {
            const std::string engineSaid = log.take();
            failures += "\n  " + name + ": " + why + (engineSaid.empty() ? "" : " (" + engineSaid + ")");
        }
        ++decoded[decoder->first];
    }
    EXPECT_TRUE(failures.empty()) << failures;
    // A pack with no file of a kind was not built or moved elsewhere: the loop above proved nothing.
    for (const auto& [ext, decoder] : kDecoders)
        EXPECT_GT(decoded[ext], 0) << "no " << ext << " file under " << kPack.filename();
}

} // namespace
