/*
 * Shows one image through a single Scale9Sprite held as a protected child. Loading a file or
 * choosing a part of it records the renderer's original size, derives the widget's content size
 * from that or from the custom size, then refits the renderer. Slicing state and cap insets are
 * stored in the widget and passed on to the renderer.
 */
#include "engine/ui/ImageView.h"

#include "engine/base/RefOwnership.h"
#include "engine/ui/WidgetRenderers.h"

namespace engine {
namespace ui {

ImageView::ImageView() { setupRenderers(); }

ImageView* ImageView::create() {
    auto* view = new ImageView();
    view->init();
    return autoreleased(view);
}

ImageView* ImageView::create(const std::string& imageFileName, TextureResType texType) {
    ImageView* view = create();
    view->loadTexture(imageFileName, texType);
    return view;
}

void ImageView::setupRenderers() {
    _imageRenderer = _renderers.keep(Scale9Sprite::create());
    _imageRenderer->setScale9Enabled(false);
    addProtectedChild(_imageRenderer, kWidgetRendererZ);
    _ignoreSize = true;
}

void ImageView::loadTexture(const std::string& fileName, TextureResType texType) {
    if (fileName.empty())
        return;
    _textureFile = fileName;
    _imageTexType = texType;
    loadWidgetImage(_imageRenderer, fileName, texType, _scale9Enabled, _capInsets);
    // The renderer keeps the insets even while the image is not nine-sliced.
    if (!_scale9Enabled)
        _imageRenderer->setCapInsets(_capInsets);
    // The texture size must be recorded before the size calls below, because adaptRenderer reads
    // it.
    _imageTextureSize = _imageRenderer->getOriginalSize();
    applyContentSize(_ignoreSize ? _imageTextureSize : _customSize);
    // Called directly so the renderer is refitted even if the content size did not change, as when
    // a new image is loaded into the same custom size.
    onSizeChanged();
}

void ImageView::setTextureRect(const Rect& rect) {
    if (_scale9Enabled || !_imageRenderer->getSprite())
        return;
    _imageRenderer->updateWithSprite(_imageRenderer->getSprite(), rect, false, _capInsets);
    _imageTextureSize = _imageRenderer->getOriginalSize();
    applyContentSize(_ignoreSize ? _imageTextureSize : _customSize);
    onSizeChanged();
}

void ImageView::setScale9Enabled(bool enabled) {
    if (_scale9Enabled == enabled)
        return;
    // The flag changes before setCapInsets runs, since that method forwards the insets only while
    // slicing is on. Insets stored earlier thus reach the renderer at the moment slicing starts.
    _scale9Enabled = enabled;
    _imageRenderer->setScale9Enabled(enabled);
    keepSizeWhileSliced(enabled, _prevIgnoreSize);
    setCapInsets(_capInsets);
}

void ImageView::ignoreContentAdaptWithSize(bool ignore) {
    // A stretched image keeps the size it was given.
    ignoreContentAdaptUnlessSliced(ignore, _scale9Enabled, _prevIgnoreSize);
}

void ImageView::setCapInsets(const Rect& capInsets) {
    _capInsets = capInsets;
    if (_scale9Enabled)
        _imageRenderer->setCapInsets(capInsets);
}

void ImageView::onSizeChanged() {
    Widget::onSizeChanged();
    adaptRenderer();
}

void ImageView::adaptRenderer() { fitRenderer(_imageRenderer, _imageTextureSize, _contentSize, _ignoreSize); }

Widget* ImageView::createCloneInstance() { return ImageView::create(); }

void ImageView::copySpecialProperties(Widget* model) {
    auto* view = dynamic_cast<ImageView*>(model);
    if (!view)
        return;
    _prevIgnoreSize = view->_prevIgnoreSize;
    // Slicing is set before the load because loadTexture passes the flag on to loadWidgetImage. A
    // model without a file name makes the load return early.
    setScale9Enabled(view->_scale9Enabled);
    loadTexture(view->_textureFile, view->_imageTexType);
    setCapInsets(view->_capInsets);
}

} // namespace ui
} // namespace engine
