/*
 * Reads XML property lists into trees of String, Array and Dictionary objects and writes such
 * trees back. Reading goes from file to text to XML document, then down through PlistReader, which
 * calls itself for each nested value. Writing mirrors this with writeValue and then replaces the
 * target file. On both sides the first problem stops the work, and its reason travels up in a
 * shared string that the public method logs together with the file name.
 */
#include "engine/PropertyList.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"

#include <pugixml.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace engine {

namespace {

// Deeper nesting is refused so that reading (recursive) cannot exhaust the stack on hostile data.
constexpr int kMaxDepth = 64;

// Reads one plist value element; null with `why` set on failure.
class PlistReader {
public:
    explicit PlistReader(std::string& why) : why_(why) {}

    Ref* read(const pugi::xml_node& node, int depth) {
        // The outermost value has depth 1 and each container adds one, so level 64 is still read
        // and level 65 is refused.
        if (depth > kMaxDepth) {
            why_ = "nesting deeper than " + std::to_string(kMaxDepth) + " levels";
            return nullptr;
        }
        std::string_view tag = node.name();
        if (tag == "dict") return readDict(node, depth);
        if (tag == "array") return readArray(node, depth);
        // Text is kept exactly, spaces included, while the other scalar kinds below are trimmed.
        if (tag == "string") return String::create(node.text().get());
        // The type is not kept: numbers, dates and data all become their text, and data stays
        // undecoded.
        if (tag == "integer" || tag == "real" || tag == "date" || tag == "data")
            return String::create(trimmed(node.text().get()));
        if (tag == "true") return String::create("1");
        if (tag == "false") return String::create("0");
        why_ = "unknown element <" + std::string(tag) + ">";
        return nullptr;
    }

private:
    static std::string trimmed(std::string_view text) {
        const char* space = " \t\r\n";
        std::size_t first = text.find_first_not_of(space);
        if (first == std::string_view::npos) return {};
        std::size_t last = text.find_last_not_of(space);
        return std::string(text.substr(first, last - first + 1));
    }

    // Children must alternate between a key and its value. haveKey tells which one is due: two
    // keys in a row, a value without a key and a key left at the end are all errors. An empty dict
    // is valid.
    Ref* readDict(const pugi::xml_node& node, int depth) {
        Dictionary* dict = Dictionary::create();
        std::string key;
        bool haveKey = false;
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            // Text lying between the elements is passed over.
            if (child.type() != pugi::node_element) continue;
            if (std::strcmp(child.name(), "key") == 0) {
                if (haveKey) {
                    why_ = "key \"" + key + "\" has no value";
                    return nullptr;
                }
                key = child.text().get();
                haveKey = true;
                continue;
            }
            if (!haveKey) {
                why_ = std::string("<") + child.name() + "> in a dictionary without a key";
                return nullptr;
            }
            Ref* value = read(child, depth + 1);
            // The nested call has already set why_, so the failure is passed up unchanged and the
            // whole list is given up.
            if (!value) return nullptr;
            dict->setObject(value, key);
            haveKey = false;
        }
        // The loop notices a missing value only when another key follows, so the last key is
        // checked here.
        if (haveKey) {
            why_ = "key \"" + key + "\" has no value";
            return nullptr;
        }
        return dict;
    }

    Ref* readArray(const pugi::xml_node& node, int depth) {
        Array* array = Array::create();
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element) continue;
            Ref* value = read(child, depth + 1);
            if (!value) return nullptr;
            array->addObject(value);
        }
        return array;
    }

    // Belongs to the caller and must outlive the reader, since the reason is read after read()
    // returns.
    std::string& why_;
};

