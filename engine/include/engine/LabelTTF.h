#pragma once

#include "engine/Node.h"
#include "engine/Texture2D.h"

#include <string>

namespace engine {

// Text drawn with a TrueType font into a picture of white glyphs, tinted by the displayed colour
// when drawn. Anchor (0.5, 0.5); the content size is the picture in points.
class LabelTTF : public Node {
public:
    // `fontNameOrFile` is a .ttf resolved through FileUtils (the ".ttf" may be left out); when it is
    // not found, a font of the system stands in. `fontSize` is in points. Null (with a log line)
    // when no font can be opened.
    static LabelTTF* create(const std::string& text, const std::string& fontNameOrFile, float fontSize);
    bool initWithString(const std::string& text, const std::string& fontNameOrFile, float fontSize);

    // Renders the picture again; an empty string has no picture and a zero size.
    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    float getFontSize() const { return fontSize_; }
    // The font file in use (the system font when the requested one was not found).
    const std::string& getFontPath() const { return fontPath_; }
    Texture2D* getTexture() const { return texture_; }

    void draw(Renderer& renderer, const AffineTransform& toWorld) override;

private:
    LabelTTF() = default;

    std::string text_;
    std::string fontPath_;
    float fontSize_ = 0;
    int pixelSize_ = 0;
    RefPtr<Texture2D> texture_;
};

} // namespace engine
