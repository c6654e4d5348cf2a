#pragma once

// A small stage map as text, for tests that play a map file of their own: a floor five rows deep and
// a wall at the right end, the start at a column, and one point object of each given kind in a row
// above the floor. No tileset: the tiles are there for collisions, not drawn.

#include <string>
#include <vector>

namespace testsupport {

inline std::string smallStage(int startColumn, const std::vector<std::string>& kinds) {
    constexpr int kColumns = 30, kRows = 20, kFloorRow = 15, kWallColumn = 28, kCell = 50;
    std::string ground, collision;
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column) {
            const bool solid = row >= kFloorRow || column >= kWallColumn;
            const bool last = row == kRows - 1 && column == kColumns - 1;
            ground += std::string(solid ? "2" : "0") + (last ? "" : ",");
            collision += std::string(solid ? "1" : "0") + (last ? "" : ",");
        }
    std::string objects;
    int column = 12;
    for (const std::string& kind : kinds)
        objects += "<object name=\"" + kind + "\" x=\"" + std::to_string(kCell * column++ + kCell / 2) +
                   "\" y=\"475\"><point/></object>";
    return "<map orientation=\"orthogonal\" width=\"30\" height=\"20\" tilewidth=\"50\" tileheight=\"50\">"
           "<properties><property name=\"BGFILE1\" value=\"NONE\"/><property name=\"BGFILE2\" "
           "value=\"NONE\"/>"
           "<property name=\"BGFILE3\" value=\"NONE\"/><property name=\"SPLAYER\" value=\"NONE\"/>"
           "<property name=\"BGM\" value=\"bgm1.mp3\"/></properties>"
           "<layer name=\"ground\" width=\"30\" height=\"20\"><data encoding=\"csv\">" +
           ground +
           "</data></layer><layer name=\"collision\" width=\"30\" height=\"20\" visible=\"0\"><data "
           "encoding=\"csv\">" +
           collision + "</data></layer><objectgroup name=\"event\"><object name=\"start\" x=\"" +
           std::to_string(kCell * startColumn + kCell / 2) +
           "\" y=\"725\"><properties><property name=\"start\" value=\"1\"/></properties><point/></object>"
           "</objectgroup><objectgroup name=\"enemy\">" +
           objects + "</objectgroup></map>";
}

} // namespace testsupport
