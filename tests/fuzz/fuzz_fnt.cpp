// Feeds arbitrary bytes to the .fnt parser, and lays out a string from the same bytes in any font it
// accepts.
#include "engine/BMFontConfig.h"
#include "engine/Log.h"
#include "engine/Ref.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        engine::setLogSink([](const std::string&) {});
        return true;
    }();
    (void)quiet;
    const char* text = reinterpret_cast<const char*>(data);
    if (engine::BMFontConfig* font = engine::BMFontConfig::parse(text, size, "fuzz.fnt")) {
        std::string_view tail(text + size - std::min<size_t>(size, 64), std::min<size_t>(size, 64));
        engine::BMFontLayout layout = engine::BMFontLayout::build(*font, tail);
        // The label indexes its pages by these.
        for (const auto& quad : layout.quads)
            if (quad.page < 0 || static_cast<size_t>(quad.page) >= font->getPageFiles().size())
                __builtin_trap();
        if (layout.widthPixels < 0 || layout.heightPixels < 0) __builtin_trap();
    }
    engine::AutoreleasePool::instance().drain();
    return 0;
}
