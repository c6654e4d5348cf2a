/*
 * Turns a filled-in map description into TMX text and puts text on disk. The XML is built in one
 * pass into a string stream: map header, map properties, the single tileset, tile layers, then
 * object groups. Every name and property string goes through the escaping helper on its way out.
 * Building the text touches no file, so a caller passes the result on to the writing function,
 * which reports failure through its error string.
 */
#include "TmxDocument.h"

#include "XmlText.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace mapgen {

namespace {

using xmltext::escaped;

// The whole text must be consumed by the base 10 parse: "12" and "-3" pass, "1.5", "12a" and the
// empty string do not.
bool isInteger(const std::string& s) {
    if (s.empty()) return false;
    char* end = nullptr;
    std::strtol(s.c_str(), &end, 10);
    return *end == '\0';
}

void writeProperties(std::ostringstream& x, const Properties& props, const char* indent) {
    if (props.empty()) return;
    x << indent << "<properties>\n";
    for (const auto& [k, v] : props) {
        x << indent << " <property name=\"" << escaped(k) << "\"";
        if (isInteger(v)) x << " type=\"int\"";
        x << " value=\"" << escaped(v) << "\"/>\n";
    }
    x << indent << "</properties>\n";
}

} // namespace

std::string TmxDocument::toXml() const {
    std::ostringstream x;
    // Objects are counted ahead because the header, written first, must name the next free object
    // id.
    int objectCount = 0;
    for (const auto& g : objectGroups)
        objectCount += static_cast<int>(g.objects.size());
    x << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<map version=\"1.10\" tiledversion=\"1.10.2\" orientation=\"orthogonal\" renderorder=\"right-down\""
      << " width=\"" << width << "\" height=\"" << height << "\" tilewidth=\"" << tilePixels
      << "\" tileheight=\"" << tilePixels << "\" infinite=\"0\" nextlayerid=\""
      << layers.size() + objectGroups.size() + 1 << "\" nextobjectid=\"" << objectCount + 1 << "\">\n";
    writeProperties(x, properties, " ");
    x << " <tileset firstgid=\"1\" name=\"" << escaped(tilesetName) << "\" tilewidth=\"" << tilePixels
      << "\" tileheight=\"" << tilePixels << "\" tilecount=\"" << tilesetCount << "\" columns=\""
      << tilesetColumns << "\">\n"
      << "  <image source=\"" << escaped(tilesetImage) << "\" width=\"" << imageWidth << "\" height=\""
      << imageHeight << "\"/>\n"
      << " </tileset>\n";
    // Layers and object groups draw from this one counter. Two layers and one group get ids 1, 2
    // and 3, matching the header's nextlayerid of 4.
    int id = 1;
    for (const auto& layer : layers) {
        x << " <layer id=\"" << id++ << "\" name=\"" << escaped(layer.name) << "\" width=\"" << width
          << "\" height=\"" << height << "\"" << (layer.visible ? "" : " visible=\"0\"") << ">\n"
          << "  <data encoding=\"csv\">\n";
        for (int r = 0; r < height; ++r) {
            for (int c = 0; c < width; ++c) {
                // Needs width × height gids per layer; with width 10, row 2, column 3 reads index
                // 23.
                x << layer.gids[static_cast<std::size_t>(r) * width + c];
                // Row ends get a comma too; only the map's last cell goes without.
                if (r + 1 < height || c + 1 < width) x << ",";
            }
            x << "\n";
        }
        x << "</data>\n </layer>\n";
    }
    // Runs on across groups, so object ids stay unique in the whole map.
    int objectId = 1;
    for (const auto& group : objectGroups) {
        x << " <objectgroup id=\"" << id++ << "\" name=\"" << escaped(group.name) << "\"";
        if (group.objects.empty()) {
            x << "/>\n";
            continue;
        }
        x << ">\n";
        for (const auto& o : group.objects) {
            x << "  <object id=\"" << objectId++ << "\" name=\"" << escaped(o.name) << "\" x=\"" << o.x
              << "\" y=\"" << o.y << "\"";
            if (!o.point) x << " width=\"" << o.width << "\" height=\"" << o.height << "\"";
            // A point needs its child element even without properties, so it cannot close here.
            if (o.properties.empty() && !o.point) {
                x << "/>\n";
                continue;
            }
            x << ">\n";
            writeProperties(x, o.properties, "   ");
            if (o.point) x << "   <point/>\n";
            x << "  </object>\n";
        }
        x << " </objectgroup>\n";
    }
    x << "</map>\n";
    return x.str();
}

bool writeTextFile(const std::string& text, const std::string& path, std::string& error) {
    // Binary mode keeps line ends as "\n" on every platform.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // A failed open shows up here as well, since the stream then stays in its failed state.
    if (!out) {
        error = path + ": cannot be written";
        return false;
    }
    return true;
}

} // namespace mapgen
