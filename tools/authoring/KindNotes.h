#pragma once

#include <string>

// What the stage editor tells an author about a kind of stage object beyond its picture: what its
// "param1" means and the value a new one starts with, and which presence flags it needs. The kinds
// themselves come from the object factory; a note for a kind that reads no "param1" (or a missing
// one for a kind that does) is an error of the generator. A template carries only the flags that
// every object of its kind needs: an instance can add a flag but never take one away.
struct KindNote {
    const char* param1 = nullptr; // meaning and range; null when the kind reads no "param1"
    const char* firstParam1 = "";
    bool lift = false;      // it must move before its neighbours (a moving lift)
    bool collision = false; // the hero stands on it
};

// The note of a kind; an empty note for the kinds that need none.
KindNote kindNote(const std::string& kind);
// Kinds that have a "param1" note, for the generator's cross-check.
bool hasParamNote(const std::string& kind);

// The explanation of the presence flags, shown on every template.
extern const char* const kFlagsNote;
