#pragma once

#include <functional>
#include <string>

#include "engine/2d/ProtectedNode.h"
#include "engine/ui/UIEnums.h"

namespace engine {

class Event;
class EventListenerKeyboard;
class EventListenerTouchOneByOne;
class Touch;

namespace ui {

class LayoutParameter;

// The base of every widget: a protected node whose look comes only from
// ordinary nodes kept as protected children. It answers touches inside its
// content rectangle (highlight, began / moved / ended / cancelled, click),
// keeps percent sizes and positions in step with its parent, takes part in
// focus, and clones itself with its child widgets.
class Widget : public ProtectedNode {
public:
    using FocusDirection = WidgetFocusDirection;
    using PositionType = WidgetPositionType;
    using SizeType = WidgetSizeType;
    using TouchEventType = WidgetTouchEventType;
    using TextureResType = WidgetTextureResType;
    using BrightStyle = WidgetBrightStyle;

    using ccWidgetTouchCallback = std::function<void(Ref*, TouchEventType)>;
    using ccWidgetClickCallback = std::function<void(Ref*)>;

    Widget();
    ~Widget() override;

    static Widget* create();
    bool init() override;

    // ---- state ---------------------------------------------------------
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return _enabled; }
    void setBright(bool bright);
    bool isBright() const { return _bright; }
    void setBrightStyle(BrightStyle style);
    BrightStyle getBrightStyle() const { return _brightStyle; }
    void setHighlighted(bool highlight);
    bool isHighlighted() const { return _highlight; }
    virtual void setFlippedX(bool flippedX) { _flippedX = flippedX; }
    virtual bool isFlippedX() const { return _flippedX; }
    virtual void setFlippedY(bool flippedY) { _flippedY = flippedY; }
    virtual bool isFlippedY() const { return _flippedY; }
    void setActionTag(int tag) { _actionTag = tag; }
    int getActionTag() const { return _actionTag; }
    void setUnifySizeEnabled(bool enable) { _unifySize = enable; }
    bool isUnifySizeEnabled() const { return _unifySize; }
    void setLayoutComponentEnabled(bool enable) { _usingLayoutComponent = enable; }
    bool isLayoutComponentEnabled() const { return _usingLayoutComponent; }

    // ---- touch ---------------------------------------------------------
    // Enabling adds a one-by-one touch listener with this widget's
    // scene-graph priority; disabling removes it.
    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return _touchEnabled; }
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const { return _swallowTouches; }
    // Whether touches are also reported to the parent widgets.
    void setPropagateTouchEvents(bool propagate) { _propagateTouchEvents = propagate; }
    bool isPropagateTouchEvents() const { return _propagateTouchEvents; }
    // The world point lies in the content rectangle.
    virtual bool hitTest(const Vec2& worldPoint) const;
    // No clipping ancestor cuts the world point away.
    bool isClippingParentContainsPoint(const Vec2& worldPoint) const;

    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    // A touch of a descendant widget, reported upwards; containers that
    // scroll take drags over from their children here.
    virtual void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch);
    // A container took the current touch over as a drag: the press ends
    // cancelled, without a click, however the touch ends.
    void takeOverDrag();

    const Vec2& getTouchBeganPosition() const { return _touchBeganPosition; }
    const Vec2& getTouchMovePosition() const { return _touchMovePosition; }
    const Vec2& getTouchEndPosition() const { return _touchEndPosition; }

    void addTouchEventListener(const ccWidgetTouchCallback& callback) { _touchEventCallback = callback; }
    void addClickEventListener(const ccWidgetClickCallback& callback) { _clickEventCallback = callback; }

    // ---- size and position ---------------------------------------------
    void setContentSize(const Size& contentSize) override;
    virtual void setSizePercent(const Vec2& percent);
    const Vec2& getSizePercent() { return _sizePercent; }
    void setSizeType(SizeType type) { _sizeType = type; }
    SizeType getSizeType() const { return _sizeType; }
    const Size& getCustomSize() const { return _customSize; }
    virtual const Size& getLayoutSize() { return _contentSize; }
    using ProtectedNode::setPosition;
    void setPosition(float x, float y) override;
    void setPositionPercent(const Vec2& percent);
    const Vec2& getPositionPercent() { return _positionPercent; }
    void setPositionType(PositionType type);
    PositionType getPositionType() const { return _positionType; }
    // Recomputes the percent size and position against the parent's size.
    void updateSizeAndPosition();
    void updateSizeAndPosition(const Size& parentSize);
    // With true the widget takes its renderer's size, else its custom size.
    virtual void ignoreContentAdaptWithSize(bool ignore);
    bool isIgnoreContentAdaptWithSize() const { return _ignoreSize; }
    virtual Size getVirtualRendererSize() const { return _contentSize; }
    virtual Node* getVirtualRenderer() { return this; }

    // Edges of the (scaled) content rectangle in the parent's space.
    float getLeftBoundary() const;
    float getBottomBoundary() const;
    float getRightBoundary() const;
    float getTopBoundary() const;
    Vec2 getWorldPosition() const;

    void setLayoutParameter(LayoutParameter* parameter);
    virtual LayoutParameter* getLayoutParameter() const { return _layoutParameter; }

    // The nearest ancestor that is a widget, or null.
    Widget* getWidgetParent() const;

    // ---- focus ---------------------------------------------------------
    bool isFocused() const { return _focused; }
    // True on a focus-enabled widget takes the focus as requestFocus does;
    // false on the focused widget gives it up (the focus event names no
    // widget getting it); otherwise only the flag changes.
    void setFocused(bool focus);
    bool isFocusEnabled() const { return _focusEnabled; }
    void setFocusEnabled(bool enable) { _focusEnabled = enable; }
    // Moves the focus here and tells the focus listeners.
    void requestFocus();
    // The focus-enabled widget nearest to current in the direction, within
    // the tree of this widget's topmost widget ancestor; current when none.
    virtual Widget* findNextFocusedWidget(FocusDirection direction, Widget* current);
    static Widget* getCurrentFocusedWidget();
    // Arrow keys move the focus to the next widget in their direction when on.
    static void enableDpadNavigation(bool enable);

    // ---- copies --------------------------------------------------------
    // A new widget of the same class with the same properties and copies of
    // the child widgets; listeners are not copied.
    Widget* clone();

    void setCallbackName(const std::string& name) override { _callbackName = name; }
    void setCallbackType(const std::string& type) override { _callbackType = type; }

    void onEnter() override;
    void onExit() override;

