#include "engine/ui/ImageView.h"

#include "engine/base/RefOwnership.h"

namespace engine {
namespace ui {

ImageView* ImageView::create() {
    auto* view = new ImageView();
    view->init();
    return autoreleased(view);
}

Widget* ImageView::createCloneInstance() { return ImageView::create(); }

Scale9Sprite* Scale9Sprite::create() {
    auto* sprite = new Scale9Sprite();
    sprite->init();
    return autoreleased(sprite);
}

} // namespace ui
} // namespace engine
