#pragma once

// Pixel art from text: palettes and character grids in a plain text file, read into pictures.
//
//   #include "PixelArt.h"          (link the zq_pixelart library; it brings SDL2_image)
//   pixelart::Sheet sheet;
//   std::string error;
//   if (!pixelart::readSheetFile("assets/pictures/hero.pix", sheet, error)) { report error; }
//   for (const pixelart::Picture& p : sheet.pictures) pixelart::savePng(p.image, outDir + "/" + p.name,
//   error);
//
// Source format, one directive per line (leading blanks ignored, '#' starts a comment line):
//
//   scale 2                        default scale of the pictures below (1 at the top of a file)
//   palette hero [from base]       a named palette, optionally starting from another one
//   k #1b1b2f                      an entry: one character and "#rrggbb", "#rrggbbaa" or "none"
//   picture zd.png palette=hero scale=2 key=value ...
//   s #f5c9a0                      entries after "picture" override the palette for that picture
//   |..kkkk..                      a grid row: everything after '|' (an optional closing '|' is
//   |.kssssk.                      dropped); every row of a picture has the same width
//   picture zdto.png like=zd.png   another picture's grid and colours, then entries of its own
//   r #30a040                      (a recoloured copy needs no rows; giving rows is an error)
//
// '.' is transparent in every palette unless an entry redefines it. Keys are printable ASCII
// other than space, '#' and '|'. Unknown characters in a grid, ragged rows and bad colours are
// errors reported as "file:line: reason". Extra key=value words on a picture line are kept in
// Picture::options for the generator's own use.

#include "Image.h"
#include "PngFile.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace pixelart {

using Palette = std::map<char, Rgba>;

struct Picture {
    std::string name;
    Image grid;  // one pixel per grid character
    Image image; // grid scaled by `scale`
    int scale = 1;
    int line = 0;                  // where the picture starts in its source, for messages
    std::vector<std::string> rows; // the grid as written, for pictures drawn "like" this one
    Palette palette;               // the colours it was drawn with
    std::map<std::string, std::string> options;

    // An option's value, or `fallback` when the picture line does not give it.
    std::string option(const std::string& key, const std::string& fallback = "") const;
};

struct Sheet {
    std::map<std::string, Palette> palettes;
    std::vector<Picture> pictures;

    // Null when no picture has that name.
    const Picture* find(std::string_view name) const;
};

// Parses source text (see the format above) and appends its palettes and pictures to `sheet`,
// so several files can share palettes when read in order. `sourceName` prefixes messages.
bool parseSheet(std::string_view text, const std::string& sourceName, Sheet& sheet, std::string& error);
bool readSheetFile(const std::string& path, Sheet& sheet, std::string& error);

// A single grid (rows of equal width) through `palette`; '.' is transparent unless redefined.
bool imageFromGrid(const std::vector<std::string>& rows, const Palette& palette, Image& out,
                   std::string& error);

} // namespace pixelart
