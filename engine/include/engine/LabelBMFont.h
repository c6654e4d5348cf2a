#pragma once

#include "engine/BMFontConfig.h"
#include "engine/Node.h"
#include "engine/Texture2D.h"

#include <string>
#include <vector>

namespace engine {

// A line (or lines) of text drawn from a bitmap font. Anchor (0.5, 0.5); the content size is the
// laid-out text in points (font pixels divided by the content scale factor).
class LabelBMFont : public Node {
public:
    // `fntName` is resolved through FileUtils; its page pictures are looked up beside it. Null (with
    // a log line) when the font or a page picture cannot be loaded.
    static LabelBMFont* create(const std::string& text, const std::string& fntName);
    bool initWithString(const std::string& text, const std::string& fntName);

    // Lays the text out again; characters the font lacks are skipped.
    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    BMFontConfig* getConfig() const { return config_; }
    // The laid-out glyphs, in pixels (see BMFontLayout).
    const BMFontLayout& getLayout() const { return layout_; }

    void draw(Renderer& renderer, const AffineTransform& toWorld) override;

private:
    LabelBMFont() = default;

    std::string text_;
    RefPtr<BMFontConfig> config_;
    std::vector<RefPtr<Texture2D>> pages_;
    BMFontLayout layout_;
    float pixelsPerPoint_ = 1;
};

} // namespace engine
