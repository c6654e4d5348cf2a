/*
 * Translates attempt outcomes and death causes to the names kept in storage and back, and holds
 * the list of hero pictures that routes refer to by index. Both directions search the same two
 * tables, so a value and its name stay in step. Going to a name falls back to a table's first
 * entry, while an unknown name gives no value and leaves the choice to the caller.
 */
#include "Attempts/Attempt.h"

#include <array>
#include <utility>

namespace {

// Stored rows hold these names, so after renaming one, older rows no longer parse and fall back to
// the reader's default.
constexpr std::array<std::pair<AttemptOutcome, const char*>, 4> kOutcomes{{
    {AttemptOutcome::Death, "death"},
    {AttemptOutcome::Retire, "retire"},
    {AttemptOutcome::Warp, "warp"},
    {AttemptOutcome::Clear, "clear"},
}};

constexpr std::array<std::pair<DeathCause, const char*>, 6> kCauses{{
    {DeathCause::None, "none"},
    {DeathCause::Object, "object"},
    {DeathCause::Pit, "pit"},
    {DeathCause::Area, "area"},
    {DeathCause::Fall, "fall"},
    {DeathCause::Other, "other"},
}};

template <class T, std::size_t N>
const char* nameIn(const std::array<std::pair<T, const char*>, N>& table, T value) {
    for (const auto& [v, name] : table)
        if (v == value) return name;
    return table[0].second;
}

template <class T, std::size_t N>
std::optional<T> valueIn(const std::array<std::pair<T, const char*>, N>& table, const std::string& name) {
    for (const auto& [v, n] : table)
        if (name == n) return v;
    return std::nullopt;
}

} // namespace

const char* outcomeName(AttemptOutcome outcome) { return nameIn(kOutcomes, outcome); }
const char* causeName(DeathCause cause) { return nameIn(kCauses, cause); }
std::optional<AttemptOutcome> parseOutcome(const std::string& name) { return valueIn(kOutcomes, name); }
std::optional<DeathCause> parseCause(const std::string& name) { return valueIn(kCauses, name); }

// A route point stores a position in this list, so a new picture goes at the end: inserting one
// earlier would make kept routes show the wrong picture.
const std::vector<std::string>& HeroPictures::names() {
    // Every picture the hero shows in a stage: its own, the final area's, the death pictures, the
    // power-ups' and the goal's.
    static const std::vector<std::string> list = {
        "zd.png",     "zandel.png",       "zd_death.png",     "zd_death2.png", "zd_sel.png",
        "zdta.png",   "zdta2.png",        "toBig0.png",       "toBig1.png",    "toBig2.png",
        "toBig3.png", "item_zandel1.png", "item_zandel2.png",
    };
    return list;
}

const std::string& HeroPictures::name(uint8_t index) {
    const auto& list = names();
    return index < list.size() ? list[index] : list.front();
}
