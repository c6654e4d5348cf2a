// zq_atlas OUTDIR NAME [--trim] PICTURE.png...
// Packs the pictures (frame names = their file names) into OUTDIR/NAME.png and OUTDIR/NAME.plist.
// The content pack's own atlases are packed in-process by zq_pictures; this is the same packer
// for pictures that come from elsewhere.
#include "AtlasPacker.h"
#include "PngFile.h"

#include <cstdio>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: zq_atlas OUTDIR NAME [--trim] PICTURE.png...\n");
        return 2;
    }
    const std::string outDir = argv[1], name = argv[2];
    bool trim = false;
    std::vector<atlas::Entry> entries;
    std::string error;
    for (int i = 3; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--trim") {
            trim = true;
            continue;
        }
        atlas::Entry e;
        e.name = std::filesystem::path(arg).filename().string();
        e.trim = trim;
        if (!pixelart::loadPng(arg, e.image, error)) {
            std::fprintf(stderr, "zq_atlas: %s\n", error.c_str());
            return 1;
        }
        entries.push_back(std::move(e));
    }
    atlas::Page page;
    if (!atlas::AtlasPacker::pack(entries, page, error) ||
        !atlas::AtlasPacker::write(page, outDir, name, error)) {
        std::fprintf(stderr, "zq_atlas: %s: %s\n", name.c_str(), error.c_str());
        return 1;
    }
    return 0;
}
