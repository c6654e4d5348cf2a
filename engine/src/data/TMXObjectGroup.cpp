/*
 * Builds autoreleased groups that start with no objects, and looks objects up by a linear scan in
 * which entries that are not dictionaries are skipped and the first match wins.
 */
#include "engine/TMXObjectGroup.h"

namespace engine {

TMXObjectGroup* TMXObjectGroup::create(const std::string& groupName) {
    auto* group = new TMXObjectGroup();
    group->name_ = groupName;
    group->properties_ = Dictionary::create();
    group->objects_ = Array::create();
    group->autorelease();
    return group;
}

Dictionary* TMXObjectGroup::objectNamed(const std::string& name) const {
    for (const auto& item : *objects_) {
        auto* object = dynamic_cast<Dictionary*>(item.get());
        if (object && object->stringForKey("name") == name) return object;
    }
    return nullptr;
}

} // namespace engine
