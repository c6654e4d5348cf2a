#include "engine/Value.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Dictionary keeps its entries in one sorted block; it must behave as the std::map it replaced: the
// same entries, in the same order (bytes as unsigned char, a prefix first), whatever the order of
// changes.
TEST(Dictionary, BehavesAsAMapFromKeysToValues) {
    std::mt19937 random(7);
    const std::vector<std::string> keys = {
        "", "a", "ab", "b", "B", "x", "y", "height", "name", "name2", "\xc3\xa9t\xc3\xa9", "~", "zz"};
    RefPtr<Dictionary> dict = Dictionary::create();
    std::map<std::string, std::string> expected;
    for (int step = 0; step < 2000; ++step) {
        const std::string& key = keys[random() % keys.size()];
        if (random() % 8 == 0) {
            // Many at once, in any order and with repeats: the last of a key wins.
            std::vector<std::string> values;
            std::vector<std::pair<std::string_view, std::string_view>> batch;
            for (unsigned n = random() % 6; n > 0; --n)
                values.push_back(std::to_string(step) + "." + std::to_string(n));
            for (const std::string& value : values) {
                batch.emplace_back(keys[random() % keys.size()], value);
                expected[std::string(batch.back().first)] = value;
            }
            dict->setStrings(batch);
        } else if (random() % 4 == 0) {
            dict->removeObjectForKey(key);
            expected.erase(key);
        } else {
            std::string value = std::to_string(step);
            dict->setString(value, key);
            expected[key] = value;
        }
        ASSERT_EQ(dict->count(), expected.size());
        auto it = expected.begin();
        for (const auto& [k, v] : *dict) {
            ASSERT_EQ(k, it->first) << "step " << step;
            ASSERT_EQ(dynamic_cast<String*>(v.get())->getString(), it->second) << k;
            ++it;
        }
    }
    for (const std::string& key : keys) {
        EXPECT_EQ(dict->hasKey(key), expected.count(key) != 0) << key;
        EXPECT_EQ(dict->stringForKey(key), expected.count(key) ? expected[key] : "") << key;
    }
}

TEST(Dictionary, HoldsItsValuesForAsLongAsItHasThem) {
    RefPtr<Dictionary> dict = Dictionary::create();
    dict->setString("kept", "k");
    RefPtr<String> held = dict->valueForKey("k");
    dict->setString("new", "k");
    dict->setObject(nullptr, "none");
    EXPECT_TRUE(dict->hasKey("none")); // a key with no object is still a key
    EXPECT_EQ(dict->objectForKey("none"), nullptr);
    dict = nullptr;
    AutoreleasePool::instance().drain();
    // A String that someone else retained outlives the dictionary it came from.
    EXPECT_EQ(held->getString(), "kept");
    EXPECT_EQ(held->getReferenceCount(), 1);
}

} // namespace
