// libFuzzer target: the property-list reader. Malformed text gives an empty
// result; a dictionary that was read writes out and reads back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/platform/Plist.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size) {
    const char* text = reinterpret_cast<const char*>(input);
    engine::plistProblem(text, size, "dict", true);
    engine::plistProblem(text, size, "array", true);
    engine::ValueVector array = engine::plistArrayFromText(text, size);
    engine::ValueMap dict = engine::plistDictionaryFromText(text, size);
    if (!dict.empty()) {
        const std::string written = engine::plistTextFromDictionary(dict);
        if (engine::plistDictionaryFromText(written.data(), written.size()).size() != dict.size())
            std::abort();
    }
    if (!array.empty())
        engine::plistTextFromArray(array);
    return 0;
}
