#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Texture2D.h"

#include <SDL.h>
#include <SDL_image.h>

#include <map>

namespace engine {

struct TextureCache::Impl {
    std::map<std::string, RefPtr<Texture2D>> byPath;
};

TextureCache& TextureCache::getInstance() {
    static TextureCache cache;
    return cache;
}

TextureCache::Impl& TextureCache::impl() {
    static Impl state;
    return state;
}

Texture2D* TextureCache::addImage(const std::string& name) {
    std::string path = FileUtils::getInstance().fullPathForFilename(name);
    if (path.empty()) {
        log("%s: picture not found", name.c_str());
        return nullptr;
    }
    auto& byPath = impl().byPath;
    if (auto it = byPath.find(path); it != byPath.end()) return it->second;
    SDL_Surface* surface = IMG_Load(path.c_str());
    if (!surface) {
        log("%s: cannot read the picture: %s", path.c_str(), IMG_GetError());
        return nullptr;
    }
    Texture2D* texture = Texture2D::createWithSurface(surface);
    if (!texture) {
        log("%s: cannot use the picture", path.c_str());
        return nullptr;
    }
    texture->setPath(path);
    byPath[path] = texture;
    return texture;
}

void TextureCache::removeTextureForKey(const std::string& name) {
    auto& byPath = impl().byPath;
    if (byPath.erase(name)) return;
    std::string path = FileUtils::getInstance().fullPathForFilename(name);
    if (!path.empty()) byPath.erase(path);
}

void TextureCache::removeAllTextures() { impl().byPath.clear(); }

void TextureCache::reloadAllTextures() { Texture2D::dropAllDeviceTextures(); }

} // namespace engine
