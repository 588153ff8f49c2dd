/*
 * Parses JSON text in two passes: a plain scan for brackets refuses nesting that is too deep, then
 * RapidJSON's iterative parser builds the document and reports syntax errors.
 */
#include "engine/base/JsonText.h"

#include <rapidjson/error/en.h>

namespace engine {

namespace {

// The offset of the bracket that opens level maxDepth + 1, or size when none does.
// Strings are skipped; malformed text is left for the parser to name.
std::size_t jsonTooDeepAt(const char* text, std::size_t size, int maxDepth) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < size; ++i) {
        const char c = text[i];
        if (inString) {
            // Steps over the escaped character, so an escaped quote does not end the string and
            // brackets after it stay uncounted.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // With maxDepth 2, the text [[[ returns 2, the offset of the third bracket.
            if (++depth > maxDepth)
                return i;
        } else if ((c == ']' || c == '}') && depth > 0) {
            // A stray closing bracket must not take depth below zero, or later nesting could pass
            // the cap.
            --depth;
        }
    }
    return size;
}

} // namespace

bool parseJsonText(rapidjson::Document& doc, const char* text, std::size_t size, JsonTextError& error,
                   const JsonTextOptions& options) {
    error = JsonTextError();
    // Null text is read as empty text, which the parser then refuses as an empty document.
    if (!text) {
        text = "";
        size = 0;
    }
    const std::size_t tooDeep = jsonTooDeepAt(text, size, options.maxDepth);
    if (tooDeep < size) {
        doc.SetNull();
        error.offset = tooDeep;
        error.reason = "nested deeper than " + std::to_string(options.maxDepth) + " levels";
        return false;
    }
    if (options.stopWhenDone)
        doc.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseStopWhenDoneFlag>(text, size);
    else
        doc.Parse<rapidjson::kParseIterativeFlag>(text, size);
    if (doc.HasParseError()) {
        error.offset = doc.GetErrorOffset();
        error.reason = rapidjson::GetParseError_En(doc.GetParseError());
        return false;
    }
    return true;
}

} // namespace engine
