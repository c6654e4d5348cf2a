#include "engine/Value.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <strings.h>

namespace engine {

String* String::create(std::string value) {
    auto* s = new String(std::move(value));
    s->autorelease();
    return s;
}

// Leading digits as an integer, 0 when there are none; clamped to the int range.
int String::intValue() const {
    long long v = std::strtoll(value_.c_str(), nullptr, 10);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

float String::floatValue() const { return std::strtof(value_.c_str(), nullptr); }

// Empty text, "0" and "false" are false, like <false/> read from a property list.
bool String::boolValue() const {
    if (value_.empty()) return false;
    return value_ != "0" && ::strcasecmp(value_.c_str(), "false") != 0;
}

Array* Array::create() {
    auto* a = new Array();
    a->autorelease();
    return a;
}

void Array::insertObject(Ref* object, std::size_t index) {
    items_.emplace(items_.begin() + static_cast<std::ptrdiff_t>(std::min(index, items_.size())), object);
}

void Array::removeObjectAtIndex(std::size_t index) {
    if (index < items_.size()) items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
}

void Array::removeObject(Ref* object) {
    std::size_t i = indexOfObject(object);
    if (i < items_.size()) removeObjectAtIndex(i);
}

std::size_t Array::indexOfObject(Ref* object) const {
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i].get() == object) return i;
    return items_.size();
}

Dictionary* Dictionary::create() {
    auto* d = new Dictionary();
    d->autorelease();
    return d;
}

Ref* Dictionary::objectForKey(const std::string& key) const {
    auto it = items_.find(key);
    return it == items_.end() ? nullptr : it->second.get();
}

std::string Dictionary::stringForKey(const std::string& key) const {
    const String* s = valueForKey(key);
    return s ? s->getString() : std::string();
}

void Dictionary::setString(const std::string& value, const std::string& key) {
    setObject(String::create(value), key);
}

std::vector<std::string> Dictionary::allKeys() const {
    std::vector<std::string> keys;
    keys.reserve(items_.size());
    for (const auto& entry : items_)
        keys.push_back(entry.first);
    return keys;
}

} // namespace engine
