/*
 * Keeps one shared table of textures keyed by resolved file path, so that repeated requests for a
 * picture get the same texture. Both add calls go through load, which either makes sure the pixels
 * are decoded before it returns or settles for the size in the file header. The table holds a
 * counted reference, while callers get a plain pointer that adds none.
 */
#include "PictureFile.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Texture2D.h"

#include <SDL.h>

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

Texture2D* TextureCache::addImage(const std::string& name) { return load(name, true); }

Texture2D* TextureCache::addImageDeferred(const std::string& name) { return load(name, false); }

Texture2D* TextureCache::load(const std::string& name, bool decodeNow) {
    std::string path = FileUtils::getInstance().fullPathForFilename(name);
    if (path.empty()) {
        log("%s: picture not found", name.c_str());
        return nullptr;
    }
    auto& byPath = impl().byPath;
    // The lookup uses the full path, so two names that resolve to one file share a texture.
    if (auto it = byPath.find(path); it != byPath.end()) return it->second;
    int width = 0, height = 0;
    const bool sized = picturefile::readSize(path, width, height);
    RefPtr<Texture2D> texture;
    if (sized) texture = Texture2D::createFromFile(path, width, height);
    if (!sized && !decodeNow) {
        log("%s: cannot read the picture: no PNG or JPEG header", path.c_str());
        return nullptr;
    }
    if (decodeNow) {
        if (!texture) {
            // A format whose header we do not read: its size comes from decoding it.
            std::string error;
            SDL_Surface* surface = picturefile::decode(path, error);
            if (!surface) {
                log("%s: cannot read the picture: %s", path.c_str(), error.c_str());
                return nullptr;
            }
            texture = Texture2D::createFromFile(path, surface->w, surface->h);
            // With a texture made, the surface passes to it; otherwise nothing else holds the
            // surface and it is freed here.
            if (texture)
                texture->setSurface(surface);
            else
                SDL_FreeSurface(surface);
        }
        if (!texture || !texture->getSurface()) return nullptr; // logged by the texture
    }
    byPath[path] = texture;
    return texture;
}

void TextureCache::removeTextureForKey(const std::string& name) {
    auto& byPath = impl().byPath;
    // Entries are stored under full paths, so a key given in that form is erased without a file
    // search.
    if (byPath.erase(name)) return;
    std::string path = FileUtils::getInstance().fullPathForFilename(name);
    if (!path.empty()) byPath.erase(path);
}

void TextureCache::removeAllTextures() { impl().byPath.clear(); }

void TextureCache::reloadAllTextures() { Texture2D::dropAllDeviceTextures(); }

} // namespace engine
