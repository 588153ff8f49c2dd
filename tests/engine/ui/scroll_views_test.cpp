// Scroll, list and page views driven through the dispatcher and the
// scheduler; positions worked out by hand.

#include <typeinfo>

#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "engine/ui/PageView.h"
#include "engine/ui/ScrollView.h"
#include "tests/engine/ui/ui_fixture.h"

using engine::Size;
using engine::Vec2;
using engine::ui::ListView;
using engine::ui::PageView;
using engine::ui::ScrollView;
using engine::ui::Widget;
using uitest::Strings;
using uitest::UiTest;

namespace {

// The enum value is the index, so the names must stand in the order of EventType, starting at 0.
// They are string literals, so the returned pointer stays valid.
const char* scrollEventName(ScrollView::EventType type) {
    static const char* names[] = {"toTop",     "toBottom",     "toLeft",     "toRight",    "scrolling",
                                  "bounceTop", "bounceBottom", "bounceLeft", "bounceRight"};
    return names[static_cast<int>(type)];
}

class ScrollViews : public UiTest {
protected:
    // A 100 x 100 vertical view at the scene's origin over a 100 x 300 container.
    ScrollView* makeScrollView() {
        // The listener is added after the sizes are set, so events from the setup are not
        // recorded. The container's y runs from 100 - 300 = -200, where its top shows, to 0, where
        // its bottom shows.
        ScrollView* view = ScrollView::create();
        view->setContentSize(Size(100.0f, 100.0f));
        view->setInnerContainerSize(Size(100.0f, 300.0f));
        view->addEventListener(
            [this](engine::Ref*, ScrollView::EventType type) { events.push_back(scrollEventName(type)); });
        scene->addChild(view);
        return view;
    }
    float innerY(ScrollView* view) { return view->getInnerContainerPosition().y; }
    // Hands over what was recorded and leaves the list empty, so each check sees only the events
    // since the one before.
    Strings takeEvents() {
        Strings out;
        out.swap(events);
        return out;
    }
    Strings events;
};

TEST_F(ScrollViews, JumpsStayInsideTheBounds) {
    ScrollView* view = makeScrollView();
    EXPECT_EQ(view->getInnerContainerSize(), Size(100.0f, 300.0f));
    EXPECT_EQ(innerY(view), -200.0f); // a new container shows its top
    view->jumpToBottom();
    EXPECT_EQ(innerY(view), 0.0f);
    // Percentages count from the top: -200 + 0.25 x 200 = -150. The 250 below is held at 100,
    // which is the bottom.
    view->jumpToPercentVertical(25.0f);
    EXPECT_EQ(innerY(view), -150.0f);
    view->jumpToPercentVertical(250.0f);
    EXPECT_EQ(innerY(view), 0.0f);
    view->jumpToTop();
    EXPECT_EQ(innerY(view), -200.0f);
    // Each jump reports "scrolling", and one that ends at an edge also names the edge. The jump to
    // 25 % therefore adds a single entry, while the one to 250 % adds two.
    EXPECT_EQ(takeEvents(),
              (Strings{"scrolling", "toBottom", "scrolling", "scrolling", "toBottom", "scrolling", "toTop"}));
    // A container smaller than the view grows to it; growing keeps the top in view.
    view->setInnerContainerSize(Size(50.0f, 50.0f));
    EXPECT_EQ(view->getInnerContainerSize(), Size(100.0f, 100.0f));
    EXPECT_EQ(innerY(view), 0.0f);
    // The top is in view at y = view height - container height, here 100 - 400 = -300.
    view->setInnerContainerSize(Size(100.0f, 400.0f));
    EXPECT_EQ(innerY(view), -300.0f);

    // With both directions x runs from -200 to 0 and y from -300 to 0. Bottom right is the low end
    // of x but the high end of y, and half way is (-100, -150).
    view->setDirection(ScrollView::Direction::BOTH);
    view->setInnerContainerSize(Size(300.0f, 400.0f));
    view->jumpToBottomRight();
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(-200.0f, 0.0f));
    view->jumpToPercentBothDirection(Vec2(50.0f, 50.0f));
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(-100.0f, -150.0f));
}

