/*
 * Moves, flicks, zooms and clips one container node inside a fixed window. The scroll offset is
 * the container's position and the zoom is its scale, so neither has a second copy to keep in
 * step. One finger drags and two pinch; letting go of a drag schedules a slow-down that ends by
 * pulling the container back within its limits. Code that moves the container calls notifyScroll()
 * afterwards, which tells the delegate if the offset differs from the last one told. Animated
 * scrolls run as actions on the container and are polled by a timer.
 */
#include "engine/extension/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/Director.h"
#include "engine/base/RefOwnership.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"
#include "engine/renderer/Renderer.h"

namespace engine {
namespace extension {

namespace {

// Factor applied to the flick step on each tick. A step of 20 points takes 59 ticks to fall to
// kDeaccelerateDistance, covering about 380 points if no edge stops it.
constexpr float kDeaccelerateRate = 0.95f;
constexpr float kDeaccelerateDistance = 1.0f;
constexpr float kBounceDuration = 0.15f;
constexpr float kInsetRatio = 0.2f;
constexpr float kMoveSlop = 7.0f; // points a touch may move before it counts as a drag
const char* const kDeaccelerateKey = "ScrollView::deaccelerate";
const char* const kAnimatedScrollKey = "ScrollView::animatedScroll";

} // namespace

ScrollView* ScrollView::create() {
    auto* view = new ScrollView();
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

ScrollView* ScrollView::create(const Size& size, Node* container) {
    auto* view = new ScrollView();
    if (!view->initWithViewSize(size, container)) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

ScrollView::ScrollView() = default;

ScrollView::~ScrollView() {
    // The listener's callbacks capture this, so it has to leave the dispatcher before the object
    // goes.
    setTouchEnabled(false);
    if (_delegateKeepAlive)
        _delegateKeepAlive->release();
}

bool ScrollView::init() { return initWithViewSize(Size(200, 200), nullptr); }

bool ScrollView::initWithViewSize(const Size& size, Node* container) {
    if (!Layer::init())
        return false;
    if (!container) {
        container = Layer::create();
        container->ignoreAnchorPointForPosition(false);
        container->setAnchorPoint(Vec2::ZERO);
    }
    setContainer(container);
    setViewSize(size);
    setTouchEnabled(true);
    return true;
}

void ScrollView::setContainer(Node* container) {
    if (!container || container == _container)
        return;
    removeAllChildrenWithCleanup(true);
    _container = container;
    // With the anchor at the bottom left and the position measured from it, the container's
    // position is exactly the offset that the limits and zoom maths assume.
    _container->ignoreAnchorPointForPosition(false);
    _container->setAnchorPoint(Vec2::ZERO);
    Layer::addChild(_container, 0, -1);
    setViewSize(_viewSize);
}

void ScrollView::setViewSize(const Size& size) {
    _viewSize = size;
    Layer::setContentSize(size);
}

void ScrollView::addChild(Node* child, int localZOrder, int tag) {
    if (!child)
        return;
    // Children go to the container so that they scroll and zoom with it; only the container
    // itself, or a child added before there is one, lands directly on the view.
    if (_container && child != _container)
        _container->addChild(child, localZOrder, tag);
    else
        Layer::addChild(child, localZOrder, tag);
}

void ScrollView::addChild(Node* child, int localZOrder, const std::string& name) {
    if (!child)
        return;
    if (_container && child != _container)
        _container->addChild(child, localZOrder, name);
    else
        Layer::addChild(child, localZOrder, name);
}

void ScrollView::setDelegate(ScrollViewDelegate* delegate, Ref* keepAlive) {
    // The destructor releases _delegateKeepAlive, so the slot must own a reference. The delegate
    // itself is not retained: without keepAlive the caller has to make it outlast the view or
    // clear it first.
    assignRetained(_delegateKeepAlive, keepAlive);
    _delegate = delegate;
}

Vec2 ScrollView::getContentOffset() const { return _container ? _container->getPosition() : Vec2::ZERO; }

float ScrollView::getZoomScale() const { return _container ? _container->getScale() : 1.0f; }

Vec2 ScrollView::maxContainerOffset() const { return Vec2::ZERO; }

// The offset at which the far edge of the scaled content meets the far edge of the view. A view
// 200 wide with content 500 wide gives -300 at scale 1 and -800 at scale 2. Smaller content gives
// 0, the same as the maximum, so the lower limit never passes the upper one, as std::clamp
// requires.
Vec2 ScrollView::minContainerOffset() const {
    if (!_container)
        return Vec2::ZERO;
    const Size content = _container->getContentSize();
    const float scale = _container->getScale();
    return Vec2(std::min(0.0f, _viewSize.width - content.width * scale),
                std::min(0.0f, _viewSize.height - content.height * scale));
}

Vec2 ScrollView::clampOffset(const Vec2& offset) const {
    const Vec2 lo = minContainerOffset(), hi = maxContainerOffset();
    Vec2 clamped(std::clamp(offset.x, lo.x, hi.x), std::clamp(offset.y, lo.y, hi.y));
    // A direction the view does not scroll keeps the offset it had.
    if (_direction == Direction::VERTICAL)
        clamped.x = getContentOffset().x;
    else if (_direction == Direction::HORIZONTAL)
        clamped.y = getContentOffset().y;
    return clamped;
}

void ScrollView::notifyScroll() {
    const Vec2 offset = getContentOffset();
    if (offset == _lastNotifiedOffset)
        return;
    // Stored before the delegate runs, so that a handler which sets the same offset again doesn't
    // call itself.
    _lastNotifiedOffset = offset;
    retain(); // the delegate may remove the view
    if (_delegate)
        _delegate->scrollViewDidScroll(this);
    release();
}

void ScrollView::setContentOffset(const Vec2& offset, bool animated) {
    // NaN has to be refused here: its comparisons are false, so std::clamp would pass it through
    // into the position.
    if (!_container || !std::isfinite(offset.x) || !std::isfinite(offset.y))
        return;
    if (animated) {
        setContentOffsetInDuration(offset, kBounceDuration);
        return;
    }
    // A bounceable view takes the offset as given, even past the limits; the pull back comes from
    // relocateContainer().
    const Vec2 target = _bounceable ? offset : clampOffset(offset);
    _container->setPosition(target);
    notifyScroll();
}

void ScrollView::setContentOffsetInDuration(const Vec2& offset, float duration) {
    if (!_container || !std::isfinite(offset.x) || !std::isfinite(offset.y))
        return;
    // Drops a scroll still under way together with its closing callback, which would otherwise
    // stop the polling of the new one. Other actions on the container stop too.
    _container->stopAllActions();
    auto* move = MoveTo::create(std::max(0.0f, duration), offset);
    auto* done = CallFuncN::create([this](Node* node) { stoppedAnimatedScroll(node); });
    _container->runAction(Sequence::createWithTwoActions(move, done));
    _animating = true;
    // MoveTo changes the position without passing through notifyScroll(), so a timer watches it
    // and tells the delegate as it goes.
    schedule([this](float dt) { performedAnimatedScroll(dt); }, kAnimatedScrollKey);
}

void ScrollView::performedAnimatedScroll(float) { notifyScroll(); }

void ScrollView::stoppedAnimatedScroll(Node*) {
    unschedule(kAnimatedScrollKey);
    _animating = false;
    notifyScroll();
}

void ScrollView::setZoomScale(float scale, bool animated) {
    if (!_container || !std::isfinite(scale))
        return;
    if (animated) {
        setZoomScaleInDuration(scale, kBounceDuration);
        return;
    }
    scale = std::clamp(scale, _minScale, _maxScale);
    if (scale == _container->getScale())
        return;
    // Zoom about the middle of the view: the point under it stays put.
    const Vec2 centerInView(_viewSize.width / 2, _viewSize.height / 2);
    // Uses the old scale, so it must come before setScale(). With a 200 by 200 view and the
    // container at 0, going from scale 1 to 2 keeps container point (100, 100) in the middle and
    // gives position 100 - 100 * 2 = -100 on each axis.
    const Vec2 centerInContainer = (centerInView - _container->getPosition()) / _container->getScale();
    _container->setScale(scale);
    // Not clamped, so zooming out can uncover space past the content; after a pinch, lifting the
    // last finger calls relocateContainer().
    _container->setPosition(centerInView - centerInContainer * scale);
    if (scale != _lastNotifiedZoom) {
        _lastNotifiedZoom = scale;
        retain();
        if (_delegate)
            _delegate->scrollViewDidZoom(this);
        release();
    }
    notifyScroll();
}

void ScrollView::setZoomScaleInDuration(float scale, float duration) {
    if (duration > 0 && std::isfinite(scale)) {
        // The tween runs on the view, not on the container, so an animated scroll, which stops the
        // container's actions, leaves it running.
        if (_container->getScale() != scale)
            runAction(ActionTween::create(duration, "zoomScale", _container->getScale(), scale));
    } else {
        setZoomScale(scale);
    }
}

void ScrollView::updateTweenAction(float value, const std::string& key) {
    if (key == "zoomScale")
        setZoomScale(value);
}

void ScrollView::pause(Ref*) {
    if (_container) {
        _container->pause();
        for (Node* child : _container->getChildren())
            child->pause();
    }
}

void ScrollView::resume(Ref*) {
    if (_container) {
        for (Node* child : _container->getChildren())
            child->resume();
        _container->resume();
    }
}

void ScrollView::setTouchEnabled(bool enabled) {
    EventDispatcher* dispatcher = getEventDispatcher();
    // The old listener goes first, so enabling twice leaves one registered. A gesture in progress
    // is dropped, since later events find no match in the emptied _touches.
    if (_touchListener && dispatcher)
        dispatcher->removeEventListener(_touchListener);
    if (_touchListener)
        _touchListener->release();
    _touchListener = nullptr;
    _dragging = false;
    _touchMoved = false;
    _touches.clear();
    if (!enabled || !dispatcher)
        return;
    _touchListener = EventListenerTouchOneByOne::create();
    _touchListener->retain();
    _touchListener->setSwallowTouches(true);
    _touchListener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    _touchListener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    _touchListener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    _touchListener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    dispatcher->addEventListenerWithSceneGraphPriority(_touchListener, this);
}

bool ScrollView::hasVisibleParents() const {
    for (const Node* p = getParent(); p; p = p->getParent())
        if (!p->isVisible())
            return false;
    return true;
}

Rect ScrollView::getViewRect() const {
    // The view's rectangle in world space (axis-aligned bounds of its corners).
    const Mat4 world = getNodeToWorldTransform();
    Vec3 corners[4] = {
        {0, 0, 0}, {_viewSize.width, 0, 0}, {0, _viewSize.height, 0}, {_viewSize.width, _viewSize.height, 0}};
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    for (auto& c : corners) {
        world.transformPoint(&c);
        minX = std::min(minX, c.x), maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y), maxY = std::max(maxY, c.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

bool ScrollView::isNodeVisible(Node* node) const {
    if (!node || !_container)
        return false;
    const Vec2 offset = getContentOffset();
    const float scale = getZoomScale();
    // A container point p shows at offset + p * scale, and this is the inverse. Offset (-100, 0),
    // scale 2 and a 200 by 200 view give a rectangle at (50, 0) sized 100 by 100. Bounding boxes
    // are in the parent's space, so the answer holds for direct children of the container.
    const Rect viewInContainer(-offset.x / scale, -offset.y / scale, _viewSize.width / scale, _viewSize.height / scale);
    return viewInContainer.intersectsRect(node->getBoundingBox());
}

bool ScrollView::onTouchBegan(Touch* touch, Event*) {
    if (!isVisible() || !hasVisibleParents() || !_container)
        return false;
    // Once a drag has passed the slop further fingers are turned away, so it can't become a pinch
    // halfway.
    if (_touches.size() > 2 || _touchMoved || !getViewRect().containsPoint(touch->getLocation()))
        return false;
    if (std::find(_touches.begin(), _touches.end(), touch) == _touches.end())
        _touches.push_back(touch);
    if (_touches.size() == 1) {
        _touchPoint = convertTouchToNodeSpace(touch);
        _touchMoved = false;
        _dragging = true;
        _scrollDistance = Vec2::ZERO;
        _touchLength = 0;
        unschedule(kDeaccelerateKey);
    } else if (_touches.size() == 2) {
        _touchPoint = (convertTouchToNodeSpace(_touches[0]) + convertTouchToNodeSpace(_touches[1])) * 0.5f;
        _touchLength =
            _container->convertTouchToNodeSpace(_touches[0]).distance(_container->convertTouchToNodeSpace(_touches[1]));
        // Stays false when one of the two fingers lifts, so the one left over doesn't drag from a
        // stale _touchPoint.
        _dragging = false;
    }
    return true;
}

void ScrollView::onTouchMoved(Touch* touch, Event*) {
    if (!isVisible() || std::find(_touches.begin(), _touches.end(), touch) == _touches.end())
        return;
    if (_touches.size() == 1 && _dragging) {
        const Vec2 point = convertTouchToNodeSpace(touch);
        Vec2 move = point - _touchPoint;
        // _touchPoint stays at the start while within the slop, so small moves add up. From y 100,
        // a move to 105 is ignored, 108 starts the drag without scrolling, and 112 then scrolls by
        // 4.
        if (!_touchMoved && move.length() < kMoveSlop)
            return;
        if (!_touchMoved)
            move = Vec2::ZERO; // the slop itself does not scroll
        // Updated even when the finger is outside the view, so that coming back in doesn't make
        // the container jump.
        _touchPoint = point;
        _touchMoved = true;
        if (!getViewRect().containsPoint(touch->getLocation()))
            return;
        if (_direction == Direction::VERTICAL)
            move.x = 0;
        else if (_direction == Direction::HORIZONTAL)
            move.y = 0;
        else if (_direction == Direction::NONE)
            move = Vec2::ZERO;
        _scrollDistance = move;
        Vec2 next = getContentOffset() + move;
        if (_bounceable) {
            // Past the edges the container follows at a fraction, up to an inset of a fifth of the view.
            const Vec2 lo = minContainerOffset() - Vec2(_viewSize.width, _viewSize.height) * kInsetRatio;
            // Content 500 wide in a view 200 wide lets x run from -340 to 40. The move is added in
            // full; the clamp alone stops it.
            const Vec2 hi = maxContainerOffset() + Vec2(_viewSize.width, _viewSize.height) * kInsetRatio;
            next.x = std::clamp(next.x, lo.x, hi.x);
            next.y = std::clamp(next.y, lo.y, hi.y);
            _container->setPosition(next);
            notifyScroll();
        } else {
            setContentOffset(clampOffset(next));
        }
    } else if (_touches.size() == 2) {
        const float length =
            _container->convertTouchToNodeSpace(_touches[0]).distance(_container->convertTouchToNodeSpace(_touches[1]));
        // Both lengths are in container space, so multiplying by the current scale gives the start
        // scale times the ratio of finger distances. At scale 0.5, fingers going from 100 to 150
        // points apart give 0.5 * 300 / 200 = 0.75, and the same event at the new scale gives 0.75
        // again.
        if (_touchLength > 0)
            setZoomScale(getZoomScale() * length / _touchLength);
    }
}

void ScrollView::onTouchEnded(Touch* touch, Event*) {
    auto it = std::find(_touches.begin(), _touches.end(), touch);
    if (it == _touches.end())
        return;
    // The sizes still count the finger being lifted, so erase() must come after these tests. A
    // touch that never passed the slop doesn't coast.
    if (_touches.size() == 1 && _touchMoved)
        schedule([this](float dt) { deaccelerateScrolling(dt); }, kDeaccelerateKey);
    else if (_touches.size() == 1)
        relocateContainer(true);
    _touches.erase(it);
    if (_touches.empty()) {
        _dragging = false;
        _touchMoved = false;
    }
}

void ScrollView::onTouchCancelled(Touch* touch, Event*) {
    auto it = std::find(_touches.begin(), _touches.end(), touch);
    if (it == _touches.end())
        return;
    _touches.erase(it);
    if (_touches.empty()) {
        _dragging = false;
        _touchMoved = false;
        relocateContainer(true);
    }
}

void ScrollView::deaccelerateScrolling(float) {
    if (_dragging || !_container) {
        unschedule(kDeaccelerateKey);
        return;
    }
    const Vec2 lo = minContainerOffset(), hi = maxContainerOffset();
    Vec2 next = getContentOffset() + _scrollDistance;
    if (_bounceable) {
        const Vec2 inset = Vec2(_viewSize.width, _viewSize.height) * kInsetRatio;
        next.x = std::clamp(next.x, lo.x - inset.x, hi.x + inset.x);
        next.y = std::clamp(next.y, lo.y - inset.y, hi.y + inset.y);
    } else {
        next = clampOffset(next);
    }
    _container->setPosition(next);
    notifyScroll();
    _scrollDistance = _scrollDistance * kDeaccelerateRate;
    // Going past a limit ends the flick at once, and relocateContainer() then animates back to
    // that limit.
    const bool outside = next.x < lo.x || next.x > hi.x || next.y < lo.y || next.y > hi.y;
    if (_scrollDistance.length() <= kDeaccelerateDistance || outside) {
        unschedule(kDeaccelerateKey);
        relocateContainer(true);
    }
}

void ScrollView::relocateContainer(bool animated) {
    if (!_container)
        return;
    const Vec2 target = clampOffset(getContentOffset());
    // Without this test an offset already within the limits would start an animation and stop the
    // container's other actions.
    if (target != getContentOffset())
        setContentOffset(target, animated);
}

void ScrollView::updateInset() {
    // The bounce inset follows the view size; nothing is cached.
}

void ScrollView::onExit() {
    unschedule(kDeaccelerateKey);
    unschedule(kAnimatedScrollKey);
    Layer::onExit();
}

void ScrollView::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!isVisible())
        return;
    if (!_clippingToBounds || !renderer) {
        Layer::visit(renderer, parentTransform, parentFlags);
        return;
    }
    // Children in a group of their own, between two commands that narrow the
    // scissor to the view and put back what was there; they are barriers, so
    // opaque 3D among the children, which sorts first, stays inside.
    if (!_clipGroup)
        _clipGroup = std::make_unique<GroupCommand>();
    // The renderer is handed pointers to these commands and runs their callbacks later, so they
    // are members rather than locals.
    _clipGroup->init(_globalZOrder);
    renderer->addCommand(_clipGroup.get());
    renderer->pushGroup(_clipGroup->getRenderQueueID());
    _beforeChildren.init(_globalZOrder);
    _beforeChildren.setBarrier(true);
    // Reads _viewSize and _modelViewTransform when the command runs, not at this point in the
    // visit.
    _beforeChildren.func = [this]() { _scissor.begin(Rect(Vec2::ZERO, _viewSize), _modelViewTransform); };
    renderer->addCommand(&_beforeChildren);
    Layer::visit(renderer, parentTransform, parentFlags);
    _afterChildren.init(_globalZOrder);
    _afterChildren.setBarrier(true);
    _afterChildren.func = [this]() { _scissor.end(); };
    renderer->addCommand(&_afterChildren);
    renderer->popGroup();
}

} // namespace extension
} // namespace engine
