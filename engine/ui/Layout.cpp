/*
 * Implements a container that places its child widgets by layout type and draws an optional
 * colour, gradient or image behind them. Changes to children, size or type only set a dirty flag;
 * the next visit of a visible layout runs the placement once, then draws, clipped or not.
 * Background settings live in fields and are also forwarded to whichever background node exists,
 * so they can be set before or after that node is made. The box classes reuse all of this and
 * differ in their starting layout type.
 */
#include "engine/ui/Layout.h"

#include "engine/2d/Layer.h"
#include "engine/base/RefOwnership.h"
#include "engine/sprites/Sprite.h"
#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/WidgetRenderers.h"

namespace engine {
namespace ui {

namespace {

// Protected children behind everything the layout holds.
constexpr int kColorRendererZ = -2;
// One above the colour, so the image draws over a colour or gradient when both are present.
constexpr int kImageRendererZ = -1;

// Deducing T lets each factory return its own class without a cast.
template <class T>
T* created(T* object) {
    object->init();
    return autoreleased(object);
}

// Like created, but the size is set after init and before the object is handed out.
template <class T>
T* createdWithSize(T* object, const Size& size) {
    object->init();
    object->setContentSize(size);
    return autoreleased(object);
}

} // namespace

Layout::Layout() {
    // Layouts are placed by their bottom-left corner.
    setAnchorPoint(Vec2::ZERO);
}

Layout::~Layout() = default;

Layout* Layout::create() { return created(new Layout()); }

// ---- children -------------------------------------------------------------------

void Layout::addChild(Node* child, int localZOrder, int tag) {
    // A child widget gets its size and position updated against this layout's content size before
    // it is attached; other nodes are attached as they are.
    if (auto* widget = dynamic_cast<Widget*>(child))
        widget->updateSizeAndPosition(_contentSize);
    Widget::addChild(child, localZOrder, tag);
    _doLayoutDirty = true;
}

void Layout::addChild(Node* child, int localZOrder, const std::string& name) {
    if (auto* widget = dynamic_cast<Widget*>(child))
        widget->updateSizeAndPosition(_contentSize);
    Widget::addChild(child, localZOrder, name);
    _doLayoutDirty = true;
}

void Layout::removeChild(Node* child, bool cleanup) {
    Widget::removeChild(child, cleanup);
    _doLayoutDirty = true;
}

void Layout::removeAllChildrenWithCleanup(bool cleanup) {
    Widget::removeAllChildrenWithCleanup(cleanup);
    _doLayoutDirty = true;
}

// ---- layout ---------------------------------------------------------------------

void Layout::setLayoutType(Type type) {
    _layoutType = type;
    _doLayoutDirty = true;
}

void Layout::forceDoLayout() { doLayout(); }

void Layout::doLayout() {
    // Cleared before the placement runs, so a change that marks the layout dirty while children
    // are being placed survives and brings another pass at the next visit.
    _doLayoutDirty = false;
    switch (_layoutType) {
        case Type::ABSOLUTE:
            // Absolute children stay where they were put.
            break;
        case Type::VERTICAL:
            doLinearVerticalLayout(this);
            break;
        case Type::HORIZONTAL:
            doLinearHorizontalLayout(this);
            break;
        case Type::RELATIVE:
            doRelativeLayout(this);
            break;
    }
}

void Layout::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    // A hidden layout returns before the dirty check, so its pending placement waits until it is
    // visited while visible.
    if (!_visible)
        return;
    // Placement comes before drawing, so children appear at their new positions in this same
    // frame.
    if (_doLayoutDirty)
        doLayout();
    // Without a renderer the clipping commands are passed over and the ordinary visit runs.
    if (_clippingEnabled && renderer)
        visitClipped(renderer, parentTransform, parentFlags);
    else
        Widget::visit(renderer, parentTransform, parentFlags);
}

// The backgrounds are resized at once, while the children wait for the next visit, so several size
// changes in a row cost a single placement.
void Layout::onSizeChanged() {
    Widget::onSizeChanged();
    updateBackGroundRenderers();
    _doLayoutDirty = true;
}

// ---- background -----------------------------------------------------------------

Node* Layout::getBackGroundColorRenderer() const {
    // At most one of the two pointers is set, because setBackGroundColorType removes both nodes
    // before making a new one.
    if (_colorRender)
        return _colorRender;
    return _gradientRender;
}

void Layout::updateBackGroundRenderers() {
    if (_colorRender)
        _colorRender->setContentSize(_contentSize);
    if (_gradientRender)
        _gradientRender->setContentSize(_contentSize);
    // A nine-slice image covers the layout; a plain one keeps its own size.
    if (_backGroundImage)
        fitRenderer(_backGroundImage, _backGroundImageTextureSize, _contentSize, !_backGroundScale9Enabled);
}

void Layout::setBackGroundColorType(BackGroundColorType type) {
    // Asking for the current type keeps the existing node. Any real change drops the old node
    // first, and NONE leaves the layout with neither.
    if (_colorType == type)
        return;
    if (_colorRender) {
        removeProtectedChild(_colorRender);
        _colorRender = nullptr;
    }
    if (_gradientRender) {
        removeProtectedChild(_gradientRender);
        _gradientRender = nullptr;
    }
    _colorType = type;
    if (type == BackGroundColorType::SOLID) {
        // The new node starts from the stored colour, opacity and size, so values set while no
        // colour node existed take effect here.
        _colorRender = LayerColor::create(Color4B(_cColor.r, _cColor.g, _cColor.b, _cOpacity));
        _colorRender->setContentSize(_contentSize);
        addProtectedChild(_colorRender, kColorRendererZ);
    } else if (type == BackGroundColorType::GRADIENT) {
        _gradientRender =
            LayerGradient::create(Color4B(_gStartColor.r, _gStartColor.g, _gStartColor.b, _cOpacity),
                                  Color4B(_gEndColor.r, _gEndColor.g, _gEndColor.b, _cOpacity), _alongVector);
        _gradientRender->setContentSize(_contentSize);
        addProtectedChild(_gradientRender, kColorRendererZ);
    }
}

void Layout::setBackGroundColor(const Color3B& color) {
    _cColor = color;
    if (_colorRender)
        _colorRender->setColor(color);
}

// Sets only the gradient's pair of colours; the solid colour is stored separately, so switching
// types loses neither.
void Layout::setBackGroundColor(const Color3B& startColor, const Color3B& endColor) {
    _gStartColor = startColor;
    _gEndColor = endColor;
    if (_gradientRender) {
        _gradientRender->setStartColor(startColor);
        _gradientRender->setEndColor(endColor);
    }
}

void Layout::setBackGroundColorOpacity(uint8_t opacity) {
    _cOpacity = opacity;
    if (_colorRender)
        _colorRender->setOpacity(opacity);
    // The gradient takes one opacity for both ends, the same value that a solid colour uses.
    if (_gradientRender) {
        _gradientRender->setStartOpacity(opacity);
        _gradientRender->setEndOpacity(opacity);
    }
}

void Layout::setBackGroundColorVector(const Vec2& vector) {
    _alongVector = vector;
    if (_gradientRender)
        _gradientRender->setVector(vector);
}

void Layout::setBackGroundImage(const std::string& fileName, TextureResType type) {
    if (fileName.empty())
        return;
    removeBackGroundImage();
    _backGroundImageFileName = fileName;
    _bgImageTexType = type;
    auto* image = Scale9Sprite::create();
    // By now the previous image is gone. If loading fails, the layout has no background image, yet
    // the file name and type of the request stay recorded.
    if (!loadWidgetImage(image, fileName, type, _backGroundScale9Enabled, _backGroundImageCapInsets))
        return;
    _backGroundImage = image;
    // The original size has to be known before updateBackGroundRenderers, which passes it to
    // fitRenderer.
    _backGroundImageTextureSize = _backGroundImage->getOriginalSize();
    // Tint and opacity are kept in the layout, so they carry over from one image to the next.
    _backGroundImage->setColor(_backGroundImageColor);
    _backGroundImage->setOpacity(_backGroundImageOpacity);
    addProtectedChild(_backGroundImage, kImageRendererZ);
    updateBackGroundRenderers();
}

void Layout::setBackGroundImageCapInsets(const Rect& capInsets) {
    _backGroundImageCapInsets = capInsets;
    // A plain image does not receive the insets; they are only stored until slicing is turned on.
    if (_backGroundImage && _backGroundScale9Enabled)
        _backGroundImage->setCapInsets(capInsets);
}

void Layout::setBackGroundImageScale9Enabled(bool enabled) {
    _backGroundScale9Enabled = enabled;
    if (!_backGroundImage)
        return;
    _backGroundImage->setScale9Enabled(enabled);
    // Hands over insets that may have been set while the image was plain. The refit afterwards is
    // needed both ways, since a sliced image covers the layout and a plain one keeps its own size.
    if (enabled)
        _backGroundImage->setCapInsets(_backGroundImageCapInsets);
    updateBackGroundRenderers();
}

void Layout::removeBackGroundImage() {
    if (_backGroundImage)
        removeProtectedChild(_backGroundImage);
    // The pointer is reset along with the node, because the other background methods test it
    // before touching the image. Tint, opacity, insets and the slicing flag are left as they are.
    _backGroundImage = nullptr;
    _backGroundImageFileName.clear();
    _backGroundImageTextureSize = Size::ZERO;
}

void Layout::setBackGroundImageColor(const Color3B& color) {
    _backGroundImageColor = color;
    if (_backGroundImage)
        _backGroundImage->setColor(color);
}

void Layout::setBackGroundImageOpacity(uint8_t opacity) {
    _backGroundImageOpacity = opacity;
    if (_backGroundImage)
        _backGroundImage->setOpacity(opacity);
}

// ---- copies ---------------------------------------------------------------------

Widget* Layout::createCloneInstance() { return Layout::create(); }

void Layout::copySpecialProperties(Widget* model) {
    auto* layout = dynamic_cast<Layout*>(model);
    if (!layout)
        return;
    // The slicing flag goes first so that the image is loaded with it. The insets follow and reach
    // the image only if it is sliced.
    setBackGroundImageScale9Enabled(layout->_backGroundScale9Enabled);
    setBackGroundImage(layout->_backGroundImageFileName, layout->_bgImageTexType);
    setBackGroundImageCapInsets(layout->_backGroundImageCapInsets);
    // The type creates the colour node, and the setters after it bring that node up to the model's
    // colours, opacity and direction.
    setBackGroundColorType(layout->_colorType);
    setBackGroundColor(layout->_cColor);
    setBackGroundColor(layout->_gStartColor, layout->_gEndColor);
    setBackGroundColorOpacity(layout->_cOpacity);
    setBackGroundColorVector(layout->_alongVector);
    setBackGroundImageColor(layout->_backGroundImageColor);
    setBackGroundImageOpacity(layout->_backGroundImageOpacity);
    setLayoutType(layout->getLayoutType());
    setClippingEnabled(layout->isClippingEnabled());
    setClippingType(layout->_clippingType);
    setLoopFocus(layout->_loopFocus);
    setPassFocusToChild(layout->_passFocusToChild);
}

// ---- boxes ----------------------------------------------------------------------

HBox* HBox::create() { return created(new HBox()); }
HBox* HBox::create(const Size& size) { return createdWithSize(new HBox(), size); }
// Each box makes a copy of its own class here; the inherited version would produce a plain Layout.
Widget* HBox::createCloneInstance() { return HBox::create(); }

VBox* VBox::create() { return created(new VBox()); }
VBox* VBox::create(const Size& size) { return createdWithSize(new VBox(), size); }
Widget* VBox::createCloneInstance() { return VBox::create(); }

RelativeBox* RelativeBox::create() { return created(new RelativeBox()); }
RelativeBox* RelativeBox::create(const Size& size) { return createdWithSize(new RelativeBox(), size); }
Widget* RelativeBox::createCloneInstance() { return RelativeBox::create(); }

} // namespace ui
} // namespace engine