TEST_F(ScrollViews, TimedScrollsMoveOverTheFramesAndEndOnTheTarget) {
    ScrollView* view = makeScrollView();
    // Without attenuation the move is even: half of the second covers 100 of the 200 points. The
    // second tick brings the time to 1.1 s, and the container stops on the target instead of
    // running past it.
    view->scrollToBottom(1.0f, false);
    EXPECT_TRUE(view->isAutoScrolling());
    tick(0.5f);
    EXPECT_EQ(innerY(view), -100.0f);
    tick(0.6f);
    EXPECT_EQ(innerY(view), 0.0f);
    EXPECT_FALSE(view->isAutoScrolling());
    EXPECT_EQ(takeEvents(), (Strings{"scrolling", "scrolling", "toBottom"}));

    // Attenuated: three quarters of the way at half time.
    view->scrollToTop(1.0f, true);
    // From 0 towards -200, so three quarters is -150; an even move would be at -100.
    tick(0.5f);
    EXPECT_EQ(innerY(view), -150.0f);
    tick(0.5f);
    EXPECT_EQ(innerY(view), -200.0f);

    // A time of 0 takes effect at once, so the position is checked without a tick.
    view->scrollToPercentVertical(50.0f, 0.0f, false);
    EXPECT_EQ(innerY(view), -100.0f);
}

TEST_F(ScrollViews, DragsMoveTheContainerWithinTheBounds) {
    ScrollView* view = makeScrollView();
    // With inertia off a released container stays put, which the tick of a whole second after the
    // lift confirms.
    view->setInertiaScrollEnabled(false);
    press(50.0f, 50.0f);
    drag(50.0f, 30.0f); // pulling down at the top: held at the edge
    EXPECT_EQ(innerY(view), -200.0f);
    // drag takes the finger's new position, and the step counts from the previous one: 90 - 30 =
    // 60, so -200 + 60 = -140. The 20 points lost at the edge are not owed back.
    drag(50.0f, 90.0f);
    EXPECT_EQ(innerY(view), -140.0f);
    lift();
    tick(1.0f);
    EXPECT_EQ(innerY(view), -140.0f);
    // Horizontal finger travel does nothing to a vertical view.
    press(50.0f, 50.0f);
    drag(10.0f, 50.0f);
    lift();
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(0.0f, -140.0f));
}

TEST_F(ScrollViews, BouncingDragsGoPastTheEdgeAndComeBack) {
    ScrollView* view = makeScrollView();
    view->setBounceEnabled(true);
    press(50.0f, 50.0f);
    drag(50.0f, 10.0f); // 40 down past the top edge: half of it
    EXPECT_EQ(innerY(view), -220.0f);
    // Drops the events of the drag itself, so that the last one read below comes from the way
    // back.
    takeEvents();
    lift();
    // Two ticks, one that ends during the return and one after it: at 0.15 s the container is
    // between -220 and -200, and by 0.35 s it rests on the edge.
    tick(0.15f);
    EXPECT_GT(innerY(view), -220.0f);
    EXPECT_LT(innerY(view), -200.0f);
    tick(0.2f);
    EXPECT_EQ(innerY(view), -200.0f);
    const Strings events = takeEvents();
    // Fatal, because back() on an empty list is undefined.
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), "bounceTop");
}

