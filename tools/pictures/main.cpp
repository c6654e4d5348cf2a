// zq_pictures ART_DIR FONT.pix SIZES.md PACK_DIR [CONTACT.png]
// Draws every picture of the content pack from the pixel-art sources in ART_DIR (palettes.pix
// first, then the other *.pix files in name order, then the pictures drawn by code), checks each
// against the size table SIZES.md, and writes them where ART_DIR/atlases.txt says: packed atlas
// pages with their property lists, or plain PNG files. With CONTACT.png it also draws every
// picture on one labelled sheet for review.
#include "AtlasPacker.h"
#include "Compose.h"
#include "ContactSheet.h"
#include "Manifest.h"
#include "SizeTable.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>

namespace fs = std::filesystem;

namespace {

// Returns the exit code, so that main can print and leave in one statement. Wrong usage exits with
// 2 instead.
int fail(const std::string& message) {
    std::fprintf(stderr, "zq_pictures: %s\n", message.c_str());
    return 1;
}

bool readArt(const fs::path& dir, pixelart::Sheet& sheet, std::string& error) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().extension() == ".pix" && entry.path().filename() != "palettes.pix")
            files.push_back(entry.path());
    // A directory is listed in no fixed order; sorting makes every run read the files in the same
    // one.
    std::sort(files.begin(), files.end());
    // Put in front after the sort, and skipped in the scan above, so the palettes are read first
    // and only once.
    files.insert(files.begin(), dir / "palettes.pix");
    for (const fs::path& file : files)
        if (!pixelart::readSheetFile(file.string(), sheet, error)) return false;
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 5 && argc != 6) {
        std::fprintf(stderr, "usage: zq_pictures ART_DIR FONT.pix SIZES.md PACK_DIR [CONTACT.png]\n");
        return 2;
    }
    const fs::path artDir = argv[1], packDir = argv[4];
    std::string error;

    pixelart::Sheet fontSheet, art;
    pixelart::PixelFont font;
    if (!pixelart::readSheetFile(argv[2], fontSheet, error) || !font.load(fontSheet, error))
        return fail(error);
    if (!readArt(artDir, art, error)) return fail(error);

    pictures::PictureSet set;
    // Only pictures named *.png enter the set here. The others in the sheet serve as parts that
    // the composers can look up.
    for (const pixelart::Picture& p : art.pictures)
        if (p.name.ends_with(".png") && !set.add(p.name, p.image, error)) return fail(error);

    pictures::Workshop shop(art, font, set);
    // The composers run in this order and the first failure skips the rest, so shop.error belongs
    // to the one that failed.
    const bool drawn = pictures::composeHeroVariants(shop) && pictures::composeBackgrounds(shop) &&
                       pictures::composeButtons(shop) && pictures::composeScreens(shop);
    if (!drawn) return fail(shop.error);
    // Composers carry on with an empty image when a part is missing, so a true result is not
    // enough. This check has to come before anything is written.
    if (!shop.missingParts.empty()) return fail("missing grid " + shop.missingParts.front());
    // Drawn before the checks on places and sizes, so the sheet is there to look at even when one
    // of those fails.
    if (argc == 6 && !pictures::writeContactSheet(set, font, argv[5], error)) return fail(error);

    std::vector<pictures::Destination> destinations;
    std::map<std::string, std::pair<double, double>> sizes;
    if (!pictures::readManifest((artDir / "atlases.txt").string(), destinations, error)) return fail(error);
    if (!pictures::readSizeTable(argv[3], sizes, error)) return fail(error);

    // Every picture has exactly one place and the size the table gives it.
    std::set<std::string> placed;
    // The whole list is checked before the first file goes to the pack directory, so a wrong name
    // or size leaves the pack untouched.
    for (const auto& d : destinations)
        for (const auto& item : d.items) {
            placed.insert(item.name);
            const pixelart::Image* image = set.find(item.name);
            if (!image) return fail("atlases.txt names " + item.name + ", which nothing draws");
            auto size = sizes.find(item.name);
            if (size == sizes.end()) return fail(item.name + " has no row in the size table");
            const double w = double(image->width()) / pictures::kPixelsPerPoint;
            const double h = double(image->height()) / pictures::kPixelsPerPoint;
            // Sizes are compared in points, and the small tolerance allows for rounding in the
            // division and in the decimal text of the table, not for a real difference in size.
            if (std::fabs(w - size->second.first) > 1e-9 || std::fabs(h - size->second.second) > 1e-9)
                return fail(item.name + " is " + std::to_string(w) + " x " + std::to_string(h) +
                            " points, the size table says " + std::to_string(size->second.first) + " x " +
                            std::to_string(size->second.second));
        }
    // The other direction of the check: the loop above finds listed pictures that nobody draws,
    // this one finds drawn pictures that are not listed. As readManifest refuses repeated names,
    // each picture then has exactly one place.
    for (const auto& [name, image] : set.all())
        if (!placed.count(name)) return fail(name + " is drawn but atlases.txt gives it no place");

    for (const auto& d : destinations) {
        const fs::path dir = packDir / d.dir;
        fs::create_directories(dir);
        if (d.atlas.empty()) {
            // find cannot return null here or in the packing below, because the checks above have
            // already looked up every listed name.
            for (const auto& item : d.items)
                if (!pixelart::savePng(*set.find(item.name), (dir / item.name).string(), error))
                    return fail(error);
            continue;
        }
        // One slot for each page; the pictures are picked out by their page number and keep the
        // order of the list within it.
        std::vector<atlas::Page> pages(d.pages);
        for (int p = 0; p < d.pages; ++p) {
            std::vector<atlas::Entry> entries;
            for (const auto& item : d.items)
                if (item.page == p) entries.push_back({item.name, *set.find(item.name), item.trim});
            if (!atlas::AtlasPacker::pack(entries, pages[p], error)) return fail(d.atlas + ": " + error);
            std::printf("%s: %zu frames on a %dx%d page\n",
                        atlas::AtlasPacker::pageFileName(d.atlas, p).c_str(), entries.size(),
                        pages[p].image.width(), pages[p].image.height());
        }
        // Called once all pages of the atlas are packed, so a page that fails leaves no files of
        // this atlas from this run. Destinations earlier in the list have been written by then.
        if (!atlas::AtlasPacker::write(pages, dir.string(), d.atlas, error))
            return fail(d.atlas + ": " + error);
    }
    return 0;
}
