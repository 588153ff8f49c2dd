#pragma once
// What the widgets with images share: their renderers' z-order, loading an
// image of either texture kind into a nine-slice or a plain sprite renderer,
// and fitting a renderer to the widget's size.

#include <string>
#include <vector>

#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/UIEnums.h"

namespace engine {
class Sprite;
namespace ui {

constexpr int kWidgetRendererZ = -1;
constexpr int kWidgetTitleZ = 1;

// A widget's own references to its renderers: a script that takes one out
// of the tree (getVirtualRenderer, getTitleRenderer) leaves it alive for
// the widget, which keeps using it.
class RendererRefs {
public:
    RendererRefs() = default;
    RendererRefs(const RendererRefs&) = delete;
    RendererRefs& operator=(const RendererRefs&) = delete;
    ~RendererRefs() {
        for (Ref* held : _held)
            held->release();
    }
    template <class T>
    T* keep(T* renderer) {
        if (renderer) {
            renderer->retain();
            _held.push_back(renderer);
        }
        return renderer;
    }

private:
    std::vector<Ref*> _held;
};

// A file (LOCAL) or a sprite frame name (PLIST); false, logged, and the
// renderer unchanged when there is no such image.
bool loadScale9Image(Scale9Sprite* renderer, const std::string& fileName, WidgetTextureResType texType);

// loadScale9Image, then the renderer nine-sliced or not as its widget is,
// with the widget's cap insets when it is; false when the image failed.
bool loadWidgetImage(Scale9Sprite* renderer, const std::string& fileName, WidgetTextureResType texType,
                     bool scale9Enabled, const Rect& capInsets);

// A file (LOCAL, shown whole) or a sprite frame name (PLIST) into a plain
// sprite renderer.
void loadSpriteImage(Sprite* renderer, const std::string& fileName, WidgetTextureResType texType);

// The renderer centred in the widget: at its image's own size when the
// widget follows the image, else stretched (or nine-sliced) to the widget.
void fitRenderer(Scale9Sprite* renderer, const Size& imageSize, const Size& widgetSize, bool followImage);

} // namespace ui
} // namespace engine
