/*
 * Packs pictures onto one page image and writes pages as PNG files with a plist that describes
 * each frame. Packing first decides which part of each picture to keep, then lays out the padded
 * boxes at many page widths, in two orders and with two placement rules, and keeps the layout with
 * the smallest area. Only then are the pixels copied and the frames recorded. Writing names the
 * pages by index, saves the images and then writes the plist. Failures come back as false with a
 * message in the error string.
 */
#include "AtlasPacker.h"

#include "PngFile.h"

#include <algorithm>
#include <climits>
#include <fstream>
#include <numeric>
#include <optional>
#include <set>
#include <sstream>

namespace atlas {

namespace {

struct Box {
    int x = 0, y = 0, w = 0, h = 0;
    // Edges may coincide, so two equal boxes contain each other; split needs a tie-break for that.
    bool contains(const Box& o) const {
        return o.x >= x && o.y >= y && o.x + o.w <= x + w && o.y + o.h <= y + h;
    }
    // The comparisons are strict, so boxes that only share an edge do not overlap: one spanning x
    // 0 to 10 leaves a neighbour starting at 10 whole.
    bool overlaps(const Box& o) const { return o.x < x + w && x < o.x + o.w && o.y < y + h && y < o.y + o.h; }
};

// How a free rectangle is chosen for the next picture.
enum class Fit {
    BestShortSide, // the leftover along the shorter side is smallest
    BottomLeft,    // the top edge is highest on the page, then the leftmost
};

// Maximal free rectangles: tight pages for a few hundred pictures.
class FreeSpace {
public:
    // The whole page starts as one free rectangle, and every later one is cut from it.
    FreeSpace(int w, int h, Fit fit) : fit_(fit) { free_.push_back({0, 0, w, h}); }

    // Scores each free rectangle that is large enough, takes the lowest score and puts the picture
    // in its top left corner. Pictures are not turned to fit. When nothing fits, it returns false
    // and leaves both out and the free list as they were.
    bool place(int w, int h, Box& out) {
        int best1 = INT_MAX, best2 = INT_MAX;
        for (const Box& f : free_) {
            if (f.w < w || f.h < h) continue;
            int s1 = 0, s2 = 0;
            if (fit_ == Fit::BestShortSide) {
                // A 10x10 picture scores (2, 20) in a 12x30 space and (5, 5) in a 15x15 one, so
                // the narrow space wins; the longer leftover matters only on a tie.
                const int dx = f.w - w, dy = f.h - h;
                s1 = std::min(dx, dy), s2 = std::max(dx, dy);
            } else {
                s1 = f.y + h, s2 = f.x;
            }
            if (s1 < best1 || (s1 == best1 && s2 < best2)) {
                best1 = s1, best2 = s2;
                out = {f.x, f.y, w, h};
            }
        }
        if (best1 == INT_MAX) return false;
        split(out);
        return true;
    }

private:
    // Cuts the placed box out of every free rectangle it touches. Each leftover strip keeps the
    // full height or width of the rectangle, so strips overlap: placing 30x20 in the corner of a
    // 100x100 space leaves 70x100 on the right and 100x80 below, which share a 70x80 area. A later
    // picture can use either in full.
    void split(const Box& used) {
        std::vector<Box> next;
        for (const Box& f : free_) {
            if (!f.overlaps(used)) {
                next.push_back(f);
                continue;
            }
            if (used.x > f.x) next.push_back({f.x, f.y, used.x - f.x, f.h});
            if (used.x + used.w < f.x + f.w)
                next.push_back({used.x + used.w, f.y, f.x + f.w - used.x - used.w, f.h});
            if (used.y > f.y) next.push_back({f.x, f.y, f.w, used.y - f.y});
            if (used.y + used.h < f.y + f.h)
                next.push_back({f.x, used.y + used.h, f.w, f.y + f.h - used.y - used.h});
        }
        free_.clear();
        for (std::size_t i = 0; i < next.size(); ++i) {
            bool inside = false;
            // Drops rectangles that lie inside another, which would only slow the search. Of
            // several equal ones the first stays; without the index test they would remove each
            // other and the space would be lost.
            for (std::size_t j = 0; j < next.size() && !inside; ++j)
                if (i != j && next[j].contains(next[i]) && (!next[i].contains(next[j]) || j < i))
                    inside = true;
            if (!inside) free_.push_back(next[i]);
        }
    }

