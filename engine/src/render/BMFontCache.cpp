/*
 * Loads bitmap font descriptions and keeps them by resolved full path, so names that lead to the
 * same path share one config. A failed load stores nothing, and the next call tries again.
 */
#include "engine/BMFontConfig.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace engine {

BMFontCache& BMFontCache::getInstance() {
    static BMFontCache cache;
    return cache;
}

BMFontConfig* BMFontCache::load(const std::string& fntName) {
    FileUtils& files = FileUtils::getInstance();
    std::string path = files.fullPathForFilename(fntName);
    if (path.empty()) {
        log("%s: font file not found", fntName.c_str());
        return nullptr;
    }
    if (auto it = configs_.find(path); it != configs_.end()) return it->second.get();

    std::string text;
    if (!files.readFile(path, text)) return nullptr; // readFile logs the reason
    BMFontConfig* config = BMFontConfig::parse(text.data(), text.size(), fntName);
    if (!config) return nullptr;
    // Page names come from data: they must stay beside the font.
    for (const std::string& page : config->getPageFiles()) {
        if (!FileUtils::isSafeRelativeName(page)) {
            log("%s: unsafe page file name '%s'", fntName.c_str(), page.c_str());
            return nullptr;
        }
    }
    // Stored only after every page name has passed, so a later hit in configs_ needs no second
    // check.
    config->setPath(path);
    configs_[path] = config;
    return config;
}

} // namespace engine
