#pragma once

#include <functional>
#include <vector>

#include "engine/ui/Layout.h"

namespace engine {
namespace ui {

// A clipping layout whose children live in an inner container that can be
// larger than the view. The container always comes to rest inside the
// view's bounds: jumps move it at once, timed scrolls move it over the
// frames of the scheduler and end on the target, drags move it with the
// touch (past the edge with half the travel when bouncing, then back),
// and releasing a fast drag lets it glide on when inertia is on.
//
// Bounds, with the view W x H and the container w x h (never smaller than
// the view): x from W - w (right edge shown) to 0 (left edge shown), y
// from H - h (top shown) to 0 (bottom shown). A new container shows its top.
class ScrollView : public Layout {
public:
    using Direction = ScrollDirection;
    using EventType = ScrollViewEventType;
    using ccScrollViewCallback = std::function<void(Ref*, EventType)>;

    // How far (points) a drag that began on a child must go before the
    // view takes it over and the child's press is cancelled.
    static constexpr float CHILD_DRAG_THRESHOLD = 10.0f;
    // Glide after a released drag: the container slows to rest in this
    // time, covering half of velocity x time.
    static constexpr float INERTIA_TIME = 0.5f;
    // Window over which a drag's release velocity is measured.
    static constexpr float VELOCITY_WINDOW = 0.1f;
    // Return from past an edge after a bouncing drag.
    static constexpr float BOUNCE_BACK_TIME = 0.3f;

    ScrollView();
    ~ScrollView() override;
    static ScrollView* create();

    virtual void setDirection(Direction direction);
    Direction getDirection() const { return _direction; }
    Layout* getInnerContainer() const { return _innerContainer; }
    void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const;
    const Vec2& getInnerContainerPosition() const;

    void setBounceEnabled(bool enabled) { _bounceEnabled = enabled; }
    bool isBounceEnabled() const { return _bounceEnabled; }
    void setInertiaScrollEnabled(bool enabled) { _inertiaScrollEnabled = enabled; }
    bool isInertiaScrollEnabled() const { return _inertiaScrollEnabled; }

    // ---- at once -------------------------------------------------------
    void jumpToTop();
    void jumpToBottom();
    void jumpToLeft();
    void jumpToRight();
    void jumpToTopLeft();
    void jumpToTopRight();
    void jumpToBottomLeft();
    void jumpToBottomRight();
    // 0 shows the top (left), 100 the bottom (right).
    void jumpToPercentVertical(float percent);
    void jumpToPercentHorizontal(float percent);
    void jumpToPercentBothDirection(const Vec2& percent);

    // ---- over time (seconds); attenuated slows down towards the end -----
    void scrollToTop(float time, bool attenuated);
    void scrollToBottom(float time, bool attenuated);
    void scrollToLeft(float time, bool attenuated);
    void scrollToRight(float time, bool attenuated);
    void scrollToTopLeft(float time, bool attenuated);
    void scrollToTopRight(float time, bool attenuated);
    void scrollToBottomLeft(float time, bool attenuated);
    void scrollToBottomRight(float time, bool attenuated);
    void scrollToPercentVertical(float percent, float time, bool attenuated);
    void scrollToPercentHorizontal(float percent, float time, bool attenuated);
    void scrollToPercentBothDirection(const Vec2& percent, float time, bool attenuated);
    bool isAutoScrolling() const { return _autoScroll.active; }

    virtual void addEventListener(const ccScrollViewCallback& callback) { _eventCallback = callback; }

    // ---- children live in the inner container ---------------------------
    using Layout::addChild;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    Vector<Node*>& getChildren() override;
    const Vector<Node*>& getChildren() const override;
    ssize_t getChildrenCount() const override;
    Node* getChildByTag(int tag) const override;
    Node* getChildByName(const std::string& name) const override;

    void setLayoutType(Type type) override;
    Type getLayoutType() const override;

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) override;

    void update(float delta) override;
    void onEnter() override;

protected:
    struct AutoScroll {
        enum class Kind { SCROLL, INERTIA, BOUNCE_BACK };
        bool active = false;
        Kind kind = Kind::SCROLL;
        Vec2 start;
        Vec2 target;
        float duration = 0.0f;
        float elapsed = 0.0f;
        bool attenuated = false;
    };

    void onSizeChanged() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;

    float minX() const;
    float minY() const;
    Vec2 clampToBounds(const Vec2& position) const;
    bool isOutOfBounds() const;
    // Moves the container and reports scrolling and edges newly reached.
    void moveInnerTo(const Vec2& position);
    void jumpTo(const Vec2& position);
    void startAutoScroll(const Vec2& target, float time, bool attenuated, AutoScroll::Kind kind);
    void stopAutoScroll() { _autoScroll.active = false; }
    // Which axes the direction lets move.
    bool movesX() const { return _direction == Direction::HORIZONTAL || _direction == Direction::BOTH; }
    bool movesY() const { return _direction == Direction::VERTICAL || _direction == Direction::BOTH; }
    void dispatchScrollEvent(EventType type);

    virtual void handlePressLogic(Touch* touch);
    virtual void handleMoveLogic(Touch* touch);
    virtual void handleReleaseLogic(Touch* touch);
    // The container moved: list and page views follow here.
    virtual void onInnerMoved() {}
    // Total drag travel since the press passed the child threshold.
    bool isDragging() const { return _dragTravel > CHILD_DRAG_THRESHOLD; }

    Layout* _innerContainer = nullptr;
    Direction _direction = Direction::VERTICAL;
    bool _bounceEnabled = false;
    bool _inertiaScrollEnabled = true;
    Size _lastViewSize;
    AutoScroll _autoScroll;
    ccScrollViewCallback _eventCallback;

    // Drag state.
    bool _isInterceptTouch = false;
    bool _pressed = false;
    float _clock = 0.0f;
    float _pressTime = 0.0f;
    float _dragTravel = 0.0f;
    struct MoveSample {
        float time;
        Vec2 delta;
    };
    std::vector<MoveSample> _moveSamples;
    // Edges the container rests on (top, bottom, left, right).
    bool _atEdge[4] = {true, false, true, false};
};

} // namespace ui
} // namespace engine
