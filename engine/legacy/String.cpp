/*
 * Builds string objects from text, raw bytes, files or a printf format, and reads numbers and
 * truth values back out. The factories return autoreleased objects, so a caller that keeps one
 * must retain it. Number parsing follows the C library: "12px" reads as 12 and "px" as 0, with no
 * error reported.
 */
#include "engine/legacy/String.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace engine {

__String* __String::create(const std::string& text) {
    return static_cast<__String*>((new __String(text))->autorelease());
}

__String* __String::createWithData(const unsigned char* data, std::size_t length) {
    auto* result = new __String();
    if (data && length)
        result->_string.assign(reinterpret_cast<const char*>(data), length);
    return static_cast<__String*>(result->autorelease());
}

__String* __String::createWithContentsOfFile(const std::string& fileName) {
    return create(FileUtils::getInstance()->getStringFromFile(fileName));
}

__String* __String::createWithFormat(const char* format, ...) {
    va_list args;
    va_start(args, format);
    // The text is copied out before va_end, after which args may not be used.
    const std::string text = formatText(format, args);
    va_end(args);
    return create(text);
}

int __String::intValue() const { return std::atoi(_string.c_str()); }
unsigned int __String::uintValue() const {
    return static_cast<unsigned int>(std::strtoul(_string.c_str(), nullptr, 10));
}
float __String::floatValue() const { return std::strtof(_string.c_str(), nullptr); }
double __String::doubleValue() const { return std::strtod(_string.c_str(), nullptr); }

bool __String::boolValue() const { return !(_string.empty() || _string == "0" || _string == "false"); }

// Null counts as empty text. The comparison stops at the first zero byte, whereas isEqual compares
// the full length.
int __String::compare(const char* text) const { return std::strcmp(_string.c_str(), text ? text : ""); }

// The cast yields null for a null pointer or another type, and both count as unequal.
bool __String::isEqual(const Ref* object) const {
    const auto* other = dynamic_cast<const __String*>(object);
    return other && other->_string == _string;
}

} // namespace engine
