#pragma once

#include "engine/Ref.h"

#include <map>
#include <string>
#include <vector>

namespace engine {

// Reference-counted values as property lists and TMX objects hand them over. Scalars of a property
// list (integer, real, true, false, date, data) are read into String with their text.
class String : public Ref {
public:
    explicit String(std::string value = {}) : value_(std::move(value)) {}
    static String* create(std::string value);

    const std::string& getString() const { return value_; }
    const char* getCString() const { return value_.c_str(); }
    void setString(std::string value) { value_ = std::move(value); }
    int intValue() const;
    float floatValue() const;
    bool boolValue() const;
    std::size_t length() const { return value_.size(); }

private:
    std::string value_;
};

class Array : public Ref {
public:
    static Array* create();

    std::size_t count() const { return items_.size(); }
    Ref* objectAtIndex(std::size_t i) const { return i < items_.size() ? items_[i].get() : nullptr; }
    template <class T>
    T* at(std::size_t i) const {
        return dynamic_cast<T*>(objectAtIndex(i));
    }
    void addObject(Ref* object) { items_.emplace_back(object); }
    void insertObject(Ref* object, std::size_t index);
    void removeObjectAtIndex(std::size_t index);
    void removeObject(Ref* object);
    void removeAllObjects() { items_.clear(); }
    std::size_t indexOfObject(Ref* object) const; // count() when absent
    bool containsObject(Ref* object) const { return indexOfObject(object) < count(); }

    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    std::vector<RefPtr<Ref>> items_;
};

class Dictionary : public Ref {
public:
    static Dictionary* create();

    Ref* objectForKey(const std::string& key) const;
    template <class T>
    T* get(const std::string& key) const {
        return dynamic_cast<T*>(objectForKey(key));
    }
    // The text under key, or empty text when absent or not a string.
    std::string stringForKey(const std::string& key) const;
    // The String under key, or null.
    String* valueForKey(const std::string& key) const { return get<String>(key); }
    bool hasKey(const std::string& key) const { return items_.count(key) != 0; }
    void setObject(Ref* object, const std::string& key) { items_[key] = object; }
    void setString(const std::string& value, const std::string& key);
    void removeObjectForKey(const std::string& key) { items_.erase(key); }
    std::size_t count() const { return items_.size(); }
    std::vector<std::string> allKeys() const;

    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    std::map<std::string, RefPtr<Ref>> items_;
};

} // namespace engine
