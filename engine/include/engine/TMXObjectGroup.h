#pragma once

#include "engine/Ref.h"
#include "engine/Value.h"

#include <string>

namespace engine {

// A named group of map objects. Every object is a Dictionary of Strings: "name", "type", "x", "y",
// "width", "height" (file pixels; "y" measured up from the map's bottom edge to the object's bottom
// edge) and each custom property.
class TMXObjectGroup : public Ref {
public:
    static TMXObjectGroup* create(const std::string& groupName);

    const std::string& getGroupName() const { return name_; }
    Dictionary* getProperties() const { return properties_; }
    String* propertyNamed(const std::string& name) const { return properties_->valueForKey(name); }
    Array* getObjects() const { return objects_; }
    // The first object with that "name", or null.
    Dictionary* objectNamed(const std::string& name) const;

private:
    TMXObjectGroup() = default;

    std::string name_;
    RefPtr<Dictionary> properties_;
    RefPtr<Array> objects_;
};

} // namespace engine
