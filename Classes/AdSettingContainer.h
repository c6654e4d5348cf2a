#pragma once

#include "engine/Node.h"
#include "engine/Value.h"

#include <string>

// One candidate of the house advertisement: its weight, its picture and the address it opens.
class AdSettingContainer : public engine::Node {
public:
    static AdSettingContainer* create(int weight, const std::string& image, const std::string& link) {
        auto* entry = new AdSettingContainer();
        entry->percent = weight;
        entry->imageUrl = engine::String::create(image);
        entry->linkUrl = engine::String::create(link);
        entry->autorelease();
        return entry;
    }

    int percent = 0;
    engine::RefPtr<engine::String> imageUrl;
    engine::RefPtr<engine::String> linkUrl;

private:
    AdSettingContainer() = default;
};
