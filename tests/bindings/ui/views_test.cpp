// Scroll, list and page views driven from scripts: indices, percent
// scrolls, and their events reaching script functions through frames and
// touches of the real engine.

#include "tests/bindings/ui/ui_fixture.h"

namespace manual_test {
namespace {

// Drives list, scroll and page views through Lua and compares the resulting indices, positions and
// event order with worked-out values. Every UiViewsScript test starts from the same three-item
// list, kept in the script global `list` and laid out by one frame. Listeners made by recorder
// append to a shared log, which takeCalls returns and empties, so each check sees only the events
// since the previous one. Timed scrolls move only when tick advances them, and touch coordinates
// hold only once the layout has run. The closing test uses the plain UiScript fixture and calls
// bound functions with odd arguments.
class UiViewsScript : public UiScript {
protected:
    void SetUp() override {
        UiScript::SetUp();
        // A 100 x 100 list at the origin: items 50 x 40, 10 apart, left-aligned.
        ASSERT_EQ("", run(R"(
            list = sized(ccui.ListView:create(), 100, 100)
            list:setItemsMargin(10)
            list:setGravity(0)
            for i = 0, 2 do
                local item = sized(ccui.Widget:create(), 50, 40)
                item:setName('item' .. i)
                list:pushBackCustomItem(item)
            end
            scene:addChild(list)
        )"));
        // Without this frame the items would not yet be laid out, and the positions the tests rely
        // on would not hold.
        frame();
    }
};

TEST_F(UiViewsScript, IndicesAreTruncatedAndOutOfRangeOnesGiveNothing) {
    // 2.9 becomes 2, the last valid index of three items. Index 3 is already past the end and
    // gives nil, as does -1.
    EXPECT_EQ(eval("list:getItem(2.9):getName()"), "item2");
    EXPECT_EQ(eval("list:getItem(3)"), "nil");
    EXPECT_EQ(eval("list:getItem(-1)"), "nil");
    EXPECT_EQ(eval("list:getIndex(list:getItem(1))"), "1");
    // A widget that is not in the list has index -1.
    EXPECT_EQ(eval("list:getIndex(ccui.Widget:create())"), "-1");
    // Both calls succeed without a script error, yet the list still holds three items afterwards.
    ASSERT_EQ("", run("list:insertCustomItem(ccui.Widget:create(), 9); list:removeItem(-4)"));
    EXPECT_EQ(eval("#list:getItems()"), "3");
    // An index equal to the size is accepted and appends: with three items, inserting at 3 makes x
    // the last one.
    ASSERT_EQ("", run("local x = ccui.Widget:create(); x:setName('x'); list:insertCustomItem(x, 3)"));
    EXPECT_EQ(eval("list:getItem(3):getName()"), "x");
    // The model must be set before default items can be made from it. One goes to the end and one
    // to the front, which takes the count from 4 to 6.
    ASSERT_EQ("",
              run("list:setItemModel(ccui.Widget:create()); list:pushBackDefaultItem(); list:insertDefaultItem(0)"));
    EXPECT_EQ(eval("#list:getItems()"), "6");
    ASSERT_EQ("", run("list:removeLastItem(); list:removeItem(0)"));
    EXPECT_EQ(eval("#list:getItems()"), "4");
    ASSERT_EQ("", run("list:removeAllItems()"));
    EXPECT_EQ(eval("describe(list:getItems())"), "{}");

    // 1.7 becomes 1, so the order is page0, inserted, page1, page2, and index 4 is the first one
    // past the end.
    ASSERT_EQ("", run(R"(
        pages = sized(ccui.PageView:create(), 200, 100)
        for i = 0, 2 do local p = ccui.Layout:create(); p:setName('page' .. i); pages:addPage(p) end
        local inserted = ccui.Layout:create(); inserted:setName('inserted')
        pages:insertPage(inserted, 1.7)
    )"));
    EXPECT_EQ(eval("pages:getPage(1):getName()"), "inserted");
    EXPECT_EQ(eval("pages:getPageCount()"), "4");
    EXPECT_EQ(eval("pages:getPage(4)"), "nil");
    EXPECT_EQ(eval("describe(pages:getPages())"), "{ccui.Layout,ccui.Layout,ccui.Layout,ccui.Layout}");
}

TEST_F(UiViewsScript, ScrollsReportToTheScrollListenerOverTheFrames) {
    // The list's container is 100 x 140 at (0, -40): 40 to travel.
    ASSERT_EQ("", run("list:addScrollViewEventListener(recorder('scroll'))"));
    // Three items of 40 plus two gaps of 10 make 140.
    EXPECT_EQ(eval("list:getInnerContainerSize().height"), "140");
    ASSERT_EQ("", run("list:jumpToBottom()"));
    // The jump reports at once, without a tick: first 4 for the movement, then 1 for reaching the
    // bottom.
    EXPECT_EQ(takeCalls(), "scroll(ccui.ListView,4)scroll(ccui.ListView,1)");
    // The scroll lasts one second at even speed, so half a second covers 20 of the 40 units, from
    // 0 to -20. Each tick reports 4, and arriving at the top adds 0.
    ASSERT_EQ("", run("list:scrollToTop(1, false)"));
    tick(0.5f);
    EXPECT_EQ(eval("list:getInnerContainer():getPositionY()"), "-20");
    tick(0.5f);
    EXPECT_EQ(eval("list:getInnerContainer():getPositionY()"), "-40");
    EXPECT_EQ(takeCalls(), "scroll(ccui.ListView,4)scroll(ccui.ListView,4)scroll(ccui.ListView,0)");

    ASSERT_EQ("", run(R"(
        view = sized(ccui.ScrollView:create(), 100, 100)
        view:setDirection(3)
        view:setInnerContainerSize({width = 300, height = 400})
        scene:addChild(view)
        view:scrollToPercentBothDirection({x = 50, y = 50}, 1, true)
    )"));
    // One tick covers the whole second, so the easing has no effect on the end position. Half of
    // the travel is (300 - 100) / 2 = 100 across and (400 - 100) / 2 = 150 up and down, both
    // negative because the container shifts left and down.
    tick(1.0f);
    EXPECT_EQ(eval("describe({view:getInnerContainer():getPositionX(), view:getInnerContainer():getPositionY()})"),
              "{-100,-150}");
}

TEST_F(UiViewsScript, TappingAnItemSelectsIt) {
    ASSERT_EQ("", run("list:addEventListener(recorder('list'))"));
    // Item 1 is at (25, 70) in the container, which sits at (0, -40).
    tap(25.0f, 30.0f);
    // The press reports 0 and the lift reports 1, and the index stays readable after the touch is
    // over.
    EXPECT_EQ(takeCalls(), "list(ccui.ListView,0)list(ccui.ListView,1)");
    EXPECT_EQ(eval("list:getCurSelectedIndex()"), "1");
}

TEST_F(UiViewsScript, ADragFromAButtonInTheListScrollsAndCancelsItATapClicksIt) {
    ASSERT_EQ("", run(R"(
        list:removeAllItems()
        for i = 0, 2 do
            local item = sized(ccui.Widget:create(), 50, 40)
            if i == 1 then
                item:setTouchEnabled(true)
                item:addTouchEventListener(recorder('touch'))
                item:addClickEventListener(recorder('click'))
            end
            list:pushBackCustomItem(item)
        end
        list:addEventListener(recorder('list'))
    )"));
    // The items were replaced after the frame in SetUp, so they need a frame of their own before
    // they are touched.
    frame();
    press(25.0f, 30.0f);
    // Moving up by 15 takes the container from -40 to -25.
    moveTo(25.0f, 45.0f);
    lift();
    EXPECT_EQ(eval("list:getInnerContainer():getPositionY()"), "-25");
    // The item sees began 0, moved 1 and cancelled 3, with no click, and the list gets its 0 but
    // no closing 1.
    EXPECT_EQ(takeCalls(), "list(ccui.ListView,0)touch(ccui.Widget,0)touch(ccui.Widget,1)touch(ccui.Widget,3)");
    // Item 1 has moved along with the container: 70 - 25 = 45. On the lift the list reports before
    // the item's own listener, and the click comes last.
    tap(25.0f, 45.0f);
    EXPECT_EQ(takeCalls(),
              "list(ccui.ListView,0)touch(ccui.Widget,0)list(ccui.ListView,1)touch(ccui.Widget,2)click(ccui.Widget)");
}

TEST_F(UiViewsScript, PagesTurnByDragAndReportTheirPositionInPageWidths) {
    ASSERT_EQ("", run(R"(
        pages = sized(ccui.PageView:create(), 200, 100)
        pages:setPosition(300, 0)
        for i = 0, 2 do pages:addPage(ccui.Layout:create()) end
        pages:addEventListener(recorder('turn'))
        pages:addScrollEventListener(recorder('at'))
        scene:addChild(pages)
    )"));
    // The view spans x from 300 to 500. Dragging from 450 to 340 is 110 to the left, and 110 / 200
    // gives 0.55 page widths.
    press(450.0f, 50.0f);
    moveTo(340.0f, 50.0f);
    lift();
    EXPECT_EQ(takeCalls(), "at(0.55)");
    // After the lift the view glides over the remaining 0.45. The first tick covers half of it,
    // 0.55 + 0.225 = 0.775, and the second reaches page 1. The turn event comes only on arrival.
    tick(0.15f);
    tick(0.2f);
    EXPECT_EQ(takeCalls(), "at(0.775)at(1)turn(ccui.PageView,0)");
    EXPECT_EQ(eval("pages:getCurPageIndex()"), "1");
    // A jump needs no tick: the position and the turn are both reported immediately.
    ASSERT_EQ("", run("pages:jumpToPage(2)"));
    EXPECT_EQ(takeCalls(), "at(2)turn(ccui.PageView,0)");
    // With three pages, 7 and -1 are out of range, so both calls are ignored. The tick gives a
    // wrongly started scroll time to show up in the log.
    ASSERT_EQ("", run("pages:jumpToPage(7); pages:scrollToPage(-1)"));
    tick(0.5f);
    EXPECT_EQ(takeCalls(), "");
    EXPECT_EQ(eval("pages:getCurPageIndex()"), "2");
}

} // namespace
} // namespace manual_test

namespace manual_test {
namespace {

// Objects made by `new` alone, and every function of their class called
// with odd arguments: script errors at most, never a crash.
TEST_F(UiScript, EveryFunctionOfANewObjectTakesOddArgumentsSafely) {
    // pairs visits only the functions a class registers itself, not inherited ones, and the key
    // filter skips names starting with a dot or two underscores. unpack with fixed bounds passes
    // nils too, so {} still hands over three arguments. Each argument set gets a new object, so
    // one call's damage does not reach the next set; Helper is called on its class table. pcall
    // absorbs script errors, while a native crash would still end the test run.
    ASSERT_EQ("", run(R"(
        local classes = {'Widget', 'Layout', 'HBox', 'VBox', 'RelativeBox', 'LayoutParameter',
                         'LinearLayoutParameter', 'RelativeLayoutParameter', 'LayoutComponent',
                         'ScrollView', 'ListView', 'PageView', 'Helper'}
        local argumentSets = {{}, {0}, {-1}, {1.5, 2}, {{}, {}, {}}, {'x', true, false}, {nil, 7}}
        calls = 0
        for _, name in ipairs(classes) do
            local class = ccui[name]
            local own = debug.getregistry()['ccui.' .. name]
            for key, f in pairs(own) do
                if type(key) == 'string' and key:sub(1, 1) ~= '.' and key:sub(1, 2) ~= '__'
                        and type(f) == 'function' then
                    for _, args in ipairs(argumentSets) do
                        local target = name == 'Helper' and class or class:new()
                        pcall(f, target, unpack(args, 1, 3))
                        pcall(f, target, target, unpack(args, 1, 2))
                        calls = calls + 2
                    end
                end
            end
        end
        -- Process-wide switches some calls above may have turned.
        ccui.Helper:changeLayoutSystemActiveState(true)
        ccui.Widget:enableDpadNavigation(false)
        -- A list or page view never holds itself.
        local list = ccui.ListView:new()
        list:pushBackCustomItem(list)
        listSize = #list:getItems()
        local pages = ccui.PageView:new()
        pages:addPage(pages)
        pageCount = pages:getPageCount()
    )"));
    // Each function adds 14 calls, two for each of seven argument sets, so passing 3000 takes at
    // least 215 functions. A loop that found few or none would fail here instead of passing
    // unnoticed.
    EXPECT_GT(std::stoi(eval("calls")), 3000);
    EXPECT_EQ(eval("listSize"), "0");
    EXPECT_EQ(eval("pageCount"), "0");
    drain();
    // These globals are not among the names TearDown clears. The collection then releases the
    // script side of the many objects made above.
    run("calls = nil; listSize = nil; pageCount = nil; collectgarbage()");
}

} // namespace
} // namespace manual_test
