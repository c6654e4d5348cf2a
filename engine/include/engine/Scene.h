#pragma once

#include "engine/Node.h"

namespace engine {

// The root of a screen; its size is the visible design area.
class Scene : public Node {
public:
    ENGINE_CREATE_FUNC(Scene)
    // A new scene holding `layer` (every screen of the game is one layer in a scene); null when
    // the layer could not be made.
    static Scene* createWithLayer(Node* layer);
    bool init() override;
};

} // namespace engine
