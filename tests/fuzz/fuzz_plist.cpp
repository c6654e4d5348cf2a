// Feeds arbitrary bytes to the property-list reader and walks whatever it accepts.
#include "engine/Log.h"
#include "engine/PropertyList.h"
#include "engine/Ref.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// Visits a value and everything below it, and reads each string as a number and as a truth value.
// An array of two empty arrays counts 3. A null value matches no cast and counts 1.
std::size_t walk(engine::Ref* value) {
    std::size_t n = 1;
    if (auto* array = dynamic_cast<engine::Array*>(value)) {
        for (const auto& item : *array)
            n += walk(item.get());
    } else if (auto* dict = dynamic_cast<engine::Dictionary*>(value)) {
        for (const auto& [key, item] : *dict)
            n += key.size() + walk(item.get());
    } else if (auto* text = dynamic_cast<engine::String*>(value)) {
        n += static_cast<std::size_t>(text->intValue() != 0) + static_cast<std::size_t>(text->boolValue());
        (void)text->floatValue();
    }
    return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Runs once, at the first input, because the process is fed many inputs.
    static const bool quiet = [] {
        engine::setLogSink([](const std::string&) {});
        return true;
    }();
    (void)quiet;
    if (engine::Ref* root =
            engine::PropertyList::parse(reinterpret_cast<const char*>(data), size, "fuzz.plist"))
        (void)walk(root);
    // Comes after the walk, since draining may free the tree, and after every input, so that
    // autoreleased objects do not pile up.
    engine::AutoreleasePool::instance().drain();
    return 0;
}
