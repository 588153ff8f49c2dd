#pragma once

#include <string>

#include "engine/base/Types.h"

namespace engine {

// Interfaces that node classes take on as secondary bases (engine::Ref stays
// the first base); callers reach them by cast from the concrete class.

// A node drawn with a blend function.
class BlendProtocol {
public:
    virtual ~BlendProtocol() = default;
    virtual void setBlendFunc(const BlendFunc& blendFunc) = 0;
    virtual const BlendFunc& getBlendFunc() const = 0;
};

// A node that shows a text.
class LabelProtocol {
public:
    virtual ~LabelProtocol() = default;
    virtual void setString(const std::string& text) = 0;
    virtual const std::string& getString() const = 0;
};

} // namespace engine
