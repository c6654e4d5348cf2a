/*
 * Builds a TMX document from a stage's text source. buildStage first collects the directives,
 * which may come in any order, and checks the grids' sizes before it indexes them together. Layout
 * characters then become tile names through the glyph table, and tile names become gids through
 * the sheet; paintPits fills cells of "back" that are still empty. The start, the belt areas and
 * the numbered areas go into the event group in that order. A failure returns false with the
 * reason in error and may leave doc partly filled.
 */
#include "MapSource.h"

#include "MapText.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>

namespace mapgen {

namespace {

// Every stage map is this many cells high; the game's cell probes assume it.
constexpr int kStageRows = 20;

// Decides which directives take the lines below them as grid rows; a new kind of grid has to be
// named here as well as in buildStage.
bool opensStageGrid(const std::string& d) { return d == "layout" || d == "events"; }

// What a layout character stands for: a solid tile of the "ground" layer, or a decoration of the
// "back" layer. '#' is ground, whose edges are chosen from its neighbours.
struct Glyph {
    // Empty for '#' and 'D', whose tile buildStage picks from the neighbouring cells.
    const char* tile;
    // Solid glyphs go to "ground" and "collision", the others to "back". The flag also decides
    // ground edges, pits and where belts and the start may lie.
    bool solid;
};

// The table is built on the first call and returned by reference, so iterators into it stay valid.
// If a character were listed twice, the map would silently keep the first entry.
const std::map<char, Glyph>& glyphs() {
    static const std::map<char, Glyph> kGlyphs = {
        {'#', {"", true}},
        {'B', {"block", true}},
        {'>', {"belt_right", true}},
        {'<', {"belt_left", true}},
        {'b', {"bush", false}},
        {'f', {"flower", false}},
        {'(', {"cloud_left", false}},
        {')', {"cloud_right", false}},
        {'P', {"flag", false}},
        {'|', {"pole", false}},
        {'D', {"", false}},
        {'s', {"sign", false}},
        {'x', {"letter", false}},
        {'%', {"cracked", true}},
        {':', {"hint", false}},
        {'_', {"shadow", false}},
        {'&', {"block_cracked", true}},
        {'v', {"paws", false}},
        {'e', {"pit_eyes", false}},
    };
    return kGlyphs;
}

// Characters missing from the table count as open, which covers '.' and ' '.
bool isSolidGlyph(char ch) {
    auto g = glyphs().find(ch);
    return g != glyphs().end() && g->second.solid;
}

// A pit: columns open down to the map's bottom edge, from the level of the lower of the two banks
// of ground beside them. It is drawn dark on "back" ("pit_top" at that level, "pit" below), so that
// it never reads as the backdrop or as more floor; a decoration keeps its cell.
template <typename Gid>
bool paintPits(const std::vector<std::string>& layout, std::vector<uint32_t>& back, Gid&& gid,
               int layoutLine) {
    // Relies on a layout that has rows of one width, which buildStage has checked by now.
    const int rows = static_cast<int>(layout.size()), cols = static_cast<int>(layout[0].size());
    // The first row of each column's run down to the bottom edge: of open cells, or of solid ones.
    std::vector<int> openFrom(cols, rows), solidFrom(cols, rows);
    for (int c = 0; c < cols; ++c) {
        // Only one of the two entries is set for a column; the other keeps the value rows, meaning
        // no such run. With 20 rows and ground in rows 17 to 19, solidFrom is 17 and openFrom
        // stays 20.
        int& run = isSolidGlyph(layout[rows - 1][c]) ? solidFrom[c] : openFrom[c];
        run = rows - 1;
        while (run > 0 && isSolidGlyph(layout[run - 1][c]) == isSolidGlyph(layout[rows - 1][c]))
            --run;
    }
    for (int c = 0; c < cols;) {
        if (openFrom[c] == rows) {
            ++c;
            continue;
        }
        int end = c;
        while (end < cols && openFrom[end] < rows)
            ++end;
        // The columns beside a pit are solid at the bottom edge, so their solidFrom is a real row.
        // A map side has no bank and counts as 0, which lets the other bank decide.
        const int left = c > 0 ? solidFrom[c - 1] : 0, right = end < cols ? solidFrom[end] : 0;
        // Rows grow downwards, so the larger number is the lower bank: banks starting at rows 15
        // and 17 give a rim of 17. A column whose open run starts below the rim is filled from
        // there, with "pit" only.
        const int rim = std::max(left, right);
        for (int x = c; x < end; ++x)
            for (int r = std::max(rim, openFrom[x]); r < rows; ++r) {
                const std::size_t i = static_cast<std::size_t>(r) * cols + x;
                // A gid other than 0 is a decoration placed earlier, so this function has to run
                // after the layout has been painted.
                if (back[i]) continue;
                // Grid rows start on the line after their directive, so row r stands on line
                // layoutLine + 1 + r. A result of 0 means the tile is missing and the error is
                // already set.
                const uint32_t id = gid(r == rim ? "pit_top" : "pit", layoutLine + 1 + r);
                if (!id) return false;
                back[i] = id;
            }
        c = end;
    }
    return true;
}

// Which event kinds exist and the property each one must carry.
const std::map<std::string, std::string>& eventKinds() {
    // The key is the word on the event line, the value the property it must carry; a "death" event
    // is required to have "move".
    static const std::map<std::string, std::string> kKinds = {
        {"move", "move"}, {"death", "move"}, {"warp", "warp"}, {"clear", "clear"}};
    return kKinds;
}

// Keeps the source line because some mistakes show only later, when the event is matched with the
// events grid.
struct EventLine {
    int line = 0;
    std::string kind;
    Properties properties;
};

// A stage cell in the file's pixels (25 points).
constexpr double kCellPixels = 50;

// A cell position: a number with an optional fraction.
bool isCellNumber(const std::string& s) {
    // strtod leaves end at the first character it cannot use, so "12.5" passes and "12x" does not.
    // Empty text also ends at '\0' and needs its own test.
    char* end = nullptr;
    std::strtod(s.c_str(), &end);
    return !s.empty() && *end == '\0';
}

// Works like isCellNumber but refuses fractions. A sign is accepted, so "-3" passes, and callers
// with a lower limit test it themselves.
bool isInteger(const std::string& s) {
    char* end = nullptr;
    std::strtol(s.c_str(), &end, 10);
    return !s.empty() && *end == '\0';
}

} // namespace

bool buildStage(const std::string& path, const std::string& tilesDir, TmxDocument& doc, std::string& error) {
    std::vector<TextBlock> blocks;
    if (!readTextBlocks(path, opensStageGrid, blocks, error)) return false;
    // Clears what the caller had in doc, but only once the source has been read; a failed read
    // leaves doc as it was.
    doc = TmxDocument{};
    TileSheet sheet;
    std::vector<std::string> layout, marks;
    int layoutLine = 0, marksLine = 0;
    std::map<char, EventLine> events;
    std::vector<TmxObject> enemies;
    std::vector<std::pair<int, int>> tricks; // source line, column
    std::string conveyor;
    for (const auto& b : blocks) {
        // Returns false so that callers can report and leave in one statement. The new text is
        // complete before it is assigned, so error itself may be passed as why.
        auto fail = [&](const std::string& why) {
            error = where(path, b.line) + why;
            return false;
        };
        const auto& w = b.words;
        if (w[0] == "property") {
            if (w.size() != 3) return fail("property wants NAME VALUE");
            doc.properties.emplace_back(w[1], w[2]);
        } else if (w[0] == "tileset") {
            if (w.size() != 2) return fail("tileset wants one name");
            if (!attachTileset(tilesDir, w[1], doc, sheet, error)) return fail(error);
        } else if (w[0] == "conveyor") {
            if (w.size() != 2 || !isInteger(w[1]) || std::atoi(w[1].c_str()) <= 0)
                return fail("conveyor wants the belts' speed, a whole number above 0");
            // Kept as text, since it becomes a property value. Being above 0, it can take a "-" in
            // front for belts that run left.
            conveyor = w[1];
        } else if (w[0] == "event") {
            // The name is a single digit because it has to fit one cell of the events grid.
            if (w.size() < 3 || w[1].size() != 1 || w[1][0] < '0' || w[1][0] > '9')
                return fail("event wants DIGIT KIND key=value...");
            auto kind = eventKinds().find(w[2]);
            if (kind == eventKinds().end())
                return fail("unknown event kind \"" + w[2] + "\" (move, death, warp, clear)");
            EventLine e{b.line, w[2], {}};
            for (std::size_t i = 3; i < w.size(); ++i) {
                auto eq = w[i].find('=');
                if (eq == std::string::npos || eq == 0)
                    return fail("expected key=value, got \"" + w[i] + "\"");
                // The split is at the first '=', so a value may hold further ones.
                e.properties.emplace_back(w[i].substr(0, eq), w[i].substr(eq + 1));
            }
            auto has = std::find_if(e.properties.begin(), e.properties.end(),
                                    [&](const auto& p) { return p.first == kind->second; });
            if (has == e.properties.end()) return fail("a " + w[2] + " event needs " + kind->second + "=...");
            // A warp's value is taken as it stands, while "move" and "clear" must be whole
            // numbers: "move=2.5" is refused.
            if (kind->second != "warp" && !isInteger(has->second))
                return fail(kind->second + "=" + has->second + " is not a whole number");
            // emplace does not overwrite, so a repeated digit is reported. The map also sorts by
            // digit, which fixes the order of the areas whatever the order in the source.
            if (!events.emplace(w[1][0], e).second) return fail("event " + w[1] + " is given twice");
        } else if (w[0] == "enemy") {
            // enemy NAME COLUMN ROW [flag | key=value]...: a point object at the cell's centre.
            // COLUMN and ROW may have a fraction ("12.5" is the boundary between two cells).
            if (w.size() < 4 || !isCellNumber(w[2]) || !isCellNumber(w[3]))
                return fail("enemy wants NAME COLUMN ROW ...");
            TmxObject o;
            o.name = w[1];
            o.point = true;
            // Column 12 gives 12 * 50 + 25 = 625, the centre of that cell; 12.5 gives 650, the
            // line between cells 12 and 13.
            o.x = static_cast<int>(std::lround(std::atof(w[2].c_str()) * kCellPixels + kCellPixels / 2));
            o.y = static_cast<int>(std::lround(std::atof(w[3].c_str()) * kCellPixels + kCellPixels / 2));
            for (std::size_t i = 4; i < w.size(); ++i) {
                auto eq = w[i].find('=');
                if (eq == std::string::npos)
                    o.properties.emplace_back(w[i], "1");
                else
                    o.properties.emplace_back(w[i].substr(0, eq), w[i].substr(eq + 1));
            }
            enemies.push_back(o);
        } else if (w[0] == "trick") {
            // trick COLUMN WHAT...: a trick a first-time player can die to, noted for the stage tables
            // (scripts/stages_table.py); it changes nothing in the map.
            if (w.size() < 3 || !isInteger(w[1]) || std::atoi(w[1].c_str()) < 0)
                return fail("trick wants COLUMN and what the trick is");
            // The column can be compared with the map's width only after the loop, because the
            // layout may come later in the source.
            tricks.emplace_back(b.line, std::atoi(w[1].c_str()));
        } else if (w[0] == "layout") {
            layout = b.rows;
            layoutLine = b.line;
        } else if (w[0] == "events") {
            marks = b.rows;
            marksLine = b.line;
        } else {
            return fail("unknown line \"" + w[0] +
                        "\" (property, tileset, conveyor, event, enemy, trick, layout, events)");
        }
    }
    // This test also makes layout[0] valid below.
    if (sheet.tileNames.empty() || layout.empty() || marks.empty()) {
        error = path + ": a stage needs a tileset, a layout grid and an events grid";
        return false;
    }
    // The object positions below are worked out with 50 pixels to a cell, so another tile size
    // would put them out of step with the tiles.
    if (sheet.pixelSize() != 50) {
        error = path + ": stage tiles are 25 points (50 pixels), tileset \"" + sheet.name + "\" has " +
                std::to_string(sheet.size);
        return false;
    }
    const int rows = static_cast<int>(layout.size()), cols = static_cast<int>(layout[0].size());
    auto gridError = [&](int line, const std::string& why) {
        error = where(path, line) + why;
        return false;
    };
    if (rows != kStageRows)
        return gridError(layoutLine, "the layout has " + std::to_string(rows) + " rows, a stage has 20");
    if (static_cast<int>(marks.size()) != rows)
        return gridError(marksLine, "the events grid has not 20 rows");
    // The two grids are read with the same row and column from here on, so both must match the
    // width of the first layout row.
    for (int r = 0; r < rows; ++r) {
        if (static_cast<int>(layout[r].size()) != cols)
            return gridError(layoutLine + 1 + r, "layout row is " + std::to_string(layout[r].size()) +
                                                     " wide, not " + std::to_string(cols));
        if (static_cast<int>(marks[r].size()) != cols)
            return gridError(marksLine + 1 + r, "events row is " + std::to_string(marks[r].size()) +
                                                    " wide, not " + std::to_string(cols));
    }
    doc.width = cols;
    doc.height = rows;
    for (const auto& [line, column] : tricks)
        if (column >= cols)
            return gridError(line, "trick at column " + std::to_string(column) + ", the map is " +
                                       std::to_string(cols) + " wide");

    auto at = [&](int r, int c) { return r < 0 || r >= rows || c < 0 || c >= cols ? '.' : layout[r][c]; };
    auto isSolid = isSolidGlyph;
    // Ground shows an edge only where it meets open air; beyond the map's sides and bottom it goes on.
    auto isGround = [&](int r, int c) {
        // Above the map counts as open air, so ground in row 0 still gets a top edge. Any solid
        // glyph counts as ground here: a '#' beside a block shows no edge on that side.
        if (c < 0 || c >= cols || r >= rows) return true;
        return r >= 0 && isSolid(layout[r][c]);
    };
    // Gids start at 1, since 0 marks an empty cell: the tile at index 4 becomes gid 5. That leaves
    // 0 free to report a missing tile, and callers must stop on it.
    auto gid = [&](const std::string& tile, int line) -> uint32_t {
        int i = sheet.indexOf(tile);
        if (i < 0) {
            gridError(line, "tileset \"" + sheet.name + "\" has no tile \"" + tile + "\"");
            return 0;
        }
        return static_cast<uint32_t>(i + 1);
    };
    TmxLayer back{"back", true, std::vector<uint32_t>(static_cast<std::size_t>(rows) * cols, 0)};
    // The copies take the zero-filled cells of "back", so they have to be made before painting
    // starts.
    TmxLayer ground{"ground", true, back.gids};
    TmxLayer collision{"collision", false, back.gids};
    // Looked up once, before the loop, so a tileset must have a "solid" tile even for a layout
    // without solid cells.
    const uint32_t solidGid = gid("solid", layoutLine);
    if (!solidGid) return false;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const char ch = layout[r][c];
            const std::size_t i = static_cast<std::size_t>(r) * cols + c;
            if (ch == '.' || ch == ' ') continue;
            auto g = glyphs().find(ch);
            if (g == glyphs().end())
                return gridError(layoutLine + 1 + r, "'" + std::string(1, ch) + "' at column " +
                                                         std::to_string(c) + " is not a layout character");
            std::string tile = g->second.tile;
            if (ch == '#') {
                // A '#' with air above and on its left becomes "top_left". When both sides are
                // open, the left edge is chosen.
                std::string part = isGround(r - 1, c) ? "mid" : "top";
                if (!isGround(r, c - 1))
                    part += "_left";
                else if (!isGround(r, c + 1))
                    part += "_right";
                tile = part;
            } else if (ch == 'D') {
                // Two 'D' cells one above the other make a door: the upper finds no 'D' above it
                // and gets the top half, the lower gets the bottom.
                tile = at(r - 1, c) == 'D' ? "door_bottom" : "door_top";
            }
            const uint32_t id = gid(tile, layoutLine + 1 + r);
            if (!id) return false;
            if (g->second.solid) {
                ground.gids[i] = id;
                // Collision cells share one gid whatever the ground tile looks like.
                collision.gids[i] = solidGid;
            } else {
                back.gids[i] = id;
            }
        }
    }
    if (!paintPits(layout, back.gids, gid, layoutLine)) return false;
    // The layers are copied into doc here, so painting has to be finished first.
    doc.layers = {back, ground, collision};

    TmxObjectGroup eventGroup{"event", {}};
    // The start first: the game takes the first object that carries "start".
    int starts = 0;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            if (marks[r][c] != '@') continue;
            if (++starts > 1) return gridError(marksLine + 1 + r, "a second start '@'");
            if (isSolid(layout[r][c]))
                return gridError(marksLine + 1 + r, "the start '@' lies in a solid cell");
            // A point at the cell's centre: '@' at column 3 gives x = 175.
            eventGroup.objects.push_back({"start", c * 50 + 25, r * 50 + 25, 0, 0, true, {{"start", "1"}}});
        }
    }
    if (starts == 0) return gridError(marksLine, "the events grid has no start '@'");

    // A "move" area over each run of belts, one cell high, where the hero stands on them.
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols;) {
            const char ch = layout[r][c];
            if (ch != '>' && ch != '<') {
                ++c;
                continue;
            }
            int end = c;
            // The run ends where the direction changes, so ">><<" makes two areas with opposite
            // speeds.
            while (end < cols && layout[r][end] == ch)
                ++end;
            // Tested only when a belt is found, so a stage without belts needs no conveyor line.
            if (conveyor.empty())
                return gridError(layoutLine + 1 + r, "belts need a \"conveyor SPEED\" line");
            if (r == 0 || isSolid(at(r - 1, c)))
                return gridError(layoutLine + 1 + r,
                                 "nothing can stand on the belt at column " + std::to_string(c));
            std::string speed = ch == '>' ? conveyor : "-" + conveyor;
            // The area covers the row above the belts. Belts in columns 4 to 6 of row 10 give x
            // 200, y 450, width 150 and height 50.
            eventGroup.objects.push_back(
                {"move", c * 50, (r - 1) * 50, (end - c) * 50, 50, false, {{"move", speed}}});
            c = end;
        }
    }

    // Numbered areas: every cell of a digit, together, must fill one rectangle of open cells.
    for (const auto& [digit, e] : events) {
        // The bounds start inside out, so the first marked cell sets all four of them.
        int top = rows, left = cols, bottom = -1, right = -1, count = 0;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                if (marks[r][c] == digit) {
                    top = std::min(top, r), bottom = std::max(bottom, r);
                    left = std::min(left, c), right = std::max(right, c);
                    ++count;
                }
        if (count == 0)
            return gridError(e.line, "event " + std::string(1, digit) + " is not marked in the events grid");
        // The bounding box must hold as many cells as were marked. Three cells in an L have a box
        // of 4 and are refused.
        if (count != (bottom - top + 1) * (right - left + 1))
            return gridError(e.line,
                             "the cells of event " + std::string(1, digit) + " do not fill a rectangle");
        eventGroup.objects.push_back({e.kind, left * 50, top * 50, (right - left + 1) * 50,
                                      (bottom - top + 1) * 50, false, e.properties});
    }
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            // The reverse of the check above: a digit drawn in the grid must have its event line,
            // and stray characters are reported instead of being ignored.
            char m = marks[r][c];
            if (m >= '0' && m <= '9' && !events.count(m))
                return gridError(marksLine + 1 + r, "'" + std::string(1, m) + "' has no \"event " +
                                                        std::string(1, m) + " ...\" line");
            if (m != '.' && m != ' ' && m != '@' && !(m >= '0' && m <= '9'))
                return gridError(marksLine + 1 + r, "'" + std::string(1, m) + "' is not an events character");
        }
    // Enemies keep the order of their lines, and the group is written even when it is empty.
    doc.objectGroups = {eventGroup, {"enemy", enemies}};
    return true;
}

} // namespace mapgen
