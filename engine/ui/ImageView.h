#pragma once
// A widget that shows one image: from a file or a sprite frame, optionally
// a part of it, optionally stretched in nine slices.

#include <string>

#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/Widget.h"
#include "engine/ui/WidgetRenderers.h"

namespace engine {
namespace ui {

class ImageView : public Widget {
public:
    ImageView();
    static ImageView* create();
    static ImageView* create(const std::string& imageFileName, TextureResType texType = TextureResType::LOCAL);
    static ImageView* createInstance() { return create(); }

    void loadTexture(const std::string& fileName, TextureResType texType = TextureResType::LOCAL);
    // Shows only that part of the image (ignored while scale-9 is on).
    void setTextureRect(const Rect& rect);
    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return _scale9Enabled; }
    void setCapInsets(const Rect& capInsets);
    const Rect& getCapInsets() const { return _capInsets; }
    const std::string& getFileName() const { return _textureFile; }
    TextureResType getTextureResType() const { return _imageTexType; }

    void ignoreContentAdaptWithSize(bool ignore) override;
    Size getVirtualRendererSize() const override { return _imageTextureSize; }
    Node* getVirtualRenderer() override { return _imageRenderer; }
    Scale9Sprite* getImageRenderer() const { return _imageRenderer; }

protected:
    // Renderers are made with the object, so objects made by `new` alone work too.
    void setupRenderers();
    void onSizeChanged() override;
    void adaptRenderer();
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;

    Scale9Sprite* _imageRenderer = nullptr;
    bool _scale9Enabled = false;
    bool _prevIgnoreSize = true;
    Rect _capInsets;
    Size _imageTextureSize;
    std::string _textureFile;
    TextureResType _imageTexType = TextureResType::LOCAL;
    RendererRefs _renderers;
};

} // namespace ui
} // namespace engine
