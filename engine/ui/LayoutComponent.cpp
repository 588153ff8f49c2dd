/*
 * Keeps a node sized and positioned relative to its parent, with data flowing both ways.
 * refreshLayout turns the stored edges, margins and percents into a size and position for the
 * owner, while the setters that move or resize the owner write to the node first and then have
 * refreshMarginsAndPercents measure the settings back from it. An edge or margin is only stored
 * when set, so it has no effect until refreshLayout runs, and a position or size setter called in
 * between overwrites the margin.
 */
#include "engine/ui/LayoutComponent.h"

#include <algorithm>

#include "engine/2d/Node.h"
#include "engine/base/RefOwnership.h"

namespace engine {
namespace ui {

namespace {

// A parent without extent gives 0 instead of a division by zero; 50 in a whole of 200 gives 0.25.
float ratio(float value, float whole) { return whole > 0.0f ? value / whole : 0.0f; }

// The getters return references, so the case without an owner needs objects that outlive the call.
const Vec2 kNoPoint;
const Size kNoSize;

} // namespace

// bindLayoutComponent finds the component by this name; without it a second bind would not
// recognise the first one.
LayoutComponent::LayoutComponent() { setName(COMPONENT_NAME); }

LayoutComponent* LayoutComponent::create() { return autoreleased(new LayoutComponent()); }

LayoutComponent* LayoutComponent::bindLayoutComponent(Node* node) {
    if (!node)
        return nullptr;
    if (auto* existing = dynamic_cast<LayoutComponent*>(node->getComponent(COMPONENT_NAME)))
        return existing;
    LayoutComponent* component = create();
    // A node that refuses the component yields null, so the caller does not set up a component
    // that no node uses.
    return node->addComponent(component) ? component : nullptr;
}

// A non-null result implies an owner, so callers that test it use _owner without another check.
Node* LayoutComponent::ownerParent() const { return _owner ? _owner->getParent() : nullptr; }

// Margins run from the parent's edges to the owner's unscaled box, so both margins and the size
// add up to the parent's extent. In a parent 200 wide, an owner 50 wide with anchor 0.5 at x 60
// gets left 35, right 115, position percent 0.3 and width percent 0.25.
void LayoutComponent::refreshMarginsAndPercents() {
    Node* parent = ownerParent();
    if (!parent)
        return;
    const Size& area = parent->getContentSize();
    const Vec2& anchor = _owner->getAnchorPoint();
    const Size& size = _owner->getContentSize();
    const Vec2& position = _owner->getPosition();
    _leftMargin = position.x - anchor.x * size.width;
    _rightMargin = area.width - (_leftMargin + size.width);
    _bottomMargin = position.y - anchor.y * size.height;
    _topMargin = area.height - (_bottomMargin + size.height);
    _positionPercentX = ratio(position.x, area.width);
    _positionPercentY = ratio(position.y, area.height);
    _percentWidth = ratio(size.width, area.width);
    _percentHeight = ratio(size.height, area.height);
}

// ---- position -------------------------------------------------------------------

const Vec2& LayoutComponent::getAnchorPosition() const { return _owner ? _owner->getAnchorPoint() : kNoPoint; }

void LayoutComponent::setAnchorPosition(const Vec2& point) {
    if (!_owner)
        return;
    // The anchor decides where the box lies around the position, so the margins must be measured
    // again.
    _owner->setAnchorPoint(point);
    refreshMarginsAndPercents();
}

const Vec2& LayoutComponent::getPosition() const { return _owner ? _owner->getPosition() : kNoPoint; }

void LayoutComponent::setPosition(const Vec2& position) {
    if (!_owner)
        return;
    _owner->setPosition(position);
    refreshMarginsAndPercents();
}

void LayoutComponent::setPositionPercentX(float percent) {
    // Stored even when it cannot be applied yet, for a later refreshLayout to use.
    _positionPercentX = percent;
    if (Node* parent = ownerParent(); parent && _usingPositionPercentX) {
        _owner->setPositionX(parent->getContentSize().width * percent);
        refreshMarginsAndPercents();
    }
}

void LayoutComponent::setPositionPercentY(float percent) {
    _positionPercentY = percent;
    if (Node* parent = ownerParent(); parent && _usingPositionPercentY) {
        _owner->setPositionY(parent->getContentSize().height * percent);
        refreshMarginsAndPercents();
    }
}

// ---- size -----------------------------------------------------------------------

const Size& LayoutComponent::getSize() const { return _owner ? _owner->getContentSize() : kNoSize; }

void LayoutComponent::setSize(const Size& size) {
    if (!_owner)
        return;
    _owner->setContentSize(size);
    refreshMarginsAndPercents();
}

// Going through setSize keeps the other dimension and brings the margins along.
void LayoutComponent::setSizeWidth(float width) { setSize(Size(width, getSize().height)); }

void LayoutComponent::setSizeHeight(float height) { setSize(Size(getSize().width, height)); }

void LayoutComponent::setPercentWidth(float percent) {
    _percentWidth = percent;
    // Either flag puts the percent in force; 0.25 of a parent 200 wide makes the owner 50 wide.
    if (Node* parent = ownerParent(); parent && (_usingPercentWidth || _usingPercentContentSize)) {
        _owner->setContentSize(Size(parent->getContentSize().width * percent, getSize().height));
        refreshMarginsAndPercents();
    }
}

void LayoutComponent::setPercentHeight(float percent) {
    _percentHeight = percent;
    if (Node* parent = ownerParent(); parent && (_usingPercentHeight || _usingPercentContentSize)) {
        _owner->setContentSize(Size(getSize().width, parent->getContentSize().height * percent));
        refreshMarginsAndPercents();
    }
}

void LayoutComponent::setPercentContentSize(const Vec2& percent) {
    setPercentWidth(percent.x);
    // The width call may measure both percents anew from the owner, so the height percent is set
    // after it, from the argument.
    setPercentHeight(percent.y);
}

// Leaves _usingPercentContentSize alone, so with that flag on the percents stay in force even
// after a call with false.
void LayoutComponent::setPercentOnlyEnabled(bool enable) {
    _usingPercentWidth = enable;
    _usingPercentHeight = enable;
}

// ---- placement ------------------------------------------------------------------

void LayoutComponent::refreshLayout() {
    Node* parent = ownerParent();
    if (!parent || !_actived)
        return;
    const Size& area = parent->getContentSize();
    const Vec2& anchor = _owner->getAnchorPoint();
    Size size = _owner->getContentSize();
    Vec2 position = _owner->getPosition();

    // Size comes first because the positions below depend on it. On each axis a percent wins over
    // stretching, and with neither the present size stays. Margins of 20 and 30 in a width of 200
    // stretch to 150; margins wider than the parent give 0, not a negative size.
    if (_usingPercentWidth || _usingPercentContentSize)
        size.width = area.width * _percentWidth;
    else if (_isStretchWidth)
        size.width = std::max(0.0f, area.width - _leftMargin - _rightMargin);
    if (_usingPercentHeight || _usingPercentContentSize)
        size.height = area.height * _percentHeight;
    else if (_isStretchHeight)
        size.height = std::max(0.0f, area.height - _bottomMargin - _topMargin);

    const float fromLeft = _leftMargin + anchor.x * size.width;
    // A named edge overrides the position percent, which counts only under None. For Right with
    // parent width 200, margin 10, width 50 and anchor 0.5, x is 200 - 10 - 25 = 165, which puts
    // the right edge at 190.
    switch (_horizontalEdge) {
        case HorizontalEdge::Left:
            position.x = fromLeft;
            break;
        case HorizontalEdge::Right:
            position.x = area.width - _rightMargin - (1.0f - anchor.x) * size.width;
            break;
        case HorizontalEdge::Center:
            // A stretched owner already fills the space between its margins, which may differ, so
            // centring it in the parent would break them.
            position.x = _isStretchWidth ? fromLeft : area.width * 0.5f - size.width * (0.5f - anchor.x);
            break;
        case HorizontalEdge::None:
            if (_usingPositionPercentX)
                position.x = area.width * _positionPercentX;
            else if (_isStretchWidth)
                position.x = fromLeft;
            break;
    }
    const float fromBottom = _bottomMargin + anchor.y * size.height;
    switch (_verticalEdge) {
        case VerticalEdge::Bottom:
            position.y = fromBottom;
            break;
        case VerticalEdge::Top:
            position.y = area.height - _topMargin - (1.0f - anchor.y) * size.height;
            break;
        case VerticalEdge::Center:
            position.y = _isStretchHeight ? fromBottom : area.height * 0.5f - size.height * (0.5f - anchor.y);
            break;
        case VerticalEdge::None:
            if (_usingPositionPercentY)
                position.y = area.height * _positionPercentY;
            else if (_isStretchHeight)
                position.y = fromBottom;
            break;
    }
    // Written straight to the node, not through setSize and setPosition, which would replace the
    // stored margins and percents with measured ones.
    _owner->setContentSize(size);
    _owner->setPosition(position);
}

} // namespace ui
} // namespace engine