// Writes one value; false with `why` set when it holds something a plist cannot say.
bool writeValue(pugi::xml_node parent, Ref* value, int depth, std::string& why) {
    // Same limit and same starting depth as in PlistReader, so the nesting written here can be
    // read back.
    if (depth > kMaxDepth) {
        why = "nesting deeper than " + std::to_string(kMaxDepth) + " levels";
        return false;
    }
    // dynamic_cast gives null for a null value, so that case falls through all three tests to the
    // message at the end.
    if (auto* s = dynamic_cast<String*>(value)) {
        // Each scalar is written as a string: a <true/> that was read as "1" goes out as
        // <string>1</string>.
        parent.append_child("string").text().set(s->getCString());
        return true;
    }
    if (auto* a = dynamic_cast<Array*>(value)) {
        pugi::xml_node node = parent.append_child("array");
        for (const auto& item : *a)
            if (!writeValue(node, item.get(), depth + 1, why)) return false;
        return true;
    }
    if (auto* d = dynamic_cast<Dictionary*>(value)) {
        pugi::xml_node node = parent.append_child("dict");
        for (const auto& [key, item] : *d) {
            // The key goes directly before its value, the order readDict relies on.
            node.append_child("key").text().set(key.c_str());
            if (!writeValue(node, item.get(), depth + 1, why)) return false;
        }
        return true;
    }
    why = value ? "a value that is not a string, array or dictionary" : "a null value";
    return false;
}

} // namespace

Ref* PropertyList::parse(const char* data, std::size_t size, const std::string& nameForLog) {
    if (!data || size == 0) {
        log("%s: empty property list", nameForLog.c_str());
        return nullptr;
    }
    pugi::xml_document doc;
    // load_buffer parses a copy, so data is left unchanged, and the encoding is detected from the
    // bytes.
    pugi::xml_parse_result parsed = doc.load_buffer(data, size, pugi::parse_default, pugi::encoding_auto);
    if (!parsed) {
        log("%s: malformed XML at offset %lld: %s", nameForLog.c_str(), static_cast<long long>(parsed.offset),
            parsed.description());
        return nullptr;
    }
    pugi::xml_node root = doc.document_element();
    if (std::strcmp(root.name(), "plist") != 0) {
        log("%s: the root element is <%s>, not <plist>", nameForLog.c_str(), root.name());
        return nullptr;
    }
    // Only the first element under <plist> is used.
    pugi::xml_node value =
        root.find_child([](const pugi::xml_node& n) { return n.type() == pugi::node_element; });
    if (!value) {
        log("%s: the property list holds no value", nameForLog.c_str());
        return nullptr;
    }
    std::string why;
    Ref* result = PlistReader(why).read(value, 1);
    if (!result) log("%s: %s", nameForLog.c_str(), why.c_str());
    return result;
}

Ref* PropertyList::readFile(const std::string& fullPath) {
    std::string text;
    if (!FileUtils::getInstance().readFile(fullPath, text)) return nullptr; // logged with the reason
    return parse(text.data(), text.size(), fullPath);
}

// Null means either that reading failed or that the root has another type. Both cases are logged,
// so callers need not log again.
Dictionary* PropertyList::readDictionary(const std::string& fullPath) {
    Ref* root = readFile(fullPath);
    if (!root) return nullptr;
    auto* dict = dynamic_cast<Dictionary*>(root);
    if (!dict) log("%s: the property list is not a dictionary", fullPath.c_str());
    return dict;
}

Array* PropertyList::readArray(const std::string& fullPath) {
    Ref* root = readFile(fullPath);
    if (!root) return nullptr;
    auto* array = dynamic_cast<Array*>(root);
    if (!array) log("%s: the property list is not an array", fullPath.c_str());
    return array;
}

bool PropertyList::writeFile(Ref* root, const std::string& fullPath) {
    pugi::xml_document doc;
    // pugixml writes its own declaration, without an encoding, when the document has none.
    pugi::xml_node decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "UTF-8";
    pugi::xml_node plist = doc.append_child("plist");
    plist.append_attribute("version") = "1.0";
    std::string why;
    // The whole document is built in memory first, so a value that cannot be written leaves the
    // existing file untouched.
    if (!writeValue(plist, root, 1, why)) {
        log("%s: cannot write %s", fullPath.c_str(), why.c_str());
        return false;
    }
    // Written beside the target and renamed over it, so a crash never leaves half a file.
    std::string temp = fullPath + ".tmp";
    if (!doc.save_file(temp.c_str(), "\t", pugi::format_default, pugi::encoding_utf8)) {
        log("%s: cannot write the file", fullPath.c_str());
        std::remove(temp.c_str());
        return false;
    }
    if (std::rename(temp.c_str(), fullPath.c_str()) != 0) {
        // errno is read before the temporary file is removed, because that call may change it.
        log("%s: cannot replace the file: %s", fullPath.c_str(), std::strerror(errno));
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

} // namespace engine
