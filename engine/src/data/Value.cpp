#include "engine/Value.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <strings.h>

namespace engine {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPoolValues = false; // the address sanitizer sees each value's own allocation
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPoolValues = false;
#else
constexpr bool kPoolValues = true;
#endif
#else
constexpr bool kPoolValues = true;
#endif

// Slots of one size, handed out from a free list and returned to it; the blocks they lie in are never
// given back. Like reference counts, it belongs to the main thread.
class SlotPool {
public:
    explicit constexpr SlotPool(std::size_t slotSize) : slotSize_(std::max(slotSize, sizeof(Slot))) {}

    void* take() {
        if (!free_) grow();
        Slot* slot = free_;
        free_ = slot->next;
        return slot;
    }
    void give(void* p) {
        auto* slot = static_cast<Slot*>(p);
        slot->next = free_;
        free_ = slot;
    }

private:
    struct Slot {
        Slot* next;
    };
    static constexpr std::size_t kSlotsPerBlock = 256;

    void grow() {
        // operator new's memory suits any object of the slot's size; the slot size keeps that alignment.
        const std::size_t bytes = kSlotsPerBlock * slotSize_;
        auto* block = static_cast<unsigned char*>(::operator new(bytes));
        for (std::size_t i = kSlotsPerBlock; i-- > 0;)
            give(block + i * slotSize_);
    }

    std::size_t slotSize_;
    Slot* free_ = nullptr;
};

// Set up before any code runs and never torn down (their blocks are never freed), so objects made or
// released during static construction or destruction find them.
constinit SlotPool gStringPool(sizeof(String));
constinit SlotPool gDictionaryPool(sizeof(Dictionary));

void* takeSlot(SlotPool& pool, std::size_t slotSize, std::size_t size) {
    // A derived class of another size goes to the general allocator.
    if (!kPoolValues || size != slotSize) return ::operator new(size);
    return pool.take();
}

void giveSlot(SlotPool& pool, std::size_t slotSize, void* p, std::size_t size) {
    if (!kPoolValues || size != slotSize) return ::operator delete(p);
    pool.give(p);
}

} // namespace

void* String::operator new(std::size_t size) { return takeSlot(gStringPool, sizeof(String), size); }
void String::operator delete(void* p, std::size_t size) { giveSlot(gStringPool, sizeof(String), p, size); }
void* Dictionary::operator new(std::size_t size) {
    return takeSlot(gDictionaryPool, sizeof(Dictionary), size);
}
void Dictionary::operator delete(void* p, std::size_t size) {
    giveSlot(gDictionaryPool, sizeof(Dictionary), p, size);
}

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

namespace {

// std::string's order (bytes as unsigned char, then length), compared inline: keys are short, and a
// library call costs more than they do.
bool keyLess(std::string_view a, std::string_view b) {
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]);
    return a.size() < b.size();
}

bool keyBefore(const Dictionary::Entry& entry, std::string_view key) { return keyLess(entry.first, key); }

} // namespace

std::vector<Dictionary::Entry>::const_iterator Dictionary::find(std::string_view key) const {
    auto it = std::lower_bound(items_.begin(), items_.end(), key, keyBefore);
    return it != items_.end() && it->first == key ? it : items_.end();
}

RefPtr<Ref>& Dictionary::slot(std::string_view key) {
    // Keys often come in ascending order (property lists, sorted writers): those go on the end.
    if (items_.empty() || keyLess(items_.back().first, key)) return items_.emplace_back(key, nullptr).second;
    auto it = std::lower_bound(items_.begin(), items_.end(), key, keyBefore);
    if (it->first == key) return it->second;
    return items_.emplace(it, key, nullptr)->second;
}

Ref* Dictionary::objectForKey(std::string_view key) const {
    auto it = find(key);
    return it == items_.end() ? nullptr : it->second.get();
}

std::string Dictionary::stringForKey(std::string_view key) const {
    const String* s = valueForKey(key);
    return s ? s->getString() : std::string();
}

void Dictionary::setObject(Ref* object, std::string_view key) { slot(key) = object; }

void Dictionary::setString(std::string_view value, std::string_view key) {
    auto* s = new String();
    s->value_.assign(value.data(), value.size());
    slot(key) = s;
    s->release(); // the dictionary's reference is the only one
}

void Dictionary::setStrings(std::vector<std::pair<std::string_view, std::string_view>>& entries) {
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return keyLess(a.first, b.first); });
    std::vector<Entry> merged;
    merged.reserve(std::max(items_.capacity(), items_.size() + entries.size()));
    auto held = items_.begin();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::string_view key = entries[i].first;
        if (i + 1 < entries.size() && entries[i + 1].first == key) continue; // a later one wins
        for (; held != items_.end() && keyLess(held->first, key); ++held)
            merged.push_back(std::move(*held));
        if (held != items_.end() && held->first == key) ++held; // replaced
        auto* s = new String();
        s->value_.assign(entries[i].second.data(), entries[i].second.size());
        merged.emplace_back(key, s);
        s->release(); // the dictionary's reference is the only one
    }
    for (; held != items_.end(); ++held)
        merged.push_back(std::move(*held));
    items_ = std::move(merged);
}

void Dictionary::removeObjectForKey(std::string_view key) {
    auto it = find(key);
    if (it != items_.end()) items_.erase(it);
}

std::vector<std::string> Dictionary::allKeys() const {
    std::vector<std::string> keys;
    keys.reserve(items_.size());
    for (const auto& entry : items_)
        keys.push_back(entry.first);
    return keys;
}

} // namespace engine
