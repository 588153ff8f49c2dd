#pragma once

// Labels.
// Stand-in declarations: the classes exist for scripts; their behaviour comes later.

#include "engine/sprites/AtlasNode.h"
#include "engine/sprites/SpriteBatchNode.h"

namespace engine {

class Label : public SpriteBatchNode {
public:
    static Label* create()
    {
        auto* object = new Label();
        object->autorelease();
        return object;
    }
};

class LabelAtlas : public AtlasNode {
public:
    static LabelAtlas* create()
    {
        auto* object = new LabelAtlas();
        object->autorelease();
        return object;
    }
};

} // namespace engine
