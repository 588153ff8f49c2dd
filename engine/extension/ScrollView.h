#pragma once

// A layer that shows a window (its view size) onto a larger container that
// the player drags, flicks and pinches. The container's offset stays between
// the view's minimum and maximum offsets (a bounceable view may be dragged
// past them and springs back); every change of the offset tells the delegate
// once, every change of the zoom likewise.

#include <memory>
#include <vector>

#include "engine/2d/Layer.h"
#include "engine/actions/ActionInterval.h"
#include "engine/renderer/RenderCommand.h"
#include "engine/renderer/ScissorClip.h"

namespace engine {

class Event;
class EventListenerTouchOneByOne;
class Touch;

namespace extension {

class ScrollView;

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView* view) {}
    virtual void scrollViewDidZoom(ScrollView* view) {}
};

class ScrollView : public Layer, public ActionTweenDelegate {
public:
    enum class Direction { NONE = -1, HORIZONTAL = 0, VERTICAL = 1, BOTH = 2 };

    static ScrollView* create();
    static ScrollView* create(const Size& size, Node* container = nullptr);
    ScrollView();
    ~ScrollView() override;

    bool init() override;
    virtual bool initWithViewSize(const Size& size, Node* container = nullptr);

    void setContentOffset(const Vec2& offset, bool animated = false);
    Vec2 getContentOffset() const;
    void setContentOffsetInDuration(const Vec2& offset, float duration);
    void setZoomScale(float scale, bool animated = false);
    float getZoomScale() const;
    void setZoomScaleInDuration(float scale, float duration);
    void setMinScale(float scale) { _minScale = scale; }
    void setMaxScale(float scale) { _maxScale = scale; }
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const;
    bool isNodeVisible(Node* node) const;

    void pause(Ref* sender);
    void resume(Ref* sender);
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return _touchListener != nullptr; }
    bool isDragging() const { return _dragging; }
    bool isTouchMoved() const { return _touchMoved; }
    bool isBounceable() const { return _bounceable; }
    void setBounceable(bool bounceable) { _bounceable = bounceable; }
    const Size& getViewSize() const { return _viewSize; }
    void setViewSize(const Size& size);
    Node* getContainer() const { return _container; }
    void setContainer(Node* container);
    Direction getDirection() const { return _direction; }
    virtual void setDirection(Direction direction) { _direction = direction; }
    bool isClippingToBounds() const { return _clippingToBounds; }
    void setClippingToBounds(bool clipping) { _clippingToBounds = clipping; }
    bool hasVisibleParents() const;
    void updateInset();

    // The delegate is told of scrolls and zooms; keepAlive (when given) is
    // held as long as the delegate is installed.
    void setDelegate(ScrollViewDelegate* delegate, Ref* keepAlive = nullptr);
    ScrollViewDelegate* getDelegate() const { return _delegate; }

    // Touch handling (public for the touch listener and tests).
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);

    void updateTweenAction(float value, const std::string& key) override;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    using Layer::addChild;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void onExit() override;

protected:
    void relocateContainer(bool animated);
    void deaccelerateScrolling(float dt);
    void performedAnimatedScroll(float dt);
    void stoppedAnimatedScroll(Node* node);
    void notifyScroll();
    Rect getViewRect() const;
    Vec2 clampOffset(const Vec2& offset) const;

    Node* _container = nullptr;
    Size _viewSize;
    Direction _direction = Direction::BOTH;
    ScrollViewDelegate* _delegate = nullptr;
    Ref* _delegateKeepAlive = nullptr;
    EventListenerTouchOneByOne* _touchListener = nullptr;
    std::vector<Touch*> _touches; // weak: the dispatcher owns them while they last
    Vec2 _touchPoint;
    Vec2 _scrollDistance;
    Vec2 _lastNotifiedOffset;
    float _touchLength = 0;
    float _minScale = 0.5f;
    float _maxScale = 2.0f;
    float _lastNotifiedZoom = 1;
    bool _dragging = false;
    bool _touchMoved = false;
    bool _bounceable = true;
    bool _clippingToBounds = true;
    bool _animating = false;
    ScissorClip _scissor;
    std::unique_ptr<GroupCommand> _clipGroup; // made when first drawn clipped
    CustomCommand _beforeChildren;
    CustomCommand _afterChildren;
};

} // namespace extension
} // namespace engine