TEST_F(ScrollViews, ReleasedFastDragsGlideOnWithInertia) {
    ScrollView* view = makeScrollView();
    // The ticks between the moves give the drag a duration; the release speed is worked out from
    // distance over time.
    press(50.0f, 10.0f);
    tick(0.05f);
    drag(50.0f, 30.0f);
    tick(0.05f);
    drag(50.0f, 50.0f);
    lift();
    EXPECT_EQ(innerY(view), -160.0f);
    // 40 points in 0.1 s: 400 points/s, gliding 400 x 0.5 / 2 = 100 more.
    tick(0.25f);
    // The glide lasts 0.5 s and slows down like an attenuated scroll, so at half its time it has
    // covered 75 of the 100 points.
    EXPECT_NEAR(innerY(view), -160.0f + 100.0f * 0.75f, 0.5f);
    tick(0.3f);
    EXPECT_NEAR(innerY(view), -60.0f, 0.5f);
    EXPECT_FALSE(view->isAutoScrolling());

    // A glide stops at the edge and reports it: 20 in 0.1 s would glide 50.
    takeEvents();
    press(50.0f, 10.0f);
    tick(0.05f);
    drag(50.0f, 20.0f);
    tick(0.05f);
    drag(50.0f, 30.0f);
    lift();
    // The drag brings the container from -60 to -40. At 200 points/s the glide would be 200 x 0.5
    // / 2 = 50 and end at 10, so it is cut off at 0.
    EXPECT_EQ(innerY(view), -40.0f);
    tick(0.6f);
    EXPECT_EQ(innerY(view), 0.0f);
    EXPECT_EQ(takeEvents().back(), "toBottom");
}

TEST_F(ScrollViews, ChildrenLiveInTheInnerContainer) {
    ScrollView* view = makeScrollView();
    Widget* child = Widget::create();
    // The view passes its children on to the inner container, and the count and tag lookups answer
    // for the container. Code that looks for the view as a child's parent will not find it.
    view->addChild(child, 0, 3);
    EXPECT_EQ(child->getParent(), view->getInnerContainer());
    EXPECT_EQ(view->getChildrenCount(), 1);
    EXPECT_EQ(view->getChildByTag(3), child);
    view->removeChild(child);
    EXPECT_EQ(view->getInnerContainer()->getChildrenCount(), 0);
}

// ---- list views -------------------------------------------------------------------

class ListViews : public UiTest {
protected:
    // A 100 x 100 vertical list at the origin, items 50 x 40, 10 apart, left-aligned.
    ListView* makeList(int items) {
        ListView* list = ListView::create();
        list->setContentSize(Size(100.0f, 100.0f));
        list->setItemsMargin(10.0f);
        list->setGravity(ListView::Gravity::LEFT);
        // Writes to the same list as the fixture's record(), so the order between the list's
        // events and a button's can be checked.
        list->addEventListener([this](engine::Ref*, ListView::EventType type) {
            heard.push_back(type == ListView::EventType::ON_SELECTED_ITEM_START ? "list:start" : "list:end");
        });
        for (int i = 0; i < items; ++i)
            list->pushBackCustomItem(item(std::to_string(i)));
        scene->addChild(list);
        return list;
    }
    // The items are narrower than the list (50 against 100), which leaves room for gravity to
    // show. The names tell them apart after insertions and removals.
    Widget* item(const std::string& name) {
        Widget* widget = Widget::create();
        widget->setContentSize(Size(50.0f, 40.0f));
        widget->setName(name);
        return widget;
    }
    Strings names(ListView* list) {
        Strings out;
        for (Widget* w : list->getItems())
            out.push_back(w->getName());
        return out;
    }
};

