#pragma once
// Image views and nine-slice sprites. Their textures come later; for now
// they are nodes of their own classes.

#include "engine/2d/Node.h"
#include "engine/ui/Widget.h"

namespace engine {
namespace ui {

class ImageView : public Widget {
public:
    ImageView() = default;
    static ImageView* create();

protected:
    Widget* createCloneInstance() override;
};

class Scale9Sprite : public Node {
public:
    Scale9Sprite() = default;
    static Scale9Sprite* create();
};

} // namespace ui
} // namespace engine
