#pragma once

#include "engine/Node.h"
#include "engine/TMXLayer.h"
#include "engine/TMXMapInfo.h"
#include "engine/TMXObjectGroup.h"
#include "engine/Value.h"

#include <string>
#include <vector>

namespace engine {

// A TMX map as a node: its tile layers are children (z in file order), its object groups and
// properties are data. The origin is the map's lower-left corner; sizes are in points.
class TMXTiledMap : public Node {
public:
    // Null, with a log line naming the file and the reason, on any failure. The map is found through
    // FileUtils; the files it names are found from its folder (see TMXFileScope).
    static TMXTiledMap* create(const std::string& tmxFile, TMXFileScope scope = TMXFileScope::Sandboxed);
    // From map text; tileset files and pictures are looked for in baseDir (empty: through FileUtils).
    static TMXTiledMap* createWithXML(const std::string& xml, const std::string& baseDir);
    static TMXTiledMap* createWithInfo(TMXMapInfo info);

    String* propertyNamed(const std::string& name) const { return properties_->valueForKey(name); }
    Dictionary* getProperties() const { return properties_; }
    TMXLayer* layerNamed(const std::string& name) const;
    const std::vector<RefPtr<TMXLayer>>& getLayers() const { return layers_; }
    TMXObjectGroup* objectGroupNamed(const std::string& name) const;
    const std::vector<RefPtr<TMXObjectGroup>>& getObjectGroups() const { return objectGroups_; }
    // In tiles.
    const Size& getMapSize() const { return mapSize_; }
    // One cell in points (file pixels divided by the content scale factor).
    const Size& getTileSize() const { return tileSize_; }

private:
    TMXTiledMap() = default;
    bool initWithInfo(TMXMapInfo info);

    Size mapSize_;
    Size tileSize_;
    RefPtr<Dictionary> properties_;
    std::vector<RefPtr<TMXLayer>> layers_;
    std::vector<RefPtr<TMXObjectGroup>> objectGroups_;
};

} // namespace engine