    Fit fit_;
    // These may overlap one another, but none overlaps a placed box and none lies inside another.
    std::vector<Box> free_;
};

// One way of laying the boxes (each already grown by the padding) on a page at most `width` wide:
// where each box goes and the size of the page they take, or nothing when they do not all fit.
struct Layout {
    // Indexed like the input boxes, whatever order they were placed in.
    std::vector<Box> at;
    // Measured from the origin of the free space, so the page's left and top padding is not
    // included.
    int w = 0, h = 0;
    // Widened before multiplying, so the product is not limited to the range of int.
    long long area() const { return static_cast<long long>(w) * h; }
};

std::optional<Layout> layOut(const std::vector<Box>& boxes, const std::vector<std::size_t>& order, int width,
                             Fit fit) {
    // The height is held below the page limit by one padding, the room the top edge takes later;
    // the caller does the same for the width.
    FreeSpace space(width, AtlasPacker::kMaxPageSize - AtlasPacker::kPadding, fit);
    Layout layout;
    layout.at.resize(boxes.size());
    for (std::size_t i : order) {
        Box spot;
        if (!space.place(boxes[i].w, boxes[i].h, spot)) return std::nullopt;
        layout.at[i] = spot;
        layout.w = std::max(layout.w, spot.x + spot.w);
        layout.h = std::max(layout.h, spot.y + spot.h);
    }
    return layout;
}

// The part of the picture that goes on the page, grown by a pixel where needed so that the
// offset to the untrimmed centre is a whole number of pixels.
Box keptBox(const Entry& e) {
    const int W = e.image.width(), H = e.image.height();
    if (!e.trim) return {0, 0, W, H};
    pixelart::Image::Box b = e.image.opaqueBounds();
    if (b.w == 0) b = {0, 0, std::min(W, 2), std::min(H, 2)}; // a clear picture still needs a frame
    Box k{b.x, b.y, b.w, b.h};
    // The centres differ by a whole number only when the trimmed margins add up to an even number.
    // For a width of 10 with pixels from 3 to 7, the margins total 5, so the box grows to 6 wide
    // and its centre lies 1 right of the middle. At the right edge it grows leftwards instead; an
    // odd difference means there is a clear column there.
    if ((W - k.w) % 2 != 0) {
        if (k.x + k.w < W)
            ++k.w;
        else
            --k.x, ++k.w;
    }
    if ((H - k.h) % 2 != 0) {
        if (k.y + k.h < H)
            ++k.h;
        else
            --k.y, ++k.h;
    }
    return k;
}

// Quotes are left alone because the text is placed between tags, not in attributes.
std::string xmlEscape(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            out += c;
    }
    return out;
}

} // namespace

// The page is changed only after a layout has been found, so a failed call leaves it as it was. An
// empty list succeeds with a page of nothing but padding.
bool AtlasPacker::pack(const std::vector<Entry>& entries, Page& page, std::string& error) {
    std::set<std::string> names;
    std::vector<Box> kept(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Names become the keys of the plist's frame dictionary, so they must be unique.
        if (!names.insert(entries[i].name).second) {
            error = "picture " + entries[i].name + " is listed twice";
            return false;
        }
        if (entries[i].image.empty()) {
            error = "picture " + entries[i].name + " is empty";
            return false;
        }
        kept[i] = keptBox(entries[i]);
    }
    // Padding sits on the right and bottom of every frame; the page gets it on the left and top.
    std::vector<Box> padded(entries.size());
    int widest = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        padded[i] = {0, 0, kept[i].w + kPadding, kept[i].h + kPadding};
        widest = std::max(widest, padded[i].w);
        // Checked per picture so that the error can name the one at fault. It also keeps the
        // widest box within the limit, so at least one width is tried below.
        if (padded[i].w > kMaxPageSize - kPadding || padded[i].h > kMaxPageSize - kPadding) {
            error = "picture " + entries[i].name + " (" + std::to_string(kept[i].w) + "x" +
                    std::to_string(kept[i].h) + ") does not fit on a " + std::to_string(kMaxPageSize) +
                    " page";
            return false;
        }
    }
    // The usual orders for maximal-rectangle packing: tallest first, and largest first.
    std::vector<std::size_t> byHeight(entries.size());
    std::iota(byHeight.begin(), byHeight.end(), 0);
    // Copied before sorting, so both orders start from the input order; the stable sorts keep it
    // for ties, which makes the result repeatable.
    std::vector<std::size_t> byArea = byHeight;
    std::stable_sort(byHeight.begin(), byHeight.end(), [&](std::size_t a, std::size_t b) {
        if (padded[a].h != padded[b].h) return padded[a].h > padded[b].h;
        return padded[a].w > padded[b].w;
    });
    std::stable_sort(byArea.begin(), byArea.end(), [&](std::size_t a, std::size_t b) {
        return static_cast<long long>(padded[a].w) * padded[a].h >
               static_cast<long long>(padded[b].w) * padded[b].h;
    });
    // Every page is decoded whole when it is first used: the smallest page of all the ways tried wins.
    std::optional<Layout> best;
    const int limit = kMaxPageSize - kPadding;
    // The last step is clamped so that the limit itself is tried. With a limit of 100 and a step
    // of 30, starting at 50, the widths are 50, 80 and 100, and then 101 ends the loop.
    for (int width = widest; width <= limit;
         width = width == limit ? limit + 1 : std::min(limit, width + kWidthStep))
        for (const auto* order : {&byHeight, &byArea})
            for (Fit fit : {Fit::BestShortSide, Fit::BottomLeft}) {
                std::optional<Layout> layout = layOut(padded, *order, width, fit);
                // The area is that of the space really taken, not of the width offered; equal
                // areas go to the lower page.
                if (layout && (!best || layout->area() < best->area() ||
                               (layout->area() == best->area() && layout->h < best->h)))
                    best = std::move(layout);
            }
    if (!best) {
        error = "the pictures do not fit together on a " + std::to_string(kMaxPageSize) + " page";
        return false;
    }
    // Moves every box by the left and top padding and drops its own padding from the size. With a
    // padding of 2, a 30-wide picture laid at 0 lands at 2 and ends at 32, and its neighbour laid
    // at 32 starts at 34, leaving a gap of 2.
    std::vector<Box> at(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i)
        at[i] = {best->at[i].x + kPadding, best->at[i].y + kPadding, kept[i].w, kept[i].h};
    const int usedW = best->w + kPadding, usedH = best->h + kPadding;

    page.image = pixelart::Image(usedW, usedH);
    page.frames.clear();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        page.image.copy(e.image.cropped(kept[i].x, kept[i].y, kept[i].w, kept[i].h), at[i].x, at[i].y);
        Frame f;
        f.name = e.name;
        f.x = at[i].x, f.y = at[i].y, f.w = at[i].w, f.h = at[i].h;
        f.srcX = kept[i].x, f.srcY = kept[i].y;
        f.sourceW = e.image.width(), f.sourceH = e.image.height();
        page.frames.push_back(f);
    }
    return true;
}

