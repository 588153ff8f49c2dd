// The placements of the vertical, horizontal and relative layouts. Sizes are
// the children's scaled content sizes; positions are anchor positions in
// the layout's space.

#include <functional>
#include <set>
#include <vector>

#include "engine/ui/Layout.h"
#include "engine/ui/LayoutParameter.h"

namespace engine {
namespace ui {

namespace {

// Direct children only, in the order the layout holds them; children that are not widgets are left
// out and so are not moved.
std::vector<Widget*> childWidgets(Layout* layout) {
    std::vector<Widget*> widgets;
    for (Node* child : layout->getChildren())
        if (auto* widget = dynamic_cast<Widget*>(child))
            widgets.push_back(widget);
    return widgets;
}

// The placements need the size as drawn in the layout, so the child's own scale is included.
Size scaledSize(const Widget* widget) {
    const Size& size = widget->getContentSize();
    return Size(size.width * widget->getScaleX(), size.height * widget->getScaleY());
}

// Any kind of parameter supplies a margin; a widget without one gets zeros.
Margin marginOf(const Widget* widget) {
    LayoutParameter* parameter = widget->getLayoutParameter();
    return parameter ? parameter->getMargin() : Margin();
}

// A parameter of another kind counts as no gravity, which sends the child to the default side of
// its layout.
LinearGravity gravityOf(const Widget* widget) {
    auto* parameter = dynamic_cast<LinearLayoutParameter*>(widget->getLayoutParameter());
    return parameter ? parameter->getGravity() : LinearGravity::NONE;
}

// Anchor coordinate of a child whose low edge is at `low`, and of one whose
// high edge is at `high`, and of one centred on `mid`.
float fromLow(float low, float anchor, float size) { return low + anchor * size; }
// The part of the child beyond its anchor is taken off: high edge 100, anchor 0.5 and size 20 give
// 90.
float fromHigh(float high, float anchor, float size) { return high - (1.0f - anchor) * size; }
// Anchor 0.5 lands on the middle itself; with anchor 0, middle 100 and size 40 the result is 80,
// so the child covers 80 to 120.
float fromMid(float mid, float anchor, float size) { return mid - size * (0.5f - anchor); }

} // namespace

// Stacks the children downwards, with `top` as the line the next one hangs from. In an area 100
// high, a child 20 high with anchor 0.5 and margins of 5 gets y = 100 - 10 - 5 = 85, covers 75 to
// 95, and leaves `top` at 70. Nothing stops the stack at the bottom: further children get
// positions below 0.
void doLinearVerticalLayout(Layout* layout) {
    const Size area = layout->getLayoutContentSize();
    float top = area.height;
    for (Widget* child : childWidgets(layout)) {
        const Vec2& anchor = child->getAnchorPoint();
        const Size size = scaledSize(child);
        const Margin margin = marginOf(child);
        float x = fromLow(0.0f, anchor.x, size.width);
        // Gravities that mean nothing across a column, and NONE, keep the child at the left.
        switch (gravityOf(child)) {
            case LinearGravity::RIGHT:
                x = fromHigh(area.width, anchor.x, size.width);
                break;
            case LinearGravity::CENTER_HORIZONTAL:
                x = fromMid(area.width * 0.5f, anchor.x, size.width);
                break;
            default:
                break;
        }
        float y = fromHigh(top, anchor.y, size.height) - margin.top;
        // The margin pushes inwards from the side the child keeps to. A centred child takes the
        // left margin too, so it sits that much right of the middle.
        if (gravityOf(child) == LinearGravity::RIGHT)
            x -= margin.right;
        else
            x += margin.left;
        child->setPosition(x, y);
        // Read after setPosition, since the boundary follows from the position just given.
        top = child->getBottomBoundary() - margin.bottom;
    }
}

// The same scheme as the vertical layout turned on its side: `left` moves rightwards, and a child
// without a fitting gravity keeps to the top.
void doLinearHorizontalLayout(Layout* layout) {
    const Size area = layout->getLayoutContentSize();
    float left = 0.0f;
    for (Widget* child : childWidgets(layout)) {
        const Vec2& anchor = child->getAnchorPoint();
        const Size size = scaledSize(child);
        const Margin margin = marginOf(child);
        float y = fromHigh(area.height, anchor.y, size.height);
        switch (gravityOf(child)) {
            case LinearGravity::BOTTOM:
                y = fromLow(0.0f, anchor.y, size.height);
                break;
            case LinearGravity::CENTER_VERTICAL:
                y = fromMid(area.height * 0.5f, anchor.y, size.height);
                break;
            default:
                break;
        }
        // A centred child takes the top margin like a top one, so it sits that much below the
        // middle.
        if (gravityOf(child) == LinearGravity::BOTTOM)
            y += margin.bottom;
        else
            y -= margin.top;
        const float x = fromLow(left, anchor.x, size.width) + margin.left;
        child->setPosition(x, y);
        // The boundary already contains the left margin, so only the right one is added. From 0, a
        // child 30 wide with margins of 5 covers 5 to 35 and leaves `left` at 40.
        left = child->getRightBoundary() + margin.right;
    }
}

namespace {

using Align = RelativeAlign;

// Works out three candidates for each axis, then lets the alignment pick a pair; an alignment
// without a case leaves the child where it is. In an area of 200 by 100, a child of 40 by 20 with
// anchor 0.5, right margin 10 and bottom margin 5 goes to (170, 15) for PARENT_RIGHT_BOTTOM.
void placeInParent(Widget* child, Align align, const Size& area, const Margin& margin) {
    const Vec2& anchor = child->getAnchorPoint();
    const Size size = scaledSize(child);
    const float left = fromLow(0.0f, anchor.x, size.width) + margin.left;
    const float right = fromHigh(area.width, anchor.x, size.width) - margin.right;
    // The centred candidates use no margin, unlike those of the linear layouts.
    const float centreX = fromMid(area.width * 0.5f, anchor.x, size.width);
    const float top = fromHigh(area.height, anchor.y, size.height) - margin.top;
    const float bottom = fromLow(0.0f, anchor.y, size.height) + margin.bottom;
    const float centreY = fromMid(area.height * 0.5f, anchor.y, size.height);
    switch (align) {
        case Align::PARENT_TOP_LEFT:
            child->setPosition(left, top);
            break;
        case Align::PARENT_TOP_CENTER_HORIZONTAL:
            child->setPosition(centreX, top);
            break;
        case Align::PARENT_TOP_RIGHT:
            child->setPosition(right, top);
            break;
        case Align::PARENT_LEFT_CENTER_VERTICAL:
            child->setPosition(left, centreY);
            break;
        case Align::CENTER_IN_PARENT:
            child->setPosition(centreX, centreY);
            break;
        case Align::PARENT_RIGHT_CENTER_VERTICAL:
            child->setPosition(right, centreY);
            break;
        case Align::PARENT_LEFT_BOTTOM:
            child->setPosition(left, bottom);
            break;
        case Align::PARENT_BOTTOM_CENTER_HORIZONTAL:
            child->setPosition(centreX, bottom);
            break;
        case Align::PARENT_RIGHT_BOTTOM:
            child->setPosition(right, bottom);
            break;
        default:
            break;
    }
}

// The sibling must have its final position before this runs, because its boundaries are read here.
// Only the margin of the child being placed counts; the sibling's own margin is not added to the
// gap.
void placeBesideSibling(Widget* child, Align align, const Widget* sibling, const Margin& margin) {
    const Vec2& anchor = child->getAnchorPoint();
    const Size size = scaledSize(child);
    const float sl = sibling->getLeftBoundary(), sr = sibling->getRightBoundary();
    const float sb = sibling->getBottomBoundary(), st = sibling->getTopBoundary();
    // Horizontal placements: aligned with the sibling's left edge, centre or
    // right edge, or wholly to its left or right.
    const float alignLeft = fromLow(sl, anchor.x, size.width) + margin.left;
    const float alignCentreX = fromMid((sl + sr) * 0.5f, anchor.x, size.width);
    const float alignRight = fromHigh(sr, anchor.x, size.width) - margin.right;
    // Being wholly to one side joins opposite edges, so the margin facing the sibling makes the
    // gap. With the sibling's left edge at 100, a child 40 wide with anchor 0.5 and right margin 5
    // gets x = 75 and covers 55 to 95.
    const float leftOf = fromHigh(sl, anchor.x, size.width) - margin.right;
    const float rightOf = fromLow(sr, anchor.x, size.width) + margin.left;
    // Vertical ones likewise.
    const float alignTop = fromHigh(st, anchor.y, size.height) - margin.top;
    const float alignCentreY = fromMid((sb + st) * 0.5f, anchor.y, size.height);
    const float alignBottom = fromLow(sb, anchor.y, size.height) + margin.bottom;
    // The child's low edge rests on the sibling's top, raised by the bottom margin: top 60, anchor
    // 0 and margin 4 give 64.
    const float above = fromLow(st, anchor.y, size.height) + margin.bottom;
    const float below = fromHigh(sb, anchor.y, size.height) - margin.top;
    switch (align) {
        case Align::LOCATION_ABOVE_LEFTALIGN:
            child->setPosition(alignLeft, above);
            break;
        case Align::LOCATION_ABOVE_CENTER:
            child->setPosition(alignCentreX, above);
            break;
        case Align::LOCATION_ABOVE_RIGHTALIGN:
            child->setPosition(alignRight, above);
            break;
        case Align::LOCATION_LEFT_OF_TOPALIGN:
            child->setPosition(leftOf, alignTop);
            break;
        case Align::LOCATION_LEFT_OF_CENTER:
            child->setPosition(leftOf, alignCentreY);
            break;
        case Align::LOCATION_LEFT_OF_BOTTOMALIGN:
            child->setPosition(leftOf, alignBottom);
            break;
        case Align::LOCATION_RIGHT_OF_TOPALIGN:
            child->setPosition(rightOf, alignTop);
            break;
        case Align::LOCATION_RIGHT_OF_CENTER:
            child->setPosition(rightOf, alignCentreY);
            break;
        case Align::LOCATION_RIGHT_OF_BOTTOMALIGN:
            child->setPosition(rightOf, alignBottom);
            break;
        case Align::LOCATION_BELOW_LEFTALIGN:
            child->setPosition(alignLeft, below);
            break;
        case Align::LOCATION_BELOW_CENTER:
            child->setPosition(alignCentreX, below);
            break;
        case Align::LOCATION_BELOW_RIGHTALIGN:
            child->setPosition(alignRight, below);
            break;
        default:
            break;
    }
}

} // namespace

// Places widgets depth first along their references, so a widget may name a sibling that comes
// later among the children.
void doRelativeLayout(Layout* layout) {
    const Size area = layout->getLayoutContentSize();
    const std::vector<Widget*> widgets = childWidgets(layout);
    auto findNamed = [&widgets](const std::string& name) -> Widget* {
        // Widgets that were given no relative name would otherwise match a reference that was not
        // set. Of several widgets with the same name, the first in child order is found.
        if (name.empty())
            return nullptr;
        for (Widget* widget : widgets) {
            auto* parameter = dynamic_cast<RelativeLayoutParameter*>(widget->getLayoutParameter());
            if (parameter && parameter->getRelativeName() == name)
                return widget;
        }
        return nullptr;
    };
    // A sibling is placed before the widgets placed beside it; a cycle of
    // references is broken where it closes (that widget keeps its position).
    std::set<Widget*> placed, inProgress;
    // A std::function, because the lambda has to call itself by name.
    std::function<void(Widget*)> place = [&](Widget* widget) {
        // `placed` spares a widget shared by several others a second placement, and `inProgress`
        // stops endless recursion. If A refers to B and B to A, starting at A places B beside A's
        // old position, then A beside B's new one.
        if (placed.count(widget) || inProgress.count(widget))
            return;
        auto* parameter = dynamic_cast<RelativeLayoutParameter*>(widget->getLayoutParameter());
        // Such a widget keeps its position, and findNamed cannot return it, so nothing is placed
        // beside it.
        if (!parameter) {
            placed.insert(widget);
            return;
        }
        inProgress.insert(widget);
        const Align align = parameter->getAlign();
        // Relies on the order of the enum: the alignments beside a sibling must come from
        // LOCATION_ABOVE_LEFTALIGN on, and those in the parent before it.
        if (align >= Align::LOCATION_ABOVE_LEFTALIGN) {
            Widget* sibling = findNamed(parameter->getRelativeToWidgetName());
            // A reference to a missing sibling or to the widget itself leaves the position
            // unchanged, but the widget still counts as placed.
            if (sibling && sibling != widget) {
                place(sibling);
                placeBesideSibling(widget, align, sibling, parameter->getMargin());
            }
        } else {
            placeInParent(widget, align, area, parameter->getMargin());
        }
        inProgress.erase(widget);
        placed.insert(widget);
    };
    for (Widget* widget : widgets)
        place(widget);
}

} // namespace ui
} // namespace engine
