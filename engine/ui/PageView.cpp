/*
 * Keeps a row of pages in step with one number, the x offset of page 0, and turns drags, timed
 * turns and jumps into changes of that offset. Touches reach the handlers for press, move and
 * release either directly or, when a child was hit, through interceptTouchEvent. A release picks a
 * page and settleOn hands it to update, which moves the offset frame by frame; turnedTo then
 * records and reports the new page. Adding, removing or resizing goes through doLayout, which ends
 * a running turn and snaps to _curPageIndex.
 */
#include "engine/ui/PageView.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/base/RefOwnership.h"
#include "engine/events/Touch.h"

namespace engine {
namespace ui {

PageView::PageView() {
    _clippingEnabled = true;
    setTouchEnabled(true);
}

PageView::~PageView() = default;

PageView* PageView::create() {
    auto* view = new PageView();
    view->init();
    return autoreleased(view);
}

void PageView::onEnter() {
    Layout::onEnter();
    // update() drives the turns, so without this a released drag would stay where it was let go.
    scheduleUpdate();
}

bool PageView::validIndex(ssize_t index, const char* operation) const {
    if (index >= 0 && index < getPageCount())
        return true;
    log("PageView::%s: no page at index %zd of %zu", operation, index, _pages.size());
    return false;
}

// ---- pages ----------------------------------------------------------------------

void PageView::addPage(Layout* page) { insertPage(page, static_cast<int>(_pages.size())); }

// Inserting at or before the current page raises its index: with page 1 current, a page put in at
// 0 makes the current one 2. The first page of an empty view leaves it at 0.
void PageView::insertPage(Layout* page, int index) {
    if (!page)
        return;
    if (index < 0 || index > getPageCount()) {
        log("PageView::insertPage: index %d outside 0..%zu", index, _pages.size());
        return;
    }
    if (page->getParent()) {
        log("PageView::insertPage: the page already has a parent");
        return;
    }
    Layout::addChild(page, page->getLocalZOrder(), page->getName());
    // The view refuses itself and its ancestors as pages.
    if (page->getParent() != this)
        return;
    // The page in view stays in view.
    if (!_pages.empty() && index <= _curPageIndex)
        ++_curPageIndex;
    _pages.insert(static_cast<std::size_t>(index), page);
    doLayout();
}

// Removing a page before the current one lowers the index, so the same page stays in view.
// Removing the current one lets the next page take its place; the clamp covers the end of the
// list, as removing page 2 of pages 0 to 2 gives 1 and emptying the list gives 0. turnedTo is not
// called, so no TURNING is sent.
void PageView::removePage(Layout* page) {
    const long index = _pages.getIndex(page);
    if (index < 0)
        return;
    if (index < _curPageIndex)
        --_curPageIndex;
    _pages.eraseObject(page);
    Layout::removeChild(page, true);
    _curPageIndex = std::max<ssize_t>(0, std::min<ssize_t>(_curPageIndex, getPageCount() - 1));
    doLayout();
}

void PageView::removePageAtIndex(ssize_t index) {
    if (validIndex(index, "removePageAtIndex"))
        removePage(_pages.at(static_cast<std::size_t>(index)));
}

void PageView::removeAllPages() {
    // Walks a copy, so the loop does not depend on _pages staying unchanged while children are
    // removed.
    for (Layout* page : Vector<Layout*>(_pages))
        Layout::removeChild(page, true);
    _pages.clear();
    _curPageIndex = 0;
    doLayout();
}

// With forceCreate, an index past the end yields one new page, not a run of them: index 7 in a
// view of two pages puts the widget on page 2.
void PageView::addWidgetToPage(Widget* widget, ssize_t pageIndex, bool forceCreate) {
    if (!widget || pageIndex < 0)
        return;
    if (pageIndex < getPageCount()) {
        _pages.at(static_cast<std::size_t>(pageIndex))->addChild(widget);
        return;
    }
    if (!forceCreate)
        return;
    if (pageIndex > getPageCount())
        log("PageView::addWidgetToPage: page %zd does not exist; the widget goes on a new last page", pageIndex);
    Layout* page = Layout::create();
    page->addChild(widget);
    addPage(page);
}

Layout* PageView::getPage(ssize_t index) const {
    if (index < 0 || index >= getPageCount())
        return nullptr;
    return _pages.at(static_cast<std::size_t>(index));
}

// ---- placement ------------------------------------------------------------------

void PageView::doLayout() {
    _doLayoutDirty = false;
    // A turn in progress must stop here, or the next update would overwrite the snapped offset
    // with one worked out from the old start.
    _animating = false;
    setScrollOffset(-static_cast<float>(_curPageIndex) * _contentSize.width);
}

void PageView::onSizeChanged() {
    Layout::onSizeChanged();
    // The offset was worked out with the old width: with page 2 current, growing from 100 to 200
    // wide moves it from -200 to -400.
    doLayout();
}

// Places all pages from the one offset. At width 320 and offset -480, page 1 sits at x -160, page
// 2 at 160, and the listener hears 1.5.
void PageView::setScrollOffset(float offset) {
    const bool moved = offset != _scrollOffset;
    _scrollOffset = offset;
    const float width = _contentSize.width;
    for (std::size_t i = 0; i < _pages.size(); ++i) {
        Layout* page = _pages.at(i);
        page->setContentSize(_contentSize);
        page->setPosition(static_cast<float>(i) * width + offset, 0.0f);
    }
    // Called last, when offset and pages agree, since the listener may call back into the view.
    // The width test also avoids a division by zero.
    if (moved && _scrollCallback && width > 0.0f)
        _scrollCallback(-offset / width);
}

// The index is stored before the event, so the listener reads the new page. The extra reference
// keeps the view alive if the listener drops the last one.
void PageView::turnedTo(ssize_t index) {
    if (index == _curPageIndex)
        return;
    _curPageIndex = index;
    if (_eventCallback) {
        retain();
        _eventCallback(this, EventType::TURNING);
        release();
    }
}

void PageView::jumpToPage(ssize_t index) {
    if (!validIndex(index, "jumpToPage"))
        return;
    _animating = false;
    // The pages move before turnedTo, so a TURNING listener finds the new page already in place.
    setScrollOffset(-static_cast<float>(index) * _contentSize.width);
    turnedTo(index);
}

// Starts from the present offset, wherever a drag or a stopped turn left it. Settling on the
// current page slides it back without an event.
void PageView::settleOn(ssize_t index) {
    _animating = true;
    _animationStart = _scrollOffset;
    _animationElapsed = 0.0f;
    _targetPage = index;
}

void PageView::scrollToPage(ssize_t index) {
    if (validIndex(index, "scrollToPage"))
        settleOn(index);
}

void PageView::update(float delta) {
    Layout::update(delta);
    if (!_animating)
        return;
    // Both listeners can run below, and members are read after the first, so the view holds itself
    // until the end.
    retain();
    _animationElapsed += delta;
    const float t = std::min(1.0f, _animationElapsed / PAGE_TURN_TIME);
    const float target = -static_cast<float>(_targetPage) * _contentSize.width;
    // Linear in time: from page 0 to page 1 at width 300, half of PAGE_TURN_TIME gives t = 0.5 and
    // offset -150. Capping t at 1 makes a long frame land exactly on the target.
    setScrollOffset(_animationStart + (target - _animationStart) * t);
    // The scroll listener may have ended the turn, for example with jumpToPage, so _animating is
    // tested again.
    if (t >= 1.0f && _animating) {
        // Cleared before the event, so that a turn started by the TURNING listener is kept.
        _animating = false;
        turnedTo(_targetPage);
    }
    release();
}

// ---- dragging -------------------------------------------------------------------

void PageView::handlePress() {
    // Catches a turn midway. _curPageIndex still names the page it started from, so the release
    // measures the distance from there.
    _animating = false;
    _pressed = true;
}

void PageView::handleMove(Touch* touch) {
    if (!_pressed || _pages.empty())
        return;
    // Both points are converted to the view's own space, so the pages follow the finger in a
    // scaled view too.
    const float dx = convertToNodeSpace(touch->getLocation()).x - convertToNodeSpace(touch->getPreviousLocation()).x;
    // The offset stays between the last page and page 0: three pages at width 320 allow -640 to 0.
    const float lowest = -static_cast<float>(_pages.size() - 1) * _contentSize.width;
    setScrollOffset(std::max(lowest, std::min(0.0f, _scrollOffset + dx)));
}

void PageView::handleRelease() {
    if (!_pressed)
        return;
    _pressed = false;
    if (_pages.empty())
        return;
    const float rest = -static_cast<float>(_curPageIndex) * _contentSize.width;
    const float dragged = _scrollOffset - rest;
    // At width 320 with page 1 current, rest is -320 and the default threshold 160. Releasing at
    // -490 gives -170 and goes to page 2; exactly -160 goes back to page 1. One drag turns at most
    // one page.
    const float threshold = _usingCustomScrollThreshold ? _customScrollThreshold : _contentSize.width * 0.5f;
    ssize_t target = _curPageIndex;
    if (dragged < -threshold && _curPageIndex + 1 < getPageCount())
        ++target;
    else if (dragged > threshold && _curPageIndex > 0)
        --target;
    settleOn(target);
}

bool PageView::onTouchBegan(Touch* touch, Event* event) {
    // The base class goes first because _hitted is read right after it.
    const bool claimed = Layout::onTouchBegan(touch, event);
    if (!_isInterceptTouch && _hitted)
        handlePress();
    return claimed;
}

void PageView::onTouchMoved(Touch* touch, Event* event) {
    Layout::onTouchMoved(touch, event);
    if (!_isInterceptTouch)
        handleMove(touch);
}

void PageView::onTouchEnded(Touch* touch, Event* event) {
    Layout::onTouchEnded(touch, event);
    if (!_isInterceptTouch)
        handleRelease();
    _isInterceptTouch = false;
}

void PageView::onTouchCancelled(Touch* touch, Event* event) {
    Layout::onTouchCancelled(touch, event);
    if (!_isInterceptTouch)
        handleRelease();
    _isInterceptTouch = false;
}

// Touches on child widgets arrive here. While _isInterceptTouch is set, the view's own touch
// handlers leave the drag alone, so one movement is not applied twice.
void PageView::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    if (!_touchEnabled || sender == this)
        return;
    switch (type) {
        case TouchEventType::BEGAN:
            _isInterceptTouch = true;
            handlePress();
            break;
        case TouchEventType::MOVED: {
            // Only horizontal distance from the press counts. Pressed at 200, a child keeps the
            // touch at 195; at 185 the pages start to move, by the latest step rather than the
            // whole 15.
            const float dx = touch->getLocation().x - sender->getTouchBeganPosition().x;
            if (std::fabs(dx) > CHILD_DRAG_THRESHOLD) {
                sender->takeOverDrag();
                handleMove(touch);
            }
            break;
        }
        case TouchEventType::ENDED:
        case TouchEventType::CANCELED:
            handleRelease();
            _isInterceptTouch = false;
            break;
    }
}

// ---- copies ---------------------------------------------------------------------

Widget* PageView::createCloneInstance() { return PageView::create(); }

void PageView::copySpecialProperties(Widget* model) {
    Layout::copySpecialProperties(model);
    auto* view = dynamic_cast<PageView*>(model);
    if (!view)
        return;
    _customScrollThreshold = view->_customScrollThreshold;
    _usingCustomScrollThreshold = view->_usingCustomScrollThreshold;
}

void PageView::copyClonedWidgetChildren(Widget* model) {
    auto* view = dynamic_cast<PageView*>(model);
    if (!view)
        return;
    // Pages go in through addPage, so the copy's _pages and children match. The copy starts on
    // page 0.
    for (Layout* page : view->_pages)
        if (auto* copy = dynamic_cast<Layout*>(page->clone()))
            addPage(copy);
}

} // namespace ui
} // namespace engine