// The first page has no number and the second is number 2: "name.png", then "name-2.png".
std::string AtlasPacker::pageFileName(const std::string& name, std::size_t index) {
    return index == 0 ? name + ".png" : name + "-" + std::to_string(index + 1) + ".png";
}

// Needs at least one page and a file name for each, in the same order, because the metadata reads
// the first of both.
std::string AtlasPacker::plistText(const std::vector<Page>& pages,
                                   const std::vector<std::string>& pageFiles) {
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    out << "  <key>frames</key>\n  <dict>\n";
    for (std::size_t p = 0; p < pages.size(); ++p)
        for (const Frame& f : pages[p].frames) {
            out << "    <key>" << xmlEscape(f.name) << "</key>\n    <dict>\n";
            out << "      <key>frame</key><string>{{" << f.x << "," << f.y << "},{" << f.w << "," << f.h
                << "}}</string>\n";
            out << "      <key>offset</key><string>{" << f.offsetX() << "," << f.offsetY() << "}</string>\n";
            // The packer places every picture upright.
            out << "      <key>rotated</key><false/>\n";
            out << "      <key>sourceColorRect</key><string>{{" << f.srcX << "," << f.srcY << "},{" << f.w
                << "," << f.h << "}}</string>\n";
            out << "      <key>sourceSize</key><string>{" << f.sourceW << "," << f.sourceH << "}</string>\n";
            // With several pages each frame names its own; the metadata names the first.
            if (pages.size() > 1)
                out << "      <key>textureFileName</key><string>" << xmlEscape(pageFiles[p]) << "</string>\n";
            out << "    </dict>\n";
        }
    out << "  </dict>\n  <key>metadata</key>\n  <dict>\n";
    out << "    <key>format</key><integer>2</integer>\n";
    out << "    <key>realTextureFileName</key><string>" << xmlEscape(pageFiles.front()) << "</string>\n";
    // This is the first page's size, even when other pages differ.
    out << "    <key>size</key><string>{" << pages.front().image.width() << ","
        << pages.front().image.height() << "}</string>\n";
    out << "    <key>textureFileName</key><string>" << xmlEscape(pageFiles.front()) << "</string>\n";
    out << "  </dict>\n</dict>\n</plist>\n";
    return out.str();
}

// Images are saved before the plist, so a picture that fails to save stops the call before the
// plist is touched; pages already saved stay on disk.
bool AtlasPacker::write(const std::vector<Page>& pages, const std::string& dir, const std::string& name,
                        std::string& error) {
    if (pages.empty()) {
        error = name + ": an atlas needs a page";
        return false;
    }
    std::vector<std::string> files;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        files.push_back(pageFileName(name, i));
        if (!pixelart::savePng(pages[i].image, dir + "/" + files.back(), error)) return false;
    }
    std::ofstream out(dir + "/" + name + ".plist", std::ios::binary | std::ios::trunc);
    out << plistText(pages, files);
    if (!out) {
        error = dir + "/" + name + ".plist: cannot be written";
        return false;
    }
    return true;
}

bool AtlasPacker::write(const Page& page, const std::string& dir, const std::string& name,
                        std::string& error) {
    return write(std::vector<Page>{page}, dir, name, error);
}

} // namespace atlas