protected:
    // The touch reported to the listeners and to the parent widgets.
    void sendTouchEvent(TouchEventType type, Touch* touch);

    void propagateTouchEvent(TouchEventType type, Widget* sender, Touch* touch);
    virtual void pushDownEvent();
    virtual void moveEvent();
    virtual void releaseUpEvent();
    virtual void cancelUpEvent();

    // Size changed: renderers follow and child widgets recompute their percents.
    virtual void onSizeChanged();
    // Looks of the three states, for widgets with renderers.
    virtual void onPressStateChangedToNormal() {}
    virtual void onPressStateChangedToPressed() {}
    virtual void onPressStateChangedToDisabled() {}

    virtual Widget* createCloneInstance();
    virtual void copySpecialProperties(Widget* model) {}
    virtual void copyClonedWidgetChildren(Widget* model);
    void copyProperties(Widget* model);

    // Focus moves from lose to get; the focus event goes out.
    void dispatchFocusEvent(Widget* lose, Widget* get);
    void applyContentSize(const Size& size);
    // For widgets that nine-slice their image: while slicing they keep the
    // size they were given (a call to follow the image is then ignored), and
    // slicing turned off brings back what they followed before.
    void ignoreContentAdaptUnlessSliced(bool ignore, bool sliced, bool& ignoreBeforeSlicing);
    void keepSizeWhileSliced(bool sliced, bool& ignoreBeforeSlicing);

    bool _enabled = true;
    bool _bright = true;
    bool _touchEnabled = false;
    bool _highlight = false;
    bool _hitted = false;
    bool _dragTakenOver = false;
    bool _swallowTouches = true;
    bool _propagateTouchEvents = true;
    bool _flippedX = false;
    bool _flippedY = false;
    bool _focused = false;
    bool _focusEnabled = true;
    bool _ignoreSize = false;
    bool _unifySize = false;
    bool _usingLayoutComponent = false;
    // Set while setPosition is called by the percent logic itself.
    bool _positionFromPercent = false;
    BrightStyle _brightStyle = BrightStyle::NONE;
    int _actionTag = 0;

    Vec2 _touchBeganPosition;
    Vec2 _touchMovePosition;
    Vec2 _touchEndPosition;
    EventListenerTouchOneByOne* _touchListener = nullptr;

    Size _customSize;
    Vec2 _sizePercent;
    Vec2 _positionPercent;
    SizeType _sizeType = SizeType::ABSOLUTE;
    PositionType _positionType = PositionType::ABSOLUTE;
    LayoutParameter* _layoutParameter = nullptr;

    ccWidgetTouchCallback _touchEventCallback;
    ccWidgetClickCallback _clickEventCallback;

    static Widget* _focusedWidget;
};

} // namespace ui
} // namespace engine
