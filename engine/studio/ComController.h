#pragma once

#include "engine/2d/Component.h"

namespace engine {
namespace studio {

// A component that scripts use to steer their node.
class ComController : public Component {
public:
    ComController();
    static ComController* create();
    static Ref* createInstance();
    bool init() override;
};

} // namespace studio
} // namespace engine