TEST_F(ListViews, ItemsStackFromTheTopWithMarginAndGravity) {
    ListView* list = makeList(3);
    // The items are laid out with the frame, so the positions are read after it; later changes
    // call refreshView() instead of waiting for another one.
    frame();
    // 3 x 40 + 2 x 10 = 140 high; the top item's top at 140.
    EXPECT_EQ(list->getInnerContainerSize(), Size(100.0f, 140.0f));
    EXPECT_EQ(list->getInnerContainerPosition(), Vec2(0.0f, -40.0f));
    // Positions are the items' centres: x is half of 50, y is 140 - 20 = 120, and each next item
    // is 40 + 10 = 50 lower.
    EXPECT_EQ(list->getItem(0)->getPosition(), Vec2(25.0f, 120.0f));
    EXPECT_EQ(list->getItem(1)->getPosition(), Vec2(25.0f, 70.0f));
    EXPECT_EQ(list->getItem(2)->getPosition(), Vec2(25.0f, 20.0f));
    list->setGravity(ListView::Gravity::RIGHT);
    list->refreshView();
    EXPECT_EQ(list->getItem(0)->getPosition().x, 75.0f);
    list->setGravity(ListView::Gravity::CENTER_HORIZONTAL);
    list->refreshView();
    EXPECT_EQ(list->getItem(0)->getPosition().x, 50.0f);

    // Horizontal lists run left to right.
    list->setDirection(ScrollView::Direction::HORIZONTAL);
    list->setGravity(ListView::Gravity::BOTTOM);
    list->refreshView();
    // 3 x 50 + 2 x 10 = 170. Item 1 starts at 50 + 10 = 60, so its centre is at 85, and at the
    // bottom its y is half of 40.
    EXPECT_EQ(list->getInnerContainerSize().width, 170.0f);
    EXPECT_EQ(list->getItem(1)->getPosition(), Vec2(85.0f, 20.0f));
    // A list never runs both ways: that direction is refused.
    list->setDirection(ScrollView::Direction::BOTH);
    EXPECT_EQ(list->getDirection(), ScrollView::Direction::HORIZONTAL);
}

TEST_F(ListViews, InsertRemoveAndIndexItems) {
    ListView* list = makeList(3);
    list->insertCustomItem(item("x"), 1);
    EXPECT_EQ(names(list), (Strings{"0", "x", "1", "2"}));
    list->insertCustomItem(item("end"), 4); // at the count: appended
    list->insertCustomItem(item("far"), 9); // outside: nothing
    list->insertCustomItem(item("neg"), -1);
    EXPECT_EQ(names(list), (Strings{"0", "x", "1", "2", "end"}));
    // Takes out "0"; the 7 after it is outside the list and changes nothing, and the last item is
    // "end".
    list->removeItem(0);
    list->removeItem(7);
    list->removeLastItem();
    EXPECT_EQ(names(list), (Strings{"x", "1", "2"}));
    EXPECT_EQ(list->getIndex(list->getItem(2)), 2);
    EXPECT_EQ(list->getItem(3), nullptr);
    EXPECT_EQ(list->getItem(-1), nullptr);
    EXPECT_EQ(list->getIndex(item("stranger")), -1);
    // Checks the nodes as well as the list: a removed item must also leave the container.
    EXPECT_EQ(list->getInnerContainer()->getChildrenCount(), 3);

    auto* model = engine::ui::Button::create();
    model->setName("model");
    model->setContentSize(Size(30.0f, 30.0f));
    // Default items are copies of the model: they share its class and name, but the model itself
    // is not put in the list. That is why the type is compared with typeid and the pointers must
    // differ.
    list->setItemModel(model);
    list->pushBackDefaultItem();
    list->insertDefaultItem(0);
    EXPECT_EQ(names(list), (Strings{"model", "x", "1", "2", "model"}));
    EXPECT_EQ(typeid(*list->getItem(0)), typeid(engine::ui::Button));
    EXPECT_NE(list->getItem(0), model);
    list->removeAllItems();
    EXPECT_TRUE(list->getItems().empty());
    EXPECT_EQ(list->getInnerContainer()->getChildrenCount(), 0);
}

TEST_F(ListViews, ATapSelectsTheItemUnderIt) {
    ListView* list = makeList(3);
    frame();
    // Item 1 sits at (25, 70) in the container, which is at (0, -40).
    tap(25.0f, 30.0f);
    EXPECT_EQ(list->getCurSelectedIndex(), 1);
    EXPECT_EQ(takeHeard(), (Strings{"list:start", "list:end"}));
    // A drag is no tap: the selection starts but does not end.
    press(25.0f, 70.0f);
    drag(25.0f, 90.0f);
    lift();
    EXPECT_EQ(list->getCurSelectedIndex(), 0);
    EXPECT_EQ(takeHeard(), (Strings{"list:start"}));
}

