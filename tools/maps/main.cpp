// Writes the pack's maps and tileset pictures from their text sources:
//     zq_mapgen tiles SOURCE.tiles OUTPUT.png
//     zq_mapgen stage SOURCE.stage TILES_DIR OUTPUT.tmx
//     zq_mapgen world SOURCE.world TILES_DIR OUTPUT.tmx
//     zq_mapgen preview SOURCE.stage|SOURCE.world TILES_DIR OUTPUT.png   (a picture for the map's authors)
#include "MapPreview.h"
#include "MapSource.h"
#include "TilePng.h"
#include "TileSheet.h"

#include <cstdio>
#include <string>

// A mode runs only with its exact argument count, 4 for tiles and 5 for the rest; anything else
// prints the usage and exits with 2. A failed step prints error and exits with 1, and a finished
// run exits with 0.
int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    std::string error;
    bool ok = false;
    if (mode == "tiles" && argc == 4) {
        mapgen::TileSheet sheet;
        ok = mapgen::loadTileSheet(argv[2], sheet, error);
        if (ok) {
            int w = 0, h = 0;
            auto rgba = sheet.render(w, h);
            ok = mapgen::writePng(rgba, w, h, argv[3], error);
        }
    } else if ((mode == "stage" || mode == "world") && argc == 5) {
        mapgen::TmxDocument doc;
        // The && stops at a failed build, so OUTPUT.tmx is written only from a document that was
        // built completely.
        ok = (mode == "stage" ? mapgen::buildStage(argv[2], argv[3], doc, error)
                              : mapgen::buildWorld(argv[2], argv[3], doc, error)) &&
             mapgen::writeTextFile(doc.toXml(), argv[4], error);
    } else if (mode == "preview" && argc == 5) {
        const std::string src = argv[2];
        // The size test keeps size() - 6 from wrapping round on short names. Any source that
        // doesn't end in ".stage" is built as a world.
        const bool stage = src.size() > 6 && src.compare(src.size() - 6, 6, ".stage") == 0;
        mapgen::TmxDocument doc;
        ok = stage ? mapgen::buildStage(src, argv[3], doc, error)
                   : mapgen::buildWorld(src, argv[3], doc, error);
        // The sheet comes after the build because its file name is taken from doc.tilesetName,
        // which must be filled in before the path is put together.
        mapgen::TileSheet sheet;
        if (ok)
            ok = mapgen::loadTileSheet(std::string(argv[3]) + "/" + doc.tilesetName + ".tiles", sheet, error);
        if (ok) {
            int w = 0, h = 0;
            auto rgba = mapgen::renderPreview(doc, sheet, stage ? 0x8296ffff : 0xfafafaff, w, h);
            ok = mapgen::writePng(rgba, w, h, argv[4], error);
        }
    } else {
        std::fprintf(stderr, "usage: zq_mapgen tiles SOURCE.tiles OUTPUT.png\n"
                             "       zq_mapgen stage|world SOURCE TILES_DIR OUTPUT.tmx\n"
                             "       zq_mapgen preview SOURCE TILES_DIR OUTPUT.png\n");
        return 2;
    }
    if (!ok) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    return 0;
}
