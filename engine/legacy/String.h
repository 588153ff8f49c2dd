#pragma once

#include <cstddef>
#include <string>

#include "engine/base/Ref.h"

namespace engine {

// Legacy string object of the old container API.
class __String : public Ref {
public:
    __String() = default;
    explicit __String(const std::string& text) : _string(text) {}

    static __String* create(const std::string& text);
    // The first `length` bytes, zero bytes included.
    static __String* createWithData(const unsigned char* data, std::size_t length);
    // The file's whole content (binary-safe); empty when it cannot be read.
    static __String* createWithContentsOfFile(const std::string& fileName);
    static __String* createWithFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

    int intValue() const;
    unsigned int uintValue() const;
    float floatValue() const;
    double doubleValue() const;
    // False for an empty text, "0" and "false"; true otherwise.
    bool boolValue() const;
    const char* getCString() const { return _string.c_str(); }
    unsigned int length() const { return static_cast<unsigned int>(_string.length()); }
    int compare(const char* text) const;
    bool isEqual(const Ref* object) const;
    void append(const std::string& text) { _string += text; }

    std::string _string;
};

} // namespace engine
