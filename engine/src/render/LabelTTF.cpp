/*
 * Renders a whole text into one picture with SDL_ttf and draws that picture as a single quad.
 * Initialisation resolves the font name to a file and the point size to a pixel size; each change
 * of text then renders again with the font kept open in a process-wide store. The picture is
 * white, and colour and opacity are applied when it is drawn. Sizes are pixels on the texture side
 * and points on the node side.
 */
#include "engine/LabelTTF.h"

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Renderer.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <utility>

namespace engine {

namespace {

// Where the usual system fonts live: Debian's fonts-dejavu-core first, then other desktop layouts
// and the phone's own fonts.
constexpr const char* kSystemFontCandidates[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/TTF/DejaVuSans.ttf",
    "/usr/local/share/fonts/DejaVuSans.ttf",
    "/system/fonts/Roboto-Regular.ttf",
    "/system/fonts/DroidSans.ttf",
};

// Sizes beyond this would make pictures larger than any texture we can use.
constexpr int kMaxPixelSize = 512;

// Opens each (file, pixel size) once and keeps it for the life of the process; starts SDL_ttf on
// first use.
class TrueTypeFonts {
public:
    static TrueTypeFonts& instance() {
        static TrueTypeFonts fonts;
        return fonts;
    }

    // The fonts must be closed while SDL_ttf is still running, so TTF_Quit comes last.
    ~TrueTypeFonts() {
        for (auto& entry : open_)
            TTF_CloseFont(entry.second);
        if (started_) TTF_Quit();
    }

    // The font file for a requested name; empty (with a log line) when there is none at all.
    std::string resolve(const std::string& name) {
        FileUtils& files = FileUtils::getInstance();
        if (!name.empty()) {
            std::string path = files.fullPathForFilename(name);
            // A name such as "Title" is tried again as "Title.ttf". The length test comes first
            // because size() - 4 would wrap round for a shorter name.
            if (path.empty() && (name.size() < 4 || name.compare(name.size() - 4, 4, ".ttf") != 0))
                path = files.fullPathForFilename(name + ".ttf");
            if (!path.empty()) return path;
        }
        std::string fallback = systemFont();
        if (fallback.empty()) {
            log("%s: font not found and no system font is installed", name.c_str());
        } else if (reportedFallbacks_.insert(name).second) {
            log("%s: font not found, using %s", name.c_str(), fallback.c_str());
        }
        return fallback;
    }

    // The store keeps ownership of the font, so callers must not close it. A failed open is not
    // remembered, and the next call for the same key tries again.
    TTF_Font* open(const std::string& path, int pixelSize) {
        auto key = std::make_pair(path, pixelSize);
        if (auto it = open_.find(key); it != open_.end()) return it->second;
        if (!start()) return nullptr;
        TTF_Font* font = TTF_OpenFont(path.c_str(), pixelSize);
        if (!font) {
            log("%s: cannot open font: %s", path.c_str(), TTF_GetError());
            return nullptr;
        }
        open_[key] = font;
        return font;
    }

private:
    bool start() {
        if (started_) return true;
        if (TTF_Init() != 0) {
            log("TrueType: cannot start: %s", TTF_GetError());
            return false;
        }
        started_ = true;
        return true;
    }

    std::string systemFont() {
        // The flag is set before the search, so a search that finds nothing is not repeated
        // either; the name then stays empty.
        if (!systemFontChecked_) {
            systemFontChecked_ = true;
            for (const char* candidate : kSystemFontCandidates) {
                // Opening the file only tests that it is there and readable; the first candidate
                // that opens wins.
                if (SDL_RWops* rw = SDL_RWFromFile(candidate, "rb")) {
                    SDL_RWclose(rw);
                    systemFont_ = candidate;
                    break;
                }
            }
        }
        return systemFont_;
    }

