#pragma once
// What the widgets with images share: their renderers' z-order, loading an
// image of either texture kind into a nine-slice renderer, and fitting a
// renderer to the widget's size.

#include <string>

#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/UIEnums.h"

namespace engine {
namespace ui {

constexpr int kWidgetRendererZ = -1;
constexpr int kWidgetTitleZ = 1;

// A file (LOCAL) or a sprite frame name (PLIST); false, logged, and the
// renderer unchanged when there is no such image.
bool loadScale9Image(Scale9Sprite* renderer, const std::string& fileName, WidgetTextureResType texType);

// The renderer centred in the widget: at its image's own size when the
// widget follows the image, else stretched (or nine-sliced) to the widget.
void fitRenderer(Scale9Sprite* renderer, const Size& imageSize, const Size& widgetSize, bool followImage);

} // namespace ui
} // namespace engine
