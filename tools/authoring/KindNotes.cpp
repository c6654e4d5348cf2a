/*
 * Looks up the editor's note for a kind of stage object in a fixed table. Both public functions go
 * through rowFor(), and a kind without a row yields an empty note.
 */
#include "KindNotes.h"

#include <array>
#include <string_view>

namespace {

struct Row {
    const char* kind;
    // Omitted trailing values keep KindNote's defaults: liftx sets both lift and collision,
    // easylift just collision, and yuka neither.
    KindNote note;
};

// A lift's range is counted in cells of 25 points to the left of where it starts.
constexpr std::array kNotes = {
    Row{"yuka",
        {"1: a floor piece of one cell, 3: of three cells; it falls once touched (add collision to have the "
         "hero stand on it)",
         "1"}},
    Row{"stone", {"size 1 to 4 of the rolling stone", "1"}},
    Row{"fallstone", {"size 1 to 4 of the stone that keeps dropping from its start", "1"}},
    Row{"shadow", {"speed in points per frame (above 0) of the darkness; only on the darkness stages", "1"}},
    Row{"liftx", {"range: cells (1 to 22) it shuttles to the left of its start and back", "3", true, true}},
    Row{"liftx2", {"range: cells (1 to 22) it shuttles to the left of its start and back", "3", true, true}},
    Row{"easylift", {"not used (the lift stays put)", "0", false, true}},
    Row{"zangoal", {"not used", "0"}},
};

// Compares the text, not the pointers, and returns null when no row matches. The pointer stays
// valid because the table lives for the whole program.
const Row* rowFor(std::string_view kind) {
    for (const Row& row : kNotes)
        if (kind == row.kind) return &row;
    return nullptr;
}

} // namespace

const char* const kFlagsNote =
    "Flags count by being there, whatever their value: add noeasy to leave the object out in easy mode, "
    "oneasy to have it only in easy mode, lift to move it before the others (moving lifts), collision to "
    "make it solid for the hero. Remove a flag to turn it off.";

KindNote kindNote(const std::string& kind) {
    const Row* row = rowFor(kind);
    return row ? row->note : KindNote{};
}

// Even "not used" counts as a note, so zangoal gives true.
bool hasParamNote(const std::string& kind) {
    const Row* row = rowFor(kind);
    return row && row->note.param1;
}
