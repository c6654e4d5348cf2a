/*
 * Builds the text boxes drawn over the game and cuts long text into lines for them. box() creates
 * the labels first to learn their size, then makes a panel that fits and places them from the top
 * down. boxAt() only moves the finished box, and wrap() counts characters without measuring the
 * font.
 */
#include "desktop/OverlayPanel.h"

#include "engine/LabelBMFont.h"

#include <algorithm>
#include <sstream>

namespace overlaypanel {

namespace {
constexpr float kMargin = 8;      // points around the text
constexpr float kLineSpacing = 2; // points between two lines
} // namespace

engine::LayerColor* box(const std::vector<std::string>& lines, const engine::Color4B& colour,
                        const engine::Color3B& text) {
    std::vector<engine::LabelBMFont*> labels;
    float width = 0, height = 0;
    for (const std::string& line : lines) {
        engine::LabelBMFont* label = engine::LabelBMFont::create(line.empty() ? " " : line, kFont);
        // A line that gets no label adds nothing to the size either, so it leaves no hole.
        if (!label) continue;
        label->setColor(text);
        labels.push_back(label);
        width = std::max(width, label->getContentSize().width);
        // Spacing is added only between labels: three of height 10 make 34.
        height += label->getContentSize().height + (labels.size() > 1 ? kLineSpacing : 0);
    }
    engine::LayerColor* panel = engine::LayerColor::create(colour, width + 2 * kMargin, height + 2 * kMargin);
    // y grows upward, so this is the upper edge of the text: with a height of 34 it is 42, and a
    // first label of height 10 is centred at 37.
    float top = height + kMargin;
    for (engine::LabelBMFont* label : labels) {
        const float h = label->getContentSize().height;
        label->setPosition(width * 0.5f + kMargin, top - h * 0.5f);
        panel->addChild(label);
        top -= h + kLineSpacing;
    }
    return panel;
}

engine::LayerColor* boxAt(const std::vector<std::string>& lines, engine::Vec2 centre,
                          const engine::Color4B& colour) {
    engine::LayerColor* panel = box(lines, colour);
    const engine::Size s = panel->getContentSize();
    panel->setPosition(centre.x - s.width * 0.5f, centre.y - s.height * 0.5f);
    return panel;
}

// `width` must be at least 1: at 0 the cutting loop would erase nothing and never end. Runs of
// spaces and line breaks in `text` count as one space.
std::vector<std::string> wrap(const std::string& text, std::size_t width) {
    std::vector<std::string> out;
    std::istringstream words(text);
    std::string line;
    for (std::string word; words >> word;) {
        // The 1 is the joining space: at width 10, `hello four` fits exactly, while `hello worlds`
        // would need 12 and is split.
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            out.push_back(line);
            line.clear();
        }
        // A word longer than a line (a path) is cut where the line ends.
        for (; word.size() > width; word.erase(0, width))
            out.push_back(word.substr(0, width));
        line += (line.empty() ? "" : " ") + word;
    }
    if (!line.empty()) out.push_back(line);
    return out;
}

} // namespace overlaypanel
