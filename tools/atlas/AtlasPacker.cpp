#include "AtlasPacker.h"

#include "PngFile.h"

#include <algorithm>
#include <climits>
#include <fstream>
#include <numeric>
#include <set>
#include <sstream>

namespace atlas {

namespace {

struct Box {
    int x = 0, y = 0, w = 0, h = 0;
    bool contains(const Box& o) const {
        return o.x >= x && o.y >= y && o.x + o.w <= x + w && o.y + o.h <= y + h;
    }
    bool overlaps(const Box& o) const { return o.x < x + w && x < o.x + o.w && o.y < y + h && y < o.y + o.h; }
};

// Maximal free rectangles, best-short-side fit: tight pages for a few hundred pictures.
class FreeSpace {
public:
    FreeSpace(int w, int h) { free_.push_back({0, 0, w, h}); }

    bool place(int w, int h, Box& out) {
        int bestShort = INT_MAX, bestLong = INT_MAX;
        for (const Box& f : free_) {
            if (f.w < w || f.h < h) continue;
            const int dx = f.w - w, dy = f.h - h;
            const int shortSide = std::min(dx, dy), longSide = std::max(dx, dy);
            if (shortSide < bestShort || (shortSide == bestShort && longSide < bestLong)) {
                bestShort = shortSide, bestLong = longSide;
                out = {f.x, f.y, w, h};
            }
        }
        if (bestShort == INT_MAX) return false;
        split(out);
        return true;
    }

private:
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
            for (std::size_t j = 0; j < next.size() && !inside; ++j)
                if (i != j && next[j].contains(next[i]) && (!next[i].contains(next[j]) || j < i))
                    inside = true;
            if (!inside) free_.push_back(next[i]);
        }
    }

    std::vector<Box> free_;
};

// The part of the picture that goes on the page, grown by a pixel where needed so that the
// offset to the untrimmed centre is a whole number of pixels.
Box keptBox(const Entry& e) {
    const int W = e.image.width(), H = e.image.height();
    if (!e.trim) return {0, 0, W, H};
    pixelart::Image::Box b = e.image.opaqueBounds();
    if (b.w == 0) b = {0, 0, std::min(W, 2), std::min(H, 2)}; // a clear picture still needs a frame
    Box k{b.x, b.y, b.w, b.h};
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

bool AtlasPacker::pack(const std::vector<Entry>& entries, Page& page, std::string& error) {
    std::set<std::string> names;
    std::vector<Box> kept(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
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
    // Tallest first, then widest: the usual order for maximal-rectangle packing.
    std::vector<std::size_t> order(entries.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (kept[a].h != kept[b].h) return kept[a].h > kept[b].h;
        return kept[a].w > kept[b].w;
    });

    // Padding sits on the right and bottom of every frame; the page gets it on the left and top.
    FreeSpace space(kMaxPageSize - kPadding, kMaxPageSize - kPadding);
    std::vector<Box> at(entries.size());
    int usedW = 0, usedH = 0;
    for (std::size_t i : order) {
        Box spot;
        if (!space.place(kept[i].w + kPadding, kept[i].h + kPadding, spot)) {
            error = "picture " + entries[i].name + " (" + std::to_string(kept[i].w) + "x" +
                    std::to_string(kept[i].h) + ") does not fit on a " + std::to_string(kMaxPageSize) +
                    " page";
            return false;
        }
        at[i] = {spot.x + kPadding, spot.y + kPadding, kept[i].w, kept[i].h};
        usedW = std::max(usedW, at[i].x + at[i].w + kPadding);
        usedH = std::max(usedH, at[i].y + at[i].h + kPadding);
    }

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

std::string AtlasPacker::plistText(const Page& page, const std::string& textureFileName) {
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    out << "  <key>frames</key>\n  <dict>\n";
    for (const Frame& f : page.frames) {
        out << "    <key>" << xmlEscape(f.name) << "</key>\n    <dict>\n";
        out << "      <key>frame</key><string>{{" << f.x << "," << f.y << "},{" << f.w << "," << f.h
            << "}}</string>\n";
        out << "      <key>offset</key><string>{" << f.offsetX() << "," << f.offsetY() << "}</string>\n";
        out << "      <key>rotated</key><false/>\n";
        out << "      <key>sourceColorRect</key><string>{{" << f.srcX << "," << f.srcY << "},{" << f.w << ","
            << f.h << "}}</string>\n";
        out << "      <key>sourceSize</key><string>{" << f.sourceW << "," << f.sourceH << "}</string>\n";
        out << "    </dict>\n";
    }
    out << "  </dict>\n  <key>metadata</key>\n  <dict>\n";
    out << "    <key>format</key><integer>2</integer>\n";
    out << "    <key>realTextureFileName</key><string>" << xmlEscape(textureFileName) << "</string>\n";
    out << "    <key>size</key><string>{" << page.image.width() << "," << page.image.height()
        << "}</string>\n";
    out << "    <key>textureFileName</key><string>" << xmlEscape(textureFileName) << "</string>\n";
    out << "  </dict>\n</dict>\n</plist>\n";
    return out.str();
}

bool AtlasPacker::write(const Page& page, const std::string& dir, const std::string& name,
                        std::string& error) {
    const std::string png = name + ".png";
    if (!pixelart::savePng(page.image, dir + "/" + png, error)) return false;
    std::ofstream out(dir + "/" + name + ".plist", std::ios::binary | std::ios::trunc);
    out << plistText(page, png);
    if (!out) {
        error = dir + "/" + name + ".plist: cannot be written";
        return false;
    }
    return true;
}

} // namespace atlas
