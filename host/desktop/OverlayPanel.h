#pragma once

#include "engine/Layer.h"
#include "engine/Types.h"

#include <string>
#include <vector>

// The look of everything the desktop host draws over the game: the game's own small bitmap font
// on dark boxes.
namespace overlaypanel {

inline constexpr const char* kFont = "score_mini.fnt";
inline constexpr const char* kLargeFont = "ab60.fnt";
inline constexpr engine::Color4B kBoxColour{16, 16, 32, 220};
inline constexpr engine::Color3B kTextColour{255, 255, 255};
inline constexpr engine::Color3B kHighlightColour{255, 224, 96};
inline constexpr engine::Color3B kTextOnHighlight{16, 16, 32};

// A box holding `lines` one under the other, each centred, with a margin; its origin is its
// lower-left corner (set its position to place it).
engine::LayerColor* box(const std::vector<std::string>& lines, const engine::Color4B& colour = kBoxColour,
                        const engine::Color3B& text = kTextColour);
// The same box with its centre at `centre`.
engine::LayerColor* boxAt(const std::vector<std::string>& lines, engine::Vec2 centre,
                          const engine::Color4B& colour = kBoxColour);
// `text` cut into lines of at most `width` characters at spaces (and inside longer words).
std::vector<std::string> wrap(const std::string& text, std::size_t width);

} // namespace overlaypanel
