#pragma once

#include <functional>

#include "engine/ui/Layout.h"

namespace engine {
namespace ui {

// A clipping layout that shows one page (a layout the size of the view) at
// a time, the pages side by side from left to right. Pages turn by index
// (at once, or over PAGE_TURN_TIME) or by a horizontal drag released past
// the threshold (the custom one when in use, else half a page); each
// change of the current page sends TURNING once the page has come to
// rest. The scroll listener hears the position in page widths (page 1
// fully shown: 1.0) whenever the pages move.
class PageView : public Layout {
public:
    using EventType = PageViewEventType;
    using ccPageViewCallback = std::function<void(Ref*, EventType)>;
    using ccPageViewScrollCallback = std::function<void(float)>;

    static constexpr float PAGE_TURN_TIME = 0.3f;
    static constexpr float CHILD_DRAG_THRESHOLD = 10.0f;

    PageView();
    ~PageView() override;
    static PageView* create();

    void addPage(Layout* page);
    // index == count appends; other indices outside the list do nothing.
    void insertPage(Layout* page, int index);
    void removePage(Layout* page);
    void removePageAtIndex(ssize_t index);
    void removeAllPages();
    // Adds the widget to the page; with force, a page index past the end
    // makes a new page at the end for it.
    void addWidgetToPage(Widget* widget, ssize_t pageIndex, bool forceCreate);
    // Null outside the list.
    Layout* getPage(ssize_t index) const;
    Vector<Layout*>& getPages() { return _pages; }
    ssize_t getPageCount() const { return static_cast<ssize_t>(_pages.size()); }
    ssize_t getCurPageIndex() const { return _curPageIndex; }

    void jumpToPage(ssize_t index);
    void scrollToPage(ssize_t index);

    void setCustomScrollThreshold(float threshold) { _customScrollThreshold = threshold; }
    float getCustomScrollThreshold() const { return _customScrollThreshold; }
    void setUsingCustomScrollThreshold(bool use) { _usingCustomScrollThreshold = use; }
    bool isUsingCustomScrollThreshold() const { return _usingCustomScrollThreshold; }
    // The x offset of the first page's left edge (0: page 0 shown).
    float getScrollOffset() const { return _scrollOffset; }

    void addEventListener(const ccPageViewCallback& callback) { _eventCallback = callback; }
    void addScrollEventListener(const ccPageViewScrollCallback& callback) { _scrollCallback = callback; }

    // Pages always sit side by side; the layout type does not change that.
    void setLayoutType(Type type) override {}

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) override;

    void update(float delta) override;
    void onEnter() override;

protected:
    void doLayout() override;
    void onSizeChanged() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void copyClonedWidgetChildren(Widget* model) override;

    bool validIndex(ssize_t index, const char* operation) const;
    void setScrollOffset(float offset);
    void settleOn(ssize_t index);
    void turnedTo(ssize_t index);
    void handlePress();
    void handleMove(Touch* touch);
    void handleRelease();

    Vector<Layout*> _pages;
    ssize_t _curPageIndex = 0;
    float _scrollOffset = 0.0f;
    float _customScrollThreshold = 0.0f;
    bool _usingCustomScrollThreshold = false;
    bool _pressed = false;
    bool _isInterceptTouch = false;

    bool _animating = false;
    float _animationStart = 0.0f;
    float _animationElapsed = 0.0f;
    ssize_t _targetPage = 0;

    ccPageViewCallback _eventCallback;
    ccPageViewScrollCallback _scrollCallback;
};

} // namespace ui
} // namespace engine
