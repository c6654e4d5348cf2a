/*
 * Makes scenes with the content size of the window and wraps a given layer in one; a null layer
 * gives null.
 */
#include "engine/Scene.h"

#include "engine/Director.h"

namespace engine {

Scene* Scene::createWithLayer(Node* layer) {
    if (!layer) return nullptr;
    Scene* scene = create();
    scene->addChild(layer);
    return scene;
}

bool Scene::init() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::getInstance().getWinSize());
    return true;
}

} // namespace engine
