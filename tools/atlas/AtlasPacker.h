#pragma once

// Packs pictures into an atlas page and writes the pages of an atlas as "<name>.png" (and
// "<name>-2.png" and so on) plus "<name>.plist": an XML
// property list of format 2 ("frames": name -> frame, offset, rotated, sourceColorRect,
// sourceSize; "metadata": format, size, textureFileName), which the engine's sprite-frame cache
// reads. Frames are never rotated. A picture marked for trimming keeps only its opaque box on
// the page; its offset (trimmed centre minus untrimmed centre, y up, in pixels) and source size
// let the engine draw it exactly where the whole picture would have been. The page is as small as
// the packer can make it: a game decodes whole pages, so every empty pixel costs memory and time.

#include "Image.h"

#include <string>
#include <vector>

namespace atlas {

struct Entry {
    std::string name;
    pixelart::Image image;
    bool trim = false;
};

struct Frame {
    std::string name;
    int x = 0, y = 0, w = 0, h = 0; // on the page, origin top left
    int srcX = 0, srcY = 0;         // where the kept box starts inside the untrimmed picture
    int sourceW = 0, sourceH = 0;   // the untrimmed picture
    int offsetX() const { return srcX + w / 2 - sourceW / 2; }
    int offsetY() const { return sourceH / 2 - (srcY + h / 2); }
};

struct Page {
    pixelart::Image image;
    std::vector<Frame> frames; // in the order the entries were given
};

class AtlasPacker {
public:
    static constexpr int kMaxPageSize = 2048; // pixels, both ways: the limit of the phones' texture units
    static constexpr int kPadding = 2;        // clear pixels between frames, so filtering never bleeds
    static constexpr int kWidthStep = 16;     // pixels between the page widths tried

    // False (with the reason) when the names clash or the pictures do not fit one page.
    static bool pack(const std::vector<Entry>& entries, Page& page, std::string& error);

    // "<name>.png" for the first page, then "<name>-2.png", "<name>-3.png" and so on.
    static std::string pageFileName(const std::string& name, std::size_t index);
    // One property list for the frames of every page; with more than one page each frame names its
    // page's file ("textureFileName"), so that the engine decodes only the pages that are drawn.
    static std::string plistText(const std::vector<Page>& pages, const std::vector<std::string>& pageFiles);

    // Writes every page as "<dir>/<page file>" and the property list as "<dir>/<name>.plist".
    static bool write(const std::vector<Page>& pages, const std::string& dir, const std::string& name,
                      std::string& error);
    static bool write(const Page& page, const std::string& dir, const std::string& name, std::string& error);
};

} // namespace atlas
