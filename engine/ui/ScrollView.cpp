/*
 * Shows a movable inner container through a clipped view; children added to the view go into that
 * container. The scroll state is the container's position, from minX or minY up to 0: with y
 * pointing up, minY shows the top of the content and 0 the bottom. Drags, jumps and timed scrolls
 * go through moveInnerTo, which sends the scrolling and edge events. Touches come from the view
 * itself or, through interceptTouchEvent, from widgets inside it. update drives the timed scrolls
 * and the clock that a release uses to measure speed, so it has to stay scheduled.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/base/RefOwnership.h"
#include "engine/events/Touch.h"

namespace engine {
namespace ui {

namespace {

constexpr int kTop = 0, kBottom = 1, kLeft = 2, kRight = 3;

// Ease-out: starts at twice the average speed and comes to rest.
float easeOut(float t) { return 1.0f - (1.0f - t) * (1.0f - t); }

} // namespace

ScrollView::ScrollView() {
    _innerContainer = new Layout();
    _innerContainer->init();
    addProtectedChild(_innerContainer, 1);
    // Drops the reference from new once the container is a protected child, which leaves the
    // parent as its owner. Releasing before adding would destroy it.
    _innerContainer->release();
    _clippingEnabled = true;
    setTouchEnabled(true);
}

ScrollView::~ScrollView() = default;

ScrollView* ScrollView::create() {
    auto* view = new ScrollView();
    view->init();
    return autoreleased(view);
}

void ScrollView::onEnter() {
    Layout::onEnter();
    scheduleUpdate();
}

// ---- children -------------------------------------------------------------------

void ScrollView::addChild(Node* child, int localZOrder, int tag) { _innerContainer->addChild(child, localZOrder, tag); }

// Forwarded so that the child moves with the content; as a child of the view itself it would stay
// in place.
void ScrollView::addChild(Node* child, int localZOrder, const std::string& name) {
    _innerContainer->addChild(child, localZOrder, name);
}

void ScrollView::removeChild(Node* child, bool cleanup) { _innerContainer->removeChild(child, cleanup); }

void ScrollView::removeAllChildrenWithCleanup(bool cleanup) { _innerContainer->removeAllChildrenWithCleanup(cleanup); }

Vector<Node*>& ScrollView::getChildren() { return _innerContainer->getChildren(); }

const Vector<Node*>& ScrollView::getChildren() const {
    return static_cast<const Layout*>(_innerContainer)->getChildren();
}

ssize_t ScrollView::getChildrenCount() const { return _innerContainer->getChildrenCount(); }

Node* ScrollView::getChildByTag(int tag) const { return _innerContainer->getChildByTag(tag); }

Node* ScrollView::getChildByName(const std::string& name) const { return _innerContainer->getChildByName(name); }

void ScrollView::setLayoutType(Type type) { _innerContainer->setLayoutType(type); }

ScrollView::Type ScrollView::getLayoutType() const { return _innerContainer->getLayoutType(); }

// ---- geometry -------------------------------------------------------------------

void ScrollView::setDirection(Direction direction) { _direction = direction; }

const Size& ScrollView::getInnerContainerSize() const { return _innerContainer->getContentSize(); }

const Vec2& ScrollView::getInnerContainerPosition() const { return _innerContainer->getPosition(); }

// The position that shows the right end: a view 100 wide over content 400 wide gives -300. It is
// not positive while the container is at least as wide as the view.
float ScrollView::minX() const { return _contentSize.width - _innerContainer->getContentSize().width; }

float ScrollView::minY() const { return _contentSize.height - _innerContainer->getContentSize().height; }

Vec2 ScrollView::clampToBounds(const Vec2& position) const {
    return Vec2(std::min(0.0f, std::max(minX(), position.x)), std::min(0.0f, std::max(minY(), position.y)));
}

bool ScrollView::isOutOfBounds() const {
    return !(clampToBounds(getInnerContainerPosition()) == getInnerContainerPosition());
}

// onSizeChanged calls this when _contentSize is already new, so the old offset is measured with
// _lastViewSize. With view height 100, content 300 and y -200 the offset is 0; if the view grows
// to 150, y becomes 150 + 0 - 300 = -150, again the top. No scroll events are sent for this move.
void ScrollView::setInnerContainerSize(const Size& size) {
    const Size old = _innerContainer->getContentSize();
    const Vec2 position = _innerContainer->getPosition();
    // Keep the content's top where the view shows it.
    const float offsetFromTop = position.y + old.height - _lastViewSize.height;
    // Keeps the container from being smaller than the view, which would make minX or minY
    // positive.
    const Size fitted(std::max(size.width, _contentSize.width), std::max(size.height, _contentSize.height));
    _innerContainer->setContentSize(fitted);
    _lastViewSize = _contentSize;
    const Vec2 kept(position.x, _contentSize.height + offsetFromTop - fitted.height);
    _innerContainer->setPosition(clampToBounds(kept));
}

void ScrollView::onSizeChanged() {
    Layout::onSizeChanged();
    setInnerContainerSize(_innerContainer->getContentSize());
}

// ---- moving ---------------------------------------------------------------------

void ScrollView::dispatchScrollEvent(EventType type) {
    if (_eventCallback)
        _eventCallback(this, type);
}

void ScrollView::moveInnerTo(const Vec2& position) {
    if (position == _innerContainer->getPosition())
        return;
    // A listener may drop the last reference to this view, so it is held until the edges are done.
    retain();
    _innerContainer->setPosition(position);
    onInnerMoved();
    dispatchScrollEvent(EventType::SCROLLING);
    // The order of edges has to match reached and _atEdge. A position past an edge counts as being
    // at it, and an axis that does not scroll reports none.
    const bool now[4] = {movesY() && position.y <= minY(), movesY() && position.y >= 0.0f,
                         movesX() && position.x >= 0.0f, movesX() && position.x <= minX()};
    const EventType reached[4] = {EventType::SCROLL_TO_TOP, EventType::SCROLL_TO_BOTTOM, EventType::SCROLL_TO_LEFT,
                                  EventType::SCROLL_TO_RIGHT};
    for (int edge = 0; edge < 4; ++edge) {
        // An edge is reported on arrival, not while the container stays there: with minY at -200,
        // moving from -190 to -200 sends SCROLL_TO_TOP, and going on to -210 does not.
        if (now[edge] && !_atEdge[edge])
            dispatchScrollEvent(reached[edge]);
        _atEdge[edge] = now[edge];
    }
    release();
}

void ScrollView::jumpTo(const Vec2& position) {
    // A scroll still running would pull the container away again at the next update.
    stopAutoScroll();
    moveInnerTo(clampToBounds(position));
}

void ScrollView::startAutoScroll(const Vec2& target, float time, bool attenuated, AutoScroll::Kind kind) {
    // Handled at once, as update divides by the duration.
    if (time <= 0.0f) {
        stopAutoScroll();
        moveInnerTo(target);
        return;
    }
    _autoScroll.active = true;
    _autoScroll.kind = kind;
    _autoScroll.start = _innerContainer->getPosition();
    _autoScroll.target = target;
    _autoScroll.duration = time;
    _autoScroll.elapsed = 0.0f;
    _autoScroll.attenuated = attenuated;
}

void ScrollView::update(float delta) {
    Layout::update(delta);
    // Counted even without a running scroll, because presses and drag samples take their times
    // from it.
    _clock += delta;
    if (!_autoScroll.active)
        return;
    retain();
    _autoScroll.elapsed += delta;
    // Capped so that a long frame lands on the target and not beyond. Halfway from -250 to -200
    // with attenuation, f is 0.75 and the container stands at -212.5.
    const float t = std::min(1.0f, _autoScroll.elapsed / _autoScroll.duration);
    const float f = _autoScroll.attenuated ? easeOut(t) : t;
    moveInnerTo(_autoScroll.start + (_autoScroll.target - _autoScroll.start) * f);
    if (t >= 1.0f && _autoScroll.active) {
        _autoScroll.active = false;
        // The scroll has reached its target inside the bounds, so the edge that was passed is told
        // from where the bounce started.
        if (_autoScroll.kind == AutoScroll::Kind::BOUNCE_BACK) {
            const Vec2& from = _autoScroll.start;
            if (from.y < minY())
                dispatchScrollEvent(EventType::BOUNCE_TOP);
            if (from.y > 0.0f)
                dispatchScrollEvent(EventType::BOUNCE_BOTTOM);
            if (from.x > 0.0f)
                dispatchScrollEvent(EventType::BOUNCE_LEFT);
            if (from.x < minX())
                dispatchScrollEvent(EventType::BOUNCE_RIGHT);
        }
    }
    release();
}

void ScrollView::jumpToTop() { jumpTo(Vec2(getInnerContainerPosition().x, minY())); }
void ScrollView::jumpToBottom() { jumpTo(Vec2(getInnerContainerPosition().x, 0.0f)); }
void ScrollView::jumpToLeft() { jumpTo(Vec2(0.0f, getInnerContainerPosition().y)); }
void ScrollView::jumpToRight() { jumpTo(Vec2(minX(), getInnerContainerPosition().y)); }
void ScrollView::jumpToTopLeft() { jumpTo(Vec2(0.0f, minY())); }
void ScrollView::jumpToTopRight() { jumpTo(Vec2(minX(), minY())); }
void ScrollView::jumpToBottomLeft() { jumpTo(Vec2(0.0f, 0.0f)); }
void ScrollView::jumpToBottomRight() { jumpTo(Vec2(minX(), 0.0f)); }

// 0 percent is the top and 100 the bottom: with minY at -200, 25 percent gives -200 + 50 = -150.
// Values outside the range end at an edge through the clamp in jumpTo.
void ScrollView::jumpToPercentVertical(float percent) {
    jumpTo(Vec2(getInnerContainerPosition().x, minY() - minY() * percent / 100.0f));
}

// Runs from 0 at the left end to minX at 100 percent, so no subtraction from the minimum is needed
// as in the vertical case.
void ScrollView::jumpToPercentHorizontal(float percent) {
    jumpTo(Vec2(minX() * percent / 100.0f, getInnerContainerPosition().y));
}

void ScrollView::jumpToPercentBothDirection(const Vec2& percent) {
    jumpTo(Vec2(minX() * percent.x / 100.0f, minY() - minY() * percent.y / 100.0f));
}

#define SCROLL_TO(name, expression)                                                                                    \
    void ScrollView::name(float time, bool attenuated) {                                                               \
        const Vec2 here = getInnerContainerPosition();                                                                 \
        (void)here;                                                                                                    \
        startAutoScroll(clampToBounds(expression), time, attenuated, AutoScroll::Kind::SCROLL);                        \
    }
SCROLL_TO(scrollToTop, Vec2(here.x, minY()))
SCROLL_TO(scrollToBottom, Vec2(here.x, 0.0f))
SCROLL_TO(scrollToLeft, Vec2(0.0f, here.y))
SCROLL_TO(scrollToRight, Vec2(minX(), here.y))
SCROLL_TO(scrollToTopLeft, Vec2(0.0f, minY()))
SCROLL_TO(scrollToTopRight, Vec2(minX(), minY()))
SCROLL_TO(scrollToBottomLeft, Vec2(0.0f, 0.0f))
SCROLL_TO(scrollToBottomRight, Vec2(minX(), 0.0f))
#undef SCROLL_TO

void ScrollView::scrollToPercentVertical(float percent, float time, bool attenuated) {
    const Vec2 target(getInnerContainerPosition().x, minY() - minY() * percent / 100.0f);
    startAutoScroll(clampToBounds(target), time, attenuated, AutoScroll::Kind::SCROLL);
}

void ScrollView::scrollToPercentHorizontal(float percent, float time, bool attenuated) {
    const Vec2 target(minX() * percent / 100.0f, getInnerContainerPosition().y);
    startAutoScroll(clampToBounds(target), time, attenuated, AutoScroll::Kind::SCROLL);
}

void ScrollView::scrollToPercentBothDirection(const Vec2& percent, float time, bool attenuated) {
    const Vec2 target(minX() * percent.x / 100.0f, minY() - minY() * percent.y / 100.0f);
    startAutoScroll(clampToBounds(target), time, attenuated, AutoScroll::Kind::SCROLL);
}

// ---- dragging -------------------------------------------------------------------

void ScrollView::handlePressLogic(Touch* touch) {
    // Catches content that is still gliding or bouncing. If it is caught past an edge, the release
    // finds it out of bounds and starts the bounce anew.
    stopAutoScroll();
    _pressed = true;
    _pressTime = _clock;
    _dragTravel = 0.0f;
    _moveSamples.clear();
}

void ScrollView::handleMoveLogic(Touch* touch) {
    if (!_pressed || _direction == Direction::NONE)
        return;
    // Both points are converted before subtracting, so a scaled or turned view gets the movement
    // in its own units.
    Vec2 delta = convertToNodeSpace(touch->getLocation()) - convertToNodeSpace(touch->getPreviousLocation());
    if (!movesX())
        delta.x = 0.0f;
    if (!movesY())
        delta.y = 0.0f;
    _dragTravel += std::sqrt(delta.x * delta.x + delta.y * delta.y);
    _moveSamples.push_back({_clock, delta});
    const Vec2 from = getInnerContainerPosition();
    Vec2 to = from + delta;
    if (_bounceEnabled) {
        // Past an edge the container follows the finger at half speed.
        const Vec2 inside = clampToBounds(to);
        // Tested for each axis, on the start as well as the target, so the way back is slow too:
        // at y 0 a move of 20 leads to 10, and a move of -6 from there to 7.
        if (inside.x != to.x || clampToBounds(from).x != from.x)
            to.x = from.x + delta.x * 0.5f;
        if (inside.y != to.y || clampToBounds(from).y != from.y)
            to.y = from.y + delta.y * 0.5f;
    } else {
        to = clampToBounds(to);
    }
    moveInnerTo(to);
}

void ScrollView::handleReleaseLogic(Touch* touch) {
    if (!_pressed)
        return;
    _pressed = false;
    const Vec2 here = getInnerContainerPosition();
    // Coming back has priority over gliding, so a release past an edge ignores the speed.
    if (isOutOfBounds()) {
        startAutoScroll(clampToBounds(here), BOUNCE_BACK_TIME, true, AutoScroll::Kind::BOUNCE_BACK);
        return;
    }
    if (!_inertiaScrollEnabled)
        return;
    // A press shorter than VELOCITY_WINDOW is measured over its own length, otherwise a quick
    // flick would seem too slow. Press and release without an update between them give 0 and no
    // glide.
    const float window = std::min(VELOCITY_WINDOW, _clock - _pressTime);
    if (window <= 0.0f)
        return;
    Vec2 travel;
    // Older samples are left out, so a finger that rests long enough before lifting adds no travel
    // and the content stays.
    for (const MoveSample& sample : _moveSamples)
        if (sample.time > _clock - VELOCITY_WINDOW)
            travel = travel + sample.delta;
    const Vec2 velocity = travel * (1.0f / window);
    // easeOut starts at twice the average speed, so going half as far as the velocity would carry
    // makes the glide begin at the finger's speed. A velocity of 600 over one second would go 300.
    const Vec2 target = clampToBounds(here + velocity * (INERTIA_TIME * 0.5f));
    if (!(target == here))
        startAutoScroll(target, INERTIA_TIME, true, AutoScroll::Kind::INERTIA);
}

bool ScrollView::onTouchBegan(Touch* touch, Event* event) {
    const bool claimed = Layout::onTouchBegan(touch, event);
    // _hitted is read after the base class has handled the touch. The intercept flag keeps the
    // view from starting a second press while a child's touch is passed in.
    if (!_isInterceptTouch && _hitted)
        handlePressLogic(touch);
    return claimed;
}

void ScrollView::onTouchMoved(Touch* touch, Event* event) {
    Layout::onTouchMoved(touch, event);
    if (!_isInterceptTouch)
        handleMoveLogic(touch);
}

void ScrollView::onTouchEnded(Touch* touch, Event* event) {
    Layout::onTouchEnded(touch, event);
    if (!_isInterceptTouch)
        handleReleaseLogic(touch);
    _isInterceptTouch = false;
}

void ScrollView::onTouchCancelled(Touch* touch, Event* event) {
    Layout::onTouchCancelled(touch, event);
    if (!_isInterceptTouch)
        handleReleaseLogic(touch);
    _isInterceptTouch = false;
}

void ScrollView::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    if (!_touchEnabled || _direction == Direction::NONE || sender == this)
        return;
    switch (type) {
        case TouchEventType::BEGAN:
            _isInterceptTouch = true;
            handlePressLogic(touch);
            break;
        case TouchEventType::MOVED: {
            const Vec2 from = sender->getTouchBeganPosition();
            const Vec2 d = touch->getLocation() - from;
            // Up to the threshold the touch is left to the child. Beyond it the content moves by
            // the latest step alone, as handleMoveLogic starts from the previous location, so it
            // does not jump by the distance already travelled.
            if (std::sqrt(d.x * d.x + d.y * d.y) > CHILD_DRAG_THRESHOLD) {
                sender->takeOverDrag();
                handleMoveLogic(touch);
            }
            break;
        }
        case TouchEventType::ENDED:
        case TouchEventType::CANCELED:
            handleReleaseLogic(touch);
            _isInterceptTouch = false;
            break;
    }
}

// ---- copies ---------------------------------------------------------------------

Widget* ScrollView::createCloneInstance() { return ScrollView::create(); }

void ScrollView::copySpecialProperties(Widget* model) {
    Layout::copySpecialProperties(model);
    auto* view = dynamic_cast<ScrollView*>(model);
    if (!view)
        return;
    // Fitted to this view's own content size, so the result can be larger than the model's.
    setInnerContainerSize(view->getInnerContainerSize());
    setDirection(view->_direction);
    setBounceEnabled(view->_bounceEnabled);
    setInertiaScrollEnabled(view->_inertiaScrollEnabled);
}

} // namespace ui
} // namespace engine
