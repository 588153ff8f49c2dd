#pragma once
// Every enumeration of the widget module, in one place: scripts see these
// values as plain integers, each enumeration counting from 0 in the order
// written here. The widget classes refer to them by their nested names
// (`ui::Widget::TouchEventType`, `ui::ScrollView::EventType`, ...).

namespace engine {
namespace ui {

// ---- Widget ------------------------------------------------------------------
enum class WidgetFocusDirection { LEFT, RIGHT, UP, DOWN };
enum class WidgetPositionType { ABSOLUTE, PERCENT };
enum class WidgetSizeType { ABSOLUTE, PERCENT };
// The phases a touch listener hears: pressed, dragged, released inside,
// released outside or interrupted.
enum class WidgetTouchEventType { BEGAN, MOVED, ENDED, CANCELED };
enum class WidgetTextureResType { LOCAL, PLIST };
enum class WidgetBrightStyle { NONE, NORMAL, HIGHLIGHT };

// ---- Layout ------------------------------------------------------------------
enum class LayoutType { ABSOLUTE, VERTICAL, HORIZONTAL, RELATIVE };
enum class LayoutClippingType { STENCIL, SCISSOR };
enum class LayoutBackGroundColorType { NONE, SOLID, GRADIENT };

// ---- layout parameters -------------------------------------------------------
enum class LayoutParameterType { NONE, LINEAR, RELATIVE };
enum class LinearGravity { NONE, LEFT, TOP, RIGHT, BOTTOM, CENTER_VERTICAL, CENTER_HORIZONTAL };
enum class RelativeAlign {
    NONE,
    // Inside the parent.
    PARENT_TOP_LEFT,
    PARENT_TOP_CENTER_HORIZONTAL,
    PARENT_TOP_RIGHT,
    PARENT_LEFT_CENTER_VERTICAL,
    CENTER_IN_PARENT,
    PARENT_RIGHT_CENTER_VERTICAL,
    PARENT_LEFT_BOTTOM,
    PARENT_BOTTOM_CENTER_HORIZONTAL,
    PARENT_RIGHT_BOTTOM,
    // Beside the named sibling.
    LOCATION_ABOVE_LEFTALIGN,
    LOCATION_ABOVE_CENTER,
    LOCATION_ABOVE_RIGHTALIGN,
    LOCATION_LEFT_OF_TOPALIGN,
    LOCATION_LEFT_OF_CENTER,
    LOCATION_LEFT_OF_BOTTOMALIGN,
    LOCATION_RIGHT_OF_TOPALIGN,
    LOCATION_RIGHT_OF_CENTER,
    LOCATION_RIGHT_OF_BOTTOMALIGN,
    LOCATION_BELOW_LEFTALIGN,
    LOCATION_BELOW_CENTER,
    LOCATION_BELOW_RIGHTALIGN,
};

// ---- LayoutComponent ---------------------------------------------------------
enum class HorizontalEdge { None, Left, Right, Center };
enum class VerticalEdge { None, Bottom, Top, Center };

// ---- scrolling containers ----------------------------------------------------
enum class ScrollDirection { NONE, VERTICAL, HORIZONTAL, BOTH };
enum class ScrollViewEventType {
    SCROLL_TO_TOP,
    SCROLL_TO_BOTTOM,
    SCROLL_TO_LEFT,
    SCROLL_TO_RIGHT,
    SCROLLING,
    BOUNCE_TOP,
    BOUNCE_BOTTOM,
    BOUNCE_LEFT,
    BOUNCE_RIGHT,
};
enum class ListViewGravity { LEFT, RIGHT, CENTER_HORIZONTAL, TOP, BOTTOM, CENTER_VERTICAL };
enum class ListViewEventType { ON_SELECTED_ITEM_START, ON_SELECTED_ITEM_END };
enum class PageViewEventType { TURNING };

// ---- check boxes, sliders, text fields ---------------------------------------
enum class CheckBoxEventType { SELECTED, UNSELECTED };
enum class SliderEventType { ON_PERCENTAGE_CHANGED };
enum class TextFieldEventType { ATTACH_WITH_IME, DETACH_WITH_IME, INSERT_TEXT, DELETE_BACKWARD };

} // namespace ui
} // namespace engine
