#pragma once

#include "engine/Ref.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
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

    // A map or a property list brings thousands of Strings at once: they come from a free list of
    // String-sized slots that is kept for reuse, far cheaper than the general allocator.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size);

private:
    friend class Dictionary;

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
    using Entry = std::pair<std::string, RefPtr<Ref>>;

    static Dictionary* create();

    Ref* objectForKey(std::string_view key) const;
    template <class T>
    T* get(std::string_view key) const {
        return dynamic_cast<T*>(objectForKey(key));
    }
    // The text under key, or empty text when absent or not a string.
    std::string stringForKey(std::string_view key) const;
    // The String under key, or null.
    String* valueForKey(std::string_view key) const { return get<String>(key); }
    bool hasKey(std::string_view key) const { return find(key) != items_.end(); }
    void setObject(Ref* object, std::string_view key);
    // A new String holding value, owned by the dictionary alone (it never waits in the autorelease pool).
    void setString(std::string_view value, std::string_view key);
    // Many strings at once, given in any order, sorted in one pass: a key given twice keeps its
    // last value, and a key already held takes the new one, as one setString after another would.
    void setStrings(std::vector<std::pair<std::string_view, std::string_view>>& entries);
    void removeObjectForKey(std::string_view key);
    std::size_t count() const { return items_.size(); }
    // Room for n entries, so that filling it allocates once.
    void reserve(std::size_t n) { items_.reserve(n); }
    std::vector<std::string> allKeys() const;

    // Entries by ascending key.
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

    // One for each map object: from a free list, like String.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size);

private:
    std::vector<Entry>::const_iterator find(std::string_view key) const;
    // The slot for key: an entry to replace, or a new one inserted where the order keeps.
    RefPtr<Ref>& slot(std::string_view key);

    // Sorted by key: one block for every entry instead of a node each, and the same order a std::map
    // would give.
    std::vector<Entry> items_;
};

} // namespace engine
