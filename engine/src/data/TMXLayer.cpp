/*
 * Holds one tile layer of a map and draws the part of it that is in view. Cells are stored row by
 * row from the top, while layer space measures y upward, so rows are turned over wherever a cell
 * meets a position. Each cell keeps its tile id and flip bits in one number, with 0 for an empty
 * cell. Drawing takes the visible area back into layer space, narrows it to a range of cells and
 * sends one quad for each cell with a texture.
 */
#include "engine/TMXLayer.h"

#include "engine/Director.h"
#include "engine/Renderer.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// floor(v) clamped to [lo, hi]; NaN gives lo.
int floorClamped(float v, int lo, int hi) {
    // The limits are tested before the cast, because converting a float outside the int range is
    // undefined.
    if (!(v >= static_cast<float>(lo))) return lo;
    if (v >= static_cast<float>(hi)) return hi;
    return static_cast<int>(std::floor(v));
}

} // namespace

TMXLayer* TMXLayer::create(TMXLayerInfo info, std::shared_ptr<const TMXTilesetList> tilesets,
                           const Size& tileSize, float contentScale) {
    auto* layer = new TMXLayer();
    layer->name_ = std::move(info.name);
    layer->width_ = info.width;
    layer->height_ = info.height;
    layer->tiles_ = std::move(info.tiles);
    // Missing cells are filled with 0. indexOf and draw count on exactly width times height
    // entries.
    layer->tiles_.resize(static_cast<std::size_t>(info.width) * static_cast<std::size_t>(info.height));
    layer->properties_ = info.properties ? info.properties.get() : Dictionary::create();
    layer->tilesets_ = std::move(tilesets);
    layer->tileSize_ = tileSize;
    layer->contentScale_ = contentScale > 0 ? contentScale : 1;
    layer->setVisible(info.visible);
    // Rounded to the nearest step: 0.5 gives 127.5 and so 128.
    layer->setOpacity(static_cast<uint8_t>(std::lround(std::clamp(info.opacity, 0.0f, 1.0f) * 255)));
    layer->setContentSize(
        {tileSize.width * static_cast<float>(info.width), tileSize.height * static_cast<float>(info.height)});
    if (layer->tilesets_ && tileSize.width > 0 && tileSize.height > 0) {
        // Finds how many extra cells a tile larger than its cell can cover. With a side of 64 and
        // cells of 32, ceil(2) - 1 gives 1; a tile that fits its cell gives 0.
        for (const TMXTileset& ts : *layer->tilesets_) {
            // A diagonal flip swaps the sides, so either side may reach along either axis.
            float side =
                static_cast<float>(std::max(ts.info.tileWidth, ts.info.tileHeight)) / layer->contentScale_;
            layer->overhangColumns_ =
                std::max(layer->overhangColumns_, static_cast<int>(std::ceil(side / tileSize.width)) - 1);
            layer->overhangRows_ =
                std::max(layer->overhangRows_, static_cast<int>(std::ceil(side / tileSize.height)) - 1);
        }
    }
    // The pool now holds the creating reference, so a caller that keeps the layer past the next
    // drain must retain it.
    layer->autorelease();
    return layer;
}

bool TMXLayer::indexOf(const Vec2& tileCoord, std::size_t& index) const {
    // Written so that NaN falls outside.
    if (!(tileCoord.x >= 0 && tileCoord.x < static_cast<float>(width_) && tileCoord.y >= 0 &&
          tileCoord.y < static_cast<float>(height_)))
        return false;
    // The fraction is dropped: in a layer 10 wide, (3.7, 2) is index 23.
    auto x = static_cast<std::size_t>(tileCoord.x);
    auto y = static_cast<std::size_t>(tileCoord.y);
    index = y * static_cast<std::size_t>(width_) + x;
    return true;
}

uint32_t TMXLayer::tileGIDAt(const Vec2& tileCoord, uint32_t* flags) const {
    std::size_t index = 0;
    // Outside the layer both the id and the flags read as 0, like an empty cell.
    uint32_t raw = indexOf(tileCoord, index) ? tiles_[index] : 0;
    if (flags) *flags = raw & kTMXFlipFlags;
    return raw & kTMXGidMask;
}

void TMXLayer::setTileGID(uint32_t gid, const Vec2& tileCoord) {
    std::size_t index = 0;
    // gid may carry flip bits. An id of 0 drops them, so an empty cell is stored as plain 0.
    // Coordinates outside the layer are ignored.
    if (indexOf(tileCoord, index)) tiles_[index] = (gid & kTMXGidMask) == 0 ? 0 : gid;
}