    // The size is part of the key because a font is opened at one size: the same file at 24 and at
    // 48 pixels makes two entries.
    std::map<std::pair<std::string, int>, TTF_Font*> open_;
    // Names whose replacement has been logged, so that many labels with the same missing font give
    // one line.
    std::set<std::string> reportedFallbacks_;
    std::string systemFont_;
    bool systemFontChecked_ = false;
    bool started_ = false;
};

} // namespace

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontNameOrFile, float fontSize) {
    std::unique_ptr<LabelTTF> label(new LabelTTF());
    if (!label->initWithString(text, fontNameOrFile, fontSize)) return nullptr;
    label->autorelease();
    return label.release();
}

bool LabelTTF::initWithString(const std::string& text, const std::string& fontNameOrFile, float fontSize) {
    if (!Node::init()) return false;
    // Written as a negation so that NaN is refused along with zero and negative sizes.
    if (!(fontSize > 0)) {
        log("%s: bad font size %g", fontNameOrFile.c_str(), static_cast<double>(fontSize));
        return false;
    }
    std::string path = TrueTypeFonts::instance().resolve(fontNameOrFile);
    if (path.empty()) return false;
    // The picture is made at device pixels so that it stays sharp at the content scale.
    float scale = Director::getInstance().getContentScaleFactor();
    // A size of 24 at scale 2 gives 48 pixels. At scale 1 a size of 0.3 rounds to 0 and is raised
    // to 1, and 600 is cut to 512.
    int pixels = static_cast<int>(std::lround(fontSize * (scale > 0 ? scale : 1)));
    pixels = std::clamp(pixels, 1, kMaxPixelSize);
    // Opening the font here makes a bad file fail the initialisation; setString then gets the same
    // font from the store.
    if (!TrueTypeFonts::instance().open(path, pixels)) return false;
    fontPath_ = std::move(path);
    fontSize_ = fontSize;
    pixelSize_ = pixels;
    setAnchorPoint({0.5f, 0.5f});
    // This needs the path and pixel size set above. It reports no result, so a text that cannot be
    // rendered leaves an empty label, not a failed one.
    setString(text);
    return true;
}

void LabelTTF::setString(const std::string& text) {
    text_ = text;
    // The old picture and size go first, so an empty text or a failure further down leaves a label
    // that draws nothing and has no size.
    texture_ = nullptr;
    setContentSize({});
    if (text_.empty() || fontPath_.empty()) return;
    TTF_Font* font = TrueTypeFonts::instance().open(fontPath_, pixelSize_);
    if (!font) return;

    // White lets the vertex colour in draw tint the text, so a change of colour needs no new
    // rendering.
    const SDL_Color white{255, 255, 255, 255};
    // Wrapping at width 0 breaks only at the newlines of the text.
    SDL_Surface* surface = text_.find('\n') == std::string::npos
                               ? TTF_RenderUTF8_Blended(font, text_.c_str(), white)
                               : TTF_RenderUTF8_Blended_Wrapped(font, text_.c_str(), white, 0);
    if (!surface) {
        log("%s: cannot render text: %s", fontPath_.c_str(), TTF_GetError());
        return;
    }
    Texture2D* texture = Texture2D::createWithSurface(surface);
    if (!texture) return;
    texture_ = texture;
    float scale = Director::getInstance().getContentScaleFactor();
    if (!(scale > 0)) scale = 1;
    // Back from device pixels to points: a picture 96 pixels wide at scale 2 makes the label 48
    // points wide.
    setContentSize({static_cast<float>(texture->getPixelsWide()) / scale,
                    static_cast<float>(texture->getPixelsHigh()) / scale});
}

void LabelTTF::draw(Renderer& renderer, const AffineTransform& toWorld) {
    if (!texture_) return;
    const Color3B& c = getDisplayedColor();
    Color4B color{c.r, c.g, c.b, getDisplayedOpacity()};
    if (color.a == 0) return;
    const Size& size = getContentSize();
    Rect src(0, 0, static_cast<float>(texture_->getPixelsWide()),
             static_cast<float>(texture_->getPixelsHigh()));
    renderer.drawTexturedQuad(texture_, src, false, false, false, Rect(0, 0, size.width, size.height),
                              toWorld, color);
}

} // namespace engine
