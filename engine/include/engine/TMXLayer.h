#pragma once

#include "engine/Node.h"
#include "engine/TMXLayerInfo.h"
#include "engine/TMXTilesetInfo.h"
#include "engine/Texture2D.h"
#include "engine/Value.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// A tileset with its picture, shared by every layer of one map. The texture is null when the
// picture could not be loaded; its tiles are then not drawn.
struct TMXTileset {
    TMXTilesetInfo info;
    RefPtr<Texture2D> texture;
};
using TMXTilesetList = std::vector<TMXTileset>;

// One tile layer of a map. Tile coordinates: x is the column from the left, y the row from the top.
// Its local space has the origin at the layer's lower-left corner, in points.
class TMXLayer : public Node {
public:
    // tileSize is the map's cell in points; contentScale turns tileset pixels into points.
    static TMXLayer* create(TMXLayerInfo info, std::shared_ptr<const TMXTilesetList> tilesets,
                            const Size& tileSize, float contentScale);

    const std::string& getLayerName() const { return name_; }
    Size getLayerSize() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
    const Size& getMapTileSize() const { return tileSize_; }

    // The tile id at the coordinate without its flip flags; 0 for an empty cell or a coordinate
    // outside the layer. `flags` (optional) receives the flip flags.
    uint32_t tileGIDAt(const Vec2& tileCoord, uint32_t* flags = nullptr) const;
    // gid may carry flip flags; a coordinate outside the layer is ignored.
    void setTileGID(uint32_t gid, const Vec2& tileCoord);
    void setTileGID(uint32_t gid, const Vec2& tileCoord, uint32_t flags) {
        setTileGID(gid | flags, tileCoord);
    }
    void removeTileAt(const Vec2& tileCoord) { setTileGID(0, tileCoord); }
    // The lower-left corner of a cell in the layer's space.
    Vec2 positionAt(const Vec2& tileCoord) const;

    Dictionary* getProperties() const { return properties_; }
    String* propertyNamed(const std::string& name) const { return properties_->valueForKey(name); }

    // Draws the tiles that fall inside the visible design area.
    void draw(Renderer& renderer, const AffineTransform& toWorld) override;

private:
    TMXLayer() = default;
    // Index into tiles_, or false when the coordinate is outside the layer.
    bool indexOf(const Vec2& tileCoord, std::size_t& index) const;
    const TMXTileset* tilesetFor(uint32_t gid) const;

    std::string name_;
    int width_ = 0;
    int height_ = 0;
    std::vector<uint32_t> tiles_;
    RefPtr<Dictionary> properties_;
    std::shared_ptr<const TMXTilesetList> tilesets_;
    Size tileSize_;
    float contentScale_ = 1;
    // How many cells the largest tile picture reaches past its own cell (right and up).
    int overhangColumns_ = 0;
    int overhangRows_ = 0;
};

} // namespace engine
