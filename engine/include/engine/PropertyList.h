#pragma once

#include "engine/Value.h"

#include <cstddef>
#include <string>

namespace engine {

// XML property lists read into Dictionary / Array / String values (scalars keep their text;
// <true/> and <false/> become "1" and "0"). Failures are logged with the file and the reason
// and give null.
class PropertyList {
public:
    static Ref* parse(const char* data, std::size_t size, const std::string& nameForLog);
    static Ref* readFile(const std::string& fullPath);
    static Dictionary* readDictionary(const std::string& fullPath);
    static Array* readArray(const std::string& fullPath);
    // Writes an XML property list; false when the file cannot be written.
    static bool writeFile(Ref* root, const std::string& fullPath);
};

} // namespace engine