Vec2 TMXLayer::positionAt(const Vec2& tileCoord) const {
    // Gives the cell's lower left corner. With 10 rows of height 32, cell (2, 0) of width 32 lies
    // at (64, 288).
    return {std::floor(tileCoord.x) * tileSize_.width,
            (static_cast<float>(height_) - 1 - std::floor(tileCoord.y)) * tileSize_.height};
}

const TMXTileset* TMXLayer::tilesetFor(uint32_t gid) const {
    // Needs the tilesets in ascending order of firstGid. With first ids 1 and 101, gid 150 stops
    // at the second and gid 60 at the first. An id past the end of the tileset found has no tile.
    for (auto it = tilesets_->rbegin(); it != tilesets_->rend(); ++it)
        if (it->info.firstGid <= gid) return it->info.containsGid(gid) ? &*it : nullptr;
    return nullptr;
}

void TMXLayer::draw(Renderer& renderer, const AffineTransform& toWorld) {
    if (!tilesets_ || tilesets_->empty() || tiles_.empty() || tileSize_.width <= 0 || tileSize_.height <= 0)
        return;
    // A transform with a zero determinant, such as a scale of 0, flattens the layer and has no
    // inverse.
    if (toWorld.a * toWorld.d - toWorld.b * toWorld.c == 0) return;

    // The visible design area in the layer's own space, as a box of cells.
    Director& director = Director::getInstance();
    Vec2 origin = director.getVisibleOrigin();
    Size visible = director.getVisibleSize();
    Rect box = toWorld.inverted().applyToRect({origin.x, origin.y, visible.width, visible.height});
    // Cells that share area with the box; a cell that only touches its edge is left out. Rows count
    // from the bottom.
    int colFirst = floorClamped(box.minX() / tileSize_.width, -1, width_) - overhangColumns_;
    // With cells 32 wide, a right edge at 64 gives ceil(2) - 1 = 1, leaving out column 2, which
    // starts there; an edge at 65 includes it.
    int colLast = floorClamped(std::ceil(box.maxX() / tileSize_.width) - 1, -1, width_);
    // Only the first row and column move back, because large tiles reach up and to the right of
    // their cell.
    int upFirst = floorClamped(box.minY() / tileSize_.height, -1, height_) - overhangRows_;
    int upLast = floorClamped(std::ceil(box.maxY() / tileSize_.height) - 1, -1, height_);
    colFirst = std::max(colFirst, 0);
    upFirst = std::max(upFirst, 0);
    colLast = std::min(colLast, width_ - 1);
    upLast = std::min(upLast, height_ - 1);
    // The clamps above reach one cell past each side, so a view wholly below or left of the layer
    // ends at -1 and is caught here.
    if (colFirst > colLast || upFirst > upLast) return;

    const Color3B& tint = getDisplayedColor();
    Color4B color{tint.r, tint.g, tint.b, getDisplayedOpacity()};
    for (int up = upFirst; up <= upLast; ++up) {
        // With 10 rows, up 0 is stored row 9.
        std::size_t rowStart = static_cast<std::size_t>(height_ - 1 - up) * static_cast<std::size_t>(width_);
        for (int col = colFirst; col <= colLast; ++col) {
            uint32_t raw = tiles_[rowStart + static_cast<std::size_t>(col)];
            uint32_t gid = raw & kTMXGidMask;
            if (gid == 0) continue;
            const TMXTileset* ts = tilesetFor(gid);
            if (!ts || !ts->texture) continue;
            Rect src = ts->info.rectForGid(gid);
            // The source rectangle stays in picture pixels, and only the drawn size is scaled.
            float w = src.size.width / contentScale_, h = src.size.height / contentScale_;
            bool diagonal = (raw & kTMXFlippedDiagonally) != 0;
            bool flipX = (raw & kTMXFlippedHorizontally) != 0;
            bool flipY = (raw & kTMXFlippedVertically) != 0;
            if (diagonal) {
                // The mirror across the diagonal is the picture turned a quarter counter-clockwise
                // (what the renderer does for a picture stored turned) and then flipped vertically.
                src.size = {src.size.height, src.size.width};
                std::swap(w, h);
                // Toggled rather than set, so the tile's own vertical flip cancels the one that
                // the diagonal needs.
                flipY = !flipY;
            }
            Rect local(static_cast<float>(col) * tileSize_.width, static_cast<float>(up) * tileSize_.height,
                       w, h);
            renderer.drawTexturedQuad(ts->texture, src, diagonal, flipX, flipY, local, toWorld, color);
        }
    }
}

} // namespace engine
