#pragma once

#include <string>

#include "engine/base/Value.h"

namespace engine {

// Property lists (XML) to and from the engine's values: dict -> ValueMap,
// array -> ValueVector, integer -> int, real -> double, true/false -> bool,
// string/date/data -> string. Malformed text gives an empty result.
ValueMap plistDictionaryFromText(const char* text, std::size_t size);
ValueVector plistArrayFromText(const char* text, std::size_t size);
// Why a file's text gives no plist of the kind ("dict" or "array"), or
// null when it is one; `exists` tells a missing file from an empty one.
const char* plistProblem(const char* text, std::size_t size, const char* kind, bool exists);

// A whole plist document whose root is the dictionary or the array. Keys
// are written in sorted order; values without a plist form are left out.
std::string plistTextFromDictionary(const ValueMap& dict);
std::string plistTextFromArray(const ValueVector& array);

} // namespace engine
