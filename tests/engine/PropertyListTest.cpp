/*
 * Reads property lists from XML text and files, writes them back and checks how faulty ones are
 * refused. Parsed values come back as a tree of Dictionary, Array and String objects, and scalars
 * of other kinds are held as text that is converted on request. The round trip builds a tree in
 * memory, writes it and compares what is read back. Refusals are checked by both the failing
 * result and the log, which must name the list or file concerned.
 */
#include "engine/PropertyList.h"
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace engine;
using namespace enginetest;
namespace fs = std::filesystem;

namespace {

Ref* parseText(const std::string& text) {
    return PropertyList::parse(text.data(), text.size(), "test.plist");
}

// Wraps a body in a valid declaration and root element, so that a fault in a case lies in the body
// alone.
std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body + "</plist>";
}

class PropertyListFiles : public ::testing::Test {
protected:
    std::string path(const std::string& name) const { return dir_.file(name); }
    TempDir dir_{"plist"};
};

TEST(PropertyList, ReadsEveryKindOfValue) {
    std::string text = readFixture("plist/kinds.plist");
    auto* root = dynamic_cast<Dictionary*>(parseText(text));
    ASSERT_NE(root, nullptr);
    // All of these are fetched as strings whatever their element was: the booleans become 1 and 0,
    // while the date and the binary data stay as they are written.
    const std::pair<const char*, const char*> scalars[] = {
        {"name", "Zandel & co <1>"},      {"count", "42"},  {"ratio", "0.5"}, {"yes", "1"}, {"no", "0"},
        {"when", "2013-04-01T00:00:00Z"}, {"blob", "AAEC"}, {"empty", ""},
    };
    for (const auto& [key, value] : scalars)
        EXPECT_EQ(root->stringForKey(key), value) << key;
    EXPECT_EQ(root->valueForKey("count")->intValue(), 42);
    EXPECT_FLOAT_EQ(root->valueForKey("ratio")->floatValue(), 0.5f);
    EXPECT_TRUE(root->valueForKey("yes")->boolValue());
    EXPECT_FALSE(root->valueForKey("no")->boolValue());

    auto* list = root->get<Array>("list");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 3u);
    EXPECT_EQ(list->at<String>(0)->getString(), "a");
    EXPECT_EQ(list->at<Dictionary>(1)->stringForKey("inner"), "b");
    EXPECT_EQ(list->at<Array>(2)->count(), 0u);
}

TEST_F(PropertyListFiles, WrittenListsReadBackTheSame) {
    Dictionary* entry = Dictionary::create();
    entry->setString("7", "id");
    // The ampersand and angle brackets have to be escaped on writing and restored on reading. The
    // next value adds non-ASCII text, a line break and outer spaces, which must survive without
    // trimming.
    entry->setString("http://example.invalid/a?b=1&c=<2>", "jump_url");
    entry->setString("\xe3\x81\x82 \"quoted\"\n  spaced  ", "text");
    Array* list = Array::create();
    list->addObject(entry);
    list->addObject(String::create(""));
    Dictionary* root = Dictionary::create();
    root->setObject(list, "ads");
    root->setString("x", "version");

    ASSERT_TRUE(PropertyList::writeFile(root, path("a.plist")));
    Dictionary* back = PropertyList::readDictionary(path("a.plist"));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->allKeys(), root->allKeys());
    auto* ads = back->get<Array>("ads");
    ASSERT_NE(ads, nullptr);
    ASSERT_EQ(ads->count(), 2u);
    for (const char* key : {"id", "jump_url", "text"})
        EXPECT_EQ(ads->at<Dictionary>(0)->stringForKey(key), entry->stringForKey(key)) << key;
    // An empty string has to come back as an entry of its own; dropping it would also shorten the
    // list.
    EXPECT_EQ(ads->at<String>(1)->getString(), "");

    // The root of a list may be an array as well as a dictionary.
    ASSERT_TRUE(PropertyList::writeFile(list, path("b.plist")));
    Array* backList = PropertyList::readArray(path("b.plist"));
    ASSERT_NE(backList, nullptr);
    EXPECT_EQ(backList->count(), 2u);
    // No file with the .tmp suffix may remain beside the finished one.
    EXPECT_FALSE(fs::exists(path("b.plist.tmp")));
}

TEST(PropertyList, MalformedListsAreRefusedWithTheReason) {
    // Builds arrays nested inside one another, so nested(2) holds two opening tags followed by two
    // closing ones. At 15 characters a level, a depth of 100000 makes 1.5 million characters of
    // well-formed XML, and the depth limit must stop it before recursion could exhaust the stack.
    auto nested = [](int depth) {
        std::string open, close;
        for (int i = 0; i < depth; ++i) {
            open += "<array>";
            close += "</array>";
        }
        return plist(open + close);
    };
    struct Case {
        const char* what;
        std::string text;
        const char* reason;
    };
    const Case cases[] = {
        {"malformed XML", plist("<dict><key>a</key>"), "malformed XML"},
        {"not XML at all", "\x89PNG\r\n", "malformed XML"},
        {"wrong root", "<dict><key>a</key><string>b</string></dict>", "not <plist>"},
        {"no value", plist(""), "holds no value"},
        {"key without value", plist("<dict><key>a</key></dict>"), "key \"a\" has no value"},
        {"two keys", plist("<dict><key>a</key><key>b</key><string/></dict>"), "key \"a\" has no value"},
        {"value without key", plist("<dict><string>b</string></dict>"), "without a key"},
        {"unknown element", plist("<array><float>1</float></array>"), "unknown element <float>"},
        {"too deep", nested(100), "nesting deeper than 64 levels"},
        {"deep stack breaker", nested(100000), "nesting deeper than 64 levels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture logs;
        EXPECT_EQ(parseText(c.text), nullptr);
        EXPECT_TRUE(logs.contains("test.plist: ")) << logs.all();
        EXPECT_TRUE(logs.contains(c.reason)) << logs.all();
    }
    // Exactly 64 levels are still accepted, which fixes the limit as inclusive.
    EXPECT_NE(parseText(nested(64)), nullptr);
}

TEST_F(PropertyListFiles, FileErrorsNameTheFile) {
    // One capture serves all the checks below, so each expected message includes the path to tell
    // them apart.
    LogCapture logs;
    EXPECT_EQ(PropertyList::readDictionary(path("none.plist")), nullptr);
    EXPECT_TRUE(logs.contains(path("none.plist") + ": cannot read")) << logs.all();

    // This file exists and parses correctly, so only the kind of its root can be the reason for
    // the refusal.
    ASSERT_TRUE(PropertyList::writeFile(Array::create(), path("list.plist")));
    EXPECT_EQ(PropertyList::readDictionary(path("list.plist")), nullptr);
    EXPECT_TRUE(logs.contains(path("list.plist") + ": the property list is not a dictionary")) << logs.all();

    // Missing parent directories are not created on writing; the call fails instead.
    EXPECT_FALSE(PropertyList::writeFile(Dictionary::create(), path("no/such/dir.plist")));
    EXPECT_TRUE(logs.contains(path("no/such/dir.plist") + ": cannot write")) << logs.all();
    Array* withNode = Array::create();
    withNode->addObject(Array::create());
    withNode->addObject(new Ref()); // not a value a list can hold
    // The list keeps its own reference, so this gives up the one that came with new and leaves the
    // list as the only owner.
    withNode->objectAtIndex(1)->release();
    EXPECT_FALSE(PropertyList::writeFile(withNode, path("odd.plist")));
    // A value that cannot be written must not leave a partial file behind.
    EXPECT_FALSE(fs::exists(path("odd.plist")));
}

} // namespace
