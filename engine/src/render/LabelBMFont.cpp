/*
 * Draws text from a bitmap font whose glyph boxes come from a cached font file and whose pictures
 * come from the texture cache. Setting the text builds a layout in pixels once; each draw then
 * walks its quads and scales them to points. The label holds a reference to each page picture, and
 * a quad picks its page by index.
 */
#include "engine/LabelBMFont.h"

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Renderer.h"

#include <memory>

namespace engine {

LabelBMFont* LabelBMFont::create(const std::string& text, const std::string& fntName) {
    std::unique_ptr<LabelBMFont> label(new LabelBMFont());
    if (!label->initWithString(text, fntName)) return nullptr;
    label->autorelease();
    return label.release();
}

bool LabelBMFont::initWithString(const std::string& text, const std::string& fntName) {
    if (!Node::init()) return false;
    BMFontConfig* config = BMFontCache::getInstance().load(fntName);
    if (!config) return false;

    // Page files are named relative to the font file: "fonts/a.fnt" gives the prefix "fonts/", and
    // a path without a slash gives none.
    const std::string& path = config->getPath();
    std::size_t slash = path.find_last_of('/');
    std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    std::vector<RefPtr<Texture2D>> pages;
    for (const std::string& file : config->getPageFiles()) {
        // Decoded when the label is first drawn: the glyph boxes come from the font file.
        Texture2D* texture = TextureCache::getInstance().addImageDeferred(dir + file);
        if (!texture) {
            log("%s: page picture '%s' could not be loaded", fntName.c_str(), file.c_str());
            return false;
        }
        pages.emplace_back(texture);
    }
    // These are set only once the whole page list is there, and before setString, which lays out
    // nothing without a config.
    config_ = config;
    pages_ = std::move(pages);
    setAnchorPoint({0.5f, 0.5f});
    setString(text);
    return true;
}

void LabelBMFont::setString(const std::string& text) {
    text_ = text;
    if (!config_) return;
    layout_ = BMFontLayout::build(*config_, text_);
    float scale = Director::getInstance().getContentScaleFactor();
    pixelsPerPoint_ = scale > 0 ? scale : 1;
    setContentSize({layout_.widthPixels / pixelsPerPoint_, layout_.heightPixels / pixelsPerPoint_});
}

void LabelBMFont::draw(Renderer& renderer, const AffineTransform& toWorld) {
    if (layout_.quads.empty()) return;
    const Color3B& c = getDisplayedColor();
    Color4B color{c.r, c.g, c.b, getDisplayedOpacity()};
    if (color.a == 0) return;
    // The factor is the one setString stored, so quads and content size agree: at 2 pixels per
    // point a glyph 30 pixels wide is drawn 15 points wide.
    const float k = 1 / pixelsPerPoint_;
    for (const BMFontLayout::Quad& q : layout_.quads) {
        Rect local(q.local.origin.x * k, q.local.origin.y * k, q.local.size.width * k,
                   q.local.size.height * k);
        renderer.drawTexturedQuad(pages_[static_cast<std::size_t>(q.page)], q.srcPixels, false, false, false,
                                  local, toWorld, color);
    }
}

} // namespace engine
