#pragma once

#include "engine/Node.h"

namespace engine {

// The root of a screen; its size is the visible design area.
class Scene : public Node {
public:
    ENGINE_CREATE_FUNC(Scene)
    bool init() override;
};

} // namespace engine