TEST_F(ListViews, DraggingFromAButtonScrollsAndCancelsItButATapClicksIt) {
    ListView* list = makeList(0);
    list->pushBackCustomItem(item("0"));
    auto* button = engine::ui::Button::create();
    button->setContentSize(Size(50.0f, 40.0f));
    list->pushBackCustomItem(button);
    list->pushBackCustomItem(item("2"));
    frame();
    record(button, "button");

    press(25.0f, 30.0f);
    // 5 points do not start a scroll. The next move does, and it shifts the container by its own
    // 10 points (35 to 45), not by the 15 since the press: -40 + 10 = -30.
    drag(25.0f, 35.0f); // within the threshold: still the button's
    EXPECT_EQ(list->getInnerContainerPosition().y, -40.0f);
    drag(25.0f, 45.0f);
    EXPECT_EQ(list->getInnerContainerPosition().y, -30.0f);
    EXPECT_FALSE(button->isHighlighted());
    lift();
    // The list hears of the press before the button's own listener does.
    EXPECT_EQ(takeHeard(), (Strings{"list:start", "button:began", "button:moved", "button:moved", "button:canceled"}));
    // The press alone selected the button's item; cancelling the touch does not undo that.
    EXPECT_EQ(list->getCurSelectedIndex(), 1);

    // Puts the container at y = 0, so container and scene coordinates agree for the tap that
    // follows.
    list->jumpToBottom();
    takeHeard();
    // Item 1 now at (25, 70) + (0, 0).
    tap(25.0f, 70.0f);
    EXPECT_EQ(takeHeard(), (Strings{"list:start", "button:began", "list:end", "button:ended", "button:click"}));
}

// ---- page views -------------------------------------------------------------------

class PageViews : public UiTest {
protected:
    // A 200 x 100 page view at the origin with three pages.
    PageView* makePages() {
        PageView* view = PageView::create();
        view->setContentSize(Size(200.0f, 100.0f));
        // The pages get no size here; the view gives each its own 200 x 100. The listeners come
        // after the pages, so adding these is not recorded.
        for (int i = 0; i < 3; ++i) {
            auto* page = engine::ui::Layout::create();
            page->setName(std::to_string(i));
            view->addPage(page);
        }
        view->addEventListener([this](engine::Ref*, PageView::EventType) { heard.push_back("turned"); });
        // The position is counted in pages, not points: 1.5 is half way between pages 1 and 2.
        view->addScrollEventListener([this](float position) { positions.push_back(position); });
        scene->addChild(view);
        return view;
    }
    // Turning moves the pages themselves, so a page's x is 200 x (its index - the scroll
    // position): page 0 is at -400 while page 2 shows.
    float pageX(PageView* view, int index) { return view->getPage(index)->getPosition().x; }
    std::vector<float> positions;
};

TEST_F(PageViews, PagesSitSideBySideAndTurnByIndex) {
    PageView* view = makePages();
    EXPECT_EQ(view->getPageCount(), 3);
    EXPECT_EQ(view->getPage(1)->getContentSize(), Size(200.0f, 100.0f));
    EXPECT_EQ(pageX(view, 1), 200.0f);
    view->jumpToPage(2);
    EXPECT_EQ(view->getCurPageIndex(), 2);
    EXPECT_EQ(pageX(view, 0), -400.0f);
    EXPECT_EQ(takeHeard(), (Strings{"turned"}));
    EXPECT_EQ(positions.back(), 2.0f);
    // Indices outside the list are ignored, not held at the nearest page: 5 does not jump to the
    // last and -1 does not jump to the first.
    view->jumpToPage(5);
    view->jumpToPage(-1);
    EXPECT_EQ(view->getCurPageIndex(), 2);

    positions.clear();
    view->scrollToPage(1);
    // Half way after 0.15 s. The current index and the event wait until the turn is complete, so
    // page 2 still counts as current here.
    tick(0.15f);
    EXPECT_EQ(pageX(view, 0), -300.0f);
    EXPECT_EQ(positions.back(), 1.5f);
    EXPECT_EQ(view->getCurPageIndex(), 2);
    EXPECT_TRUE(takeHeard().empty());
    tick(0.2f);
    EXPECT_EQ(pageX(view, 0), -200.0f);
    EXPECT_EQ(view->getCurPageIndex(), 1);
    EXPECT_EQ(takeHeard(), (Strings{"turned"}));
}

