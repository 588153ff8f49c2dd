#pragma once

#include <cstddef>
#include <string>

#include <rapidjson/document.h>

namespace engine {

// Every JSON reader of files, downloads and script text parses through here:
// iteratively (no recursion on the C stack, whatever the nesting) and
// refusing nesting deeper than a cap before any value is built, so the
// readers' own walks over the document stay shallow as well.
constexpr int kJsonMaxDepth = 256;

struct JsonTextOptions {
    int maxDepth = kJsonMaxDepth;
    // Text after the first complete value is ignored instead of refused.
    bool stopWhenDone = false;
};

struct JsonTextError {
    std::size_t offset = 0;
    std::string reason; // empty when the text was read
};

// Fills doc; false with the byte offset and the reason when the text is refused.
bool parseJsonText(rapidjson::Document& doc, const char* text, std::size_t size, JsonTextError& error,
                   const JsonTextOptions& options = JsonTextOptions());
inline bool parseJsonText(rapidjson::Document& doc, const std::string& text, JsonTextError& error,
                          const JsonTextOptions& options = JsonTextOptions()) {
    return parseJsonText(doc, text.data(), text.size(), error, options);
}

} // namespace engine
