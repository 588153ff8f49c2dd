/*
 * Holds the pressed and disabled looks of a widget, its size and position, and its cloning. A
 * requested size is kept in _customSize, while the content size is either that or the renderer's
 * size, depending on _ignoreSize. Each size and position also exists as a fraction of the parent,
 * and the type chosen for it decides which of the two forms is the source and which is derived. A
 * size change runs onSizeChanged, which has the child widgets recompute against the new size, so
 * percent layouts settle from the top down. Entering the scene triggers the same update, resolving
 * fractions that were set before there was a parent.
 */
#include "engine/ui/Widget.h"

#include "engine/base/Director.h"
#include "engine/base/RefOwnership.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/ui/LayoutParameter.h"

namespace engine {
namespace ui {

Widget::Widget() {
    // Widgets are placed by their centre unless a class says otherwise.
    setAnchorPoint(Vec2(0.5f, 0.5f));
    // Their look is their renderers: colour and opacity reach them, so tints and fades show.
    _cascadeColorEnabled = true;
    _cascadeOpacityEnabled = true;
}

Widget::~Widget() {
    // The focus pointer is static and outlives the widget, so it must be cleared here or it would
    // dangle.
    if (_focusedWidget == this)
        _focusedWidget = nullptr;
    if (_touchListener) {
        if (_eventDispatcher)
            _eventDispatcher->removeEventListener(_touchListener);
        _touchListener->release();
        _touchListener = nullptr;
    }
    if (_layoutParameter)
        _layoutParameter->release();
}

Widget* Widget::create() {
    auto* widget = new Widget();
    widget->init();
    widget->autorelease();
    return widget;
}

bool Widget::init() { return ProtectedNode::init(); }

// ---- state ----------------------------------------------------------------------

void Widget::setEnabled(bool enabled) {
    _enabled = enabled;
    if (!enabled)
        onPressStateChangedToDisabled();
    else
        setBrightStyle(_highlight ? BrightStyle::HIGHLIGHT : BrightStyle::NORMAL);
}

void Widget::setBright(bool bright) {
    _bright = bright;
    if (bright) {
        // Forgetting the old style keeps setBrightStyle from returning early. If the style was
        // NORMAL before the disabled look was shown, the look would otherwise stay disabled.
        _brightStyle = BrightStyle::NONE;
        setBrightStyle(BrightStyle::NORMAL);
    } else {
        onPressStateChangedToDisabled();
    }
}

void Widget::setBrightStyle(BrightStyle style) {
    // The look hooks run only when the style changes, and NONE has no hook.
    if (_brightStyle == style)
        return;
    _brightStyle = style;
    if (style == BrightStyle::HIGHLIGHT)
        onPressStateChangedToPressed();
    else if (style == BrightStyle::NORMAL)
        onPressStateChangedToNormal();
}

void Widget::setHighlighted(bool highlight) {
    if (highlight == _highlight)
        return;
    _highlight = highlight;
    // A widget that is not bright only records the highlight and keeps its disabled look.
    if (_bright)
        setBrightStyle(highlight ? BrightStyle::HIGHLIGHT : BrightStyle::NORMAL);
    else
        onPressStateChangedToDisabled();
}

// ---- size and position ----------------------------------------------------------

namespace {

Size parentSizeOf(const Node* node) {
    const Node* parent = node->getParent();
    return parent ? parent->getContentSize() : Size::ZERO;
}

// A parent without extent gives 0 instead of a division by zero; 50 in 200 gives 0.25.
float ratio(float value, float whole) { return whole > 0.0f ? value / whole : 0.0f; }

} // namespace

// Sets the real size without touching _customSize. Going through Widget::setContentSize instead
// would overwrite the requested size with the renderer's.
void Widget::applyContentSize(const Size& size) { ProtectedNode::setContentSize(size); }

void Widget::setContentSize(const Size& contentSize) {
    // Remembered even while the renderer's size is in use, so that
    // ignoreContentAdaptWithSize(false) can return to it.
    _customSize = contentSize;
    applyContentSize(_ignoreSize ? getVirtualRendererSize() : contentSize);
    if (_sizeType == SizeType::ABSOLUTE) {
        const Size parentSize = parentSizeOf(this);
        _sizePercent.set(ratio(_customSize.width, parentSize.width), ratio(_customSize.height, parentSize.height));
    }
    onSizeChanged();
}

void Widget::setSizePercent(const Vec2& percent) {
    _sizePercent = percent;
    // Without a parent the fraction is only stored; for the PERCENT type onEnter applies it later.
    if (!getParent())
        return;
    const Size parentSize = parentSizeOf(this);
    _customSize = Size(parentSize.width * percent.x, parentSize.height * percent.y);
    applyContentSize(_ignoreSize ? getVirtualRendererSize() : _customSize);
    onSizeChanged();
}

void Widget::setPosition(float x, float y) {
    // Only a position given in points updates the fraction. When the percent logic calls in, the
    // fraction is the source, and deriving it again could lose it to rounding or to a parent of
    // zero size.
    if (!_positionFromPercent && _positionType == PositionType::ABSOLUTE && _parent) {
        const Size& parentSize = _parent->getContentSize();
        _positionPercent.set(ratio(x, parentSize.width), ratio(y, parentSize.height));
    }
    ProtectedNode::setPosition(x, y);
}

void Widget::setPositionPercent(const Vec2& percent) {
    _positionPercent = percent;
    if (!_parent)
        return;
    const Size& parentSize = _parent->getContentSize();
    _positionFromPercent = true;
    setPosition(parentSize.width * percent.x, parentSize.height * percent.y);
    _positionFromPercent = false;
}

void Widget::setPositionType(PositionType type) {
    _positionType = type;
    if (type == PositionType::PERCENT)
        setPositionPercent(_positionPercent);
}

void Widget::updateSizeAndPosition() { updateSizeAndPosition(parentSizeOf(this)); }

// For a child 50 wide whose parent grows from 200 to 400, the ABSOLUTE type keeps 50 and the
// fraction drops from 0.25 to 0.125, while PERCENT keeps 0.25 and the width becomes 100. Only the
// PERCENT size branch calls onSizeChanged, so the update stops at children of absolute size.
void Widget::updateSizeAndPosition(const Size& parentSize) {
    if (_sizeType == SizeType::ABSOLUTE) {
        _sizePercent.set(ratio(_customSize.width, parentSize.width), ratio(_customSize.height, parentSize.height));
    } else {
        _customSize = Size(parentSize.width * _sizePercent.x, parentSize.height * _sizePercent.y);
        applyContentSize(_ignoreSize ? getVirtualRendererSize() : _customSize);
        onSizeChanged();
    }
    if (_positionType == PositionType::ABSOLUTE) {
        _positionPercent.set(ratio(_position.x, parentSize.width), ratio(_position.y, parentSize.height));
    } else {
        _positionFromPercent = true;
        setPosition(parentSize.width * _positionPercent.x, parentSize.height * _positionPercent.y);
        _positionFromPercent = false;
    }
}

void Widget::ignoreContentAdaptWithSize(bool ignore) {
    _ignoreSize = ignore;
    applyContentSize(ignore ? getVirtualRendererSize() : _customSize);
    onSizeChanged();
}

void Widget::ignoreContentAdaptUnlessSliced(bool ignore, bool sliced, bool& ignoreBeforeSlicing) {
    if (sliced && ignore)
        return;
    // The qualified call runs this class's version, so an override may call this helper without
    // recursing.
    Widget::ignoreContentAdaptWithSize(ignore);
    ignoreBeforeSlicing = ignore;
}

void Widget::keepSizeWhileSliced(bool sliced, bool& ignoreBeforeSlicing) {
    if (!sliced) {
        ignoreContentAdaptWithSize(ignoreBeforeSlicing);
        return;
    }
    // Read before the virtual call, which changes _ignoreSize and may write false through the same
    // reference; the assignment afterwards restores the right value. A repeated call with sliced
    // true would record false, so call this only when slicing changes.
    const bool ignoreBefore = _ignoreSize;
    ignoreContentAdaptWithSize(false);
    ignoreBeforeSlicing = ignoreBefore;
}

void Widget::onSizeChanged() {
    // Iterates over a copy, so the child list may change during the updates.
    for (Node* child : Vector<Node*>(_children))
        if (auto* widget = dynamic_cast<Widget*>(child))
            widget->updateSizeAndPosition(_contentSize);
}

// With x 100, anchor 0.5, width 40 and scale 2, the left edge is 100 - 40 = 60 and the right edge
// 60 + 80 = 140. Rotation is not considered.
float Widget::getLeftBoundary() const { return _position.x - _anchorPoint.x * _contentSize.width * _scaleX; }
float Widget::getBottomBoundary() const { return _position.y - _anchorPoint.y * _contentSize.height * _scaleY; }
float Widget::getRightBoundary() const { return getLeftBoundary() + _contentSize.width * _scaleX; }
float Widget::getTopBoundary() const { return getBottomBoundary() + _contentSize.height * _scaleY; }

Vec2 Widget::getWorldPosition() const { return convertToWorldSpace(_anchorPointInPoints); }

void Widget::setLayoutParameter(LayoutParameter* parameter) {
    assignRetained(_layoutParameter, parameter);
    // A layout that holds this widget places it anew.
    if (auto* parent = dynamic_cast<Widget*>(_parent))
        parent->onSizeChanged();
}

Widget* Widget::getWidgetParent() const {
    for (Node* node = _parent; node; node = node->getParent())
        if (auto* widget = dynamic_cast<Widget*>(node))
            return widget;
    return nullptr;
}

void Widget::onEnter() {
    updateSizeAndPosition();
    ProtectedNode::onEnter();
}

void Widget::onExit() { ProtectedNode::onExit(); }

// ---- copies ---------------------------------------------------------------------

Widget* Widget::clone() {
    // The virtual factory picks the class; properties come before children, so the copy has its
    // size when they are added.
    Widget* copy = createCloneInstance();
    copy->copyProperties(this);
    copy->copyClonedWidgetChildren(this);
    return copy;
}

Widget* Widget::createCloneInstance() { return Widget::create(); }

void Widget::copyClonedWidgetChildren(Widget* model) {
    for (Node* child : Vector<Node*>(model->getChildren()))
        if (auto* widget = dynamic_cast<Widget*>(child))
            addChild(widget->clone());
}

void Widget::copyProperties(Widget* model) {
    setEnabled(model->isEnabled());
    setVisible(model->isVisible());
    setBright(model->isBright());
    setTouchEnabled(model->isTouchEnabled());
    setSwallowTouches(model->isSwallowTouches());
    setPropagateTouchEvents(model->isPropagateTouchEvents());
    setTag(model->getTag());
    setName(model->getName());
    setActionTag(model->getActionTag());
    setFocusEnabled(model->isFocusEnabled());
    setUnifySizeEnabled(model->isUnifySizeEnabled());
    setLayoutComponentEnabled(model->isLayoutComponentEnabled());
    setCallbackName(model->getCallbackName());
    setCallbackType(model->getCallbackType());
    // Assigned directly, before setContentSize, so that the call below already works under the
    // model's modes.
    _ignoreSize = model->_ignoreSize;
    _sizeType = model->_sizeType;
    _sizePercent = model->_sizePercent;
    _positionType = model->_positionType;
    _positionPercent = model->_positionPercent;
    // Passes the requested size, not the current one, which may be the renderer's.
    setContentSize(model->_customSize);
    setAnchorPoint(model->getAnchorPoint());
    setPosition(model->getPosition());
    _positionPercent = model->_positionPercent;
    setScaleX(model->getScaleX());
    setScaleY(model->getScaleY());
    setRotationSkewX(model->getRotationSkewX());
    setRotationSkewY(model->getRotationSkewY());
    setFlippedX(model->isFlippedX());
    setFlippedY(model->isFlippedY());
    setColor(model->getColor());
    setOpacity(model->getOpacity());
    setCascadeColorEnabled(model->isCascadeColorEnabled());
    setCascadeOpacityEnabled(model->isCascadeOpacityEnabled());
    setLocalZOrder(model->getLocalZOrder());
    // Cloned so that the two widgets do not share one parameter object.
    if (LayoutParameter* parameter = model->getLayoutParameter())
        setLayoutParameter(parameter->clone());
    // Comes last, so subclasses find the common properties already set.
    copySpecialProperties(model);
}

} // namespace ui
} // namespace engine