TEST_F(PageViews, DragsPastTheThresholdTurnThePage) {
    PageView* view = makePages();
    press(150.0f, 50.0f);
    // The pages follow the finger one to one before the release: 150 - 40 = 110 to the left, a
    // position of 110 / 200 = 0.55. After the lift the view covers the remaining 90 by itself.
    drag(40.0f, 50.0f); // 110 of 200: past half a page
    EXPECT_EQ(pageX(view, 0), -110.0f);
    EXPECT_FLOAT_EQ(positions.back(), 0.55f);
    lift();
    tick(0.3f);
    EXPECT_EQ(view->getCurPageIndex(), 1);
    EXPECT_EQ(pageX(view, 1), 0.0f);
    EXPECT_EQ(takeHeard(), (Strings{"turned"}));

    // 60 back is not enough: the page comes back and nothing turns.
    press(50.0f, 50.0f);
    drag(110.0f, 50.0f);
    lift();
    tick(0.3f);
    EXPECT_EQ(view->getCurPageIndex(), 1);
    EXPECT_EQ(pageX(view, 1), 0.0f);
    EXPECT_TRUE(takeHeard().empty());

    // With a custom threshold of 50 it is.
    view->setUsingCustomScrollThreshold(true);
    view->setCustomScrollThreshold(50.0f);
    press(50.0f, 50.0f);
    drag(110.0f, 50.0f);
    lift();
    tick(0.3f);
    EXPECT_EQ(view->getCurPageIndex(), 0);
    EXPECT_EQ(takeHeard(), (Strings{"turned"}));

    // The first page cannot be dragged further right.
    press(50.0f, 50.0f);
    drag(150.0f, 50.0f);
    EXPECT_EQ(pageX(view, 0), 0.0f);
    lift();
}

TEST_F(PageViews, PageListOperationsIgnoreIndicesOutsideTheList) {
    PageView* view = makePages();
    view->insertPage(engine::ui::Layout::create(), 7);
    view->insertPage(engine::ui::Layout::create(), -1);
    EXPECT_EQ(view->getPageCount(), 3);
    auto* last = engine::ui::Layout::create();
    // An index equal to the count appends, while the 7 and -1 above add nothing.
    view->insertPage(last, 3);
    EXPECT_EQ(view->getPage(3), last);
    EXPECT_EQ(view->getPage(4), nullptr);
    EXPECT_EQ(view->getPage(-1), nullptr);
    view->removePageAtIndex(9);
    // Leaves "1", "2" and the appended page. The others close the gap, so "1" moves to index 0 and
    // x = 0.
    view->removePage(view->getPage(0));
    EXPECT_EQ(view->getPageCount(), 3);
    EXPECT_EQ(view->getPage(0)->getName(), "1");
    EXPECT_EQ(pageX(view, 0), 0.0f);
    Widget* w = Widget::create();
    view->addWidgetToPage(w, 1, false);
    EXPECT_EQ(w->getParent(), view->getPage(1));
    Widget* extra = Widget::create();
    // Without permission to create a page, an index outside the list leaves the widget without a
    // parent, so it can be offered again.
    view->addWidgetToPage(extra, 10, false);
    EXPECT_EQ(extra->getParent(), nullptr);
    // With permission one page is appended, not as many as index 10 would need: the count goes
    // from 3 to 4 and the widget lands on page 3.
    view->addWidgetToPage(extra, 10, true);
    EXPECT_EQ(view->getPageCount(), 4);
    EXPECT_EQ(extra->getParent(), view->getPage(3));
    view->removeAllPages();
    EXPECT_EQ(view->getPageCount(), 0);
    // With no pages left the current index falls back to 0, so it is not proof that a page exists.
    EXPECT_EQ(view->getCurPageIndex(), 0);
}

} // namespace
