// Event listeners with script handlers: each listener kind reaching its
// script function through the engine's dispatcher, claim and swallow
// rules, and clones that own their handler ids.
#include "tests/bindings/manual_fixture.h"

#include "engine/events/EventAcceleration.h"
#include "engine/events/EventKeyboard.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/EventMouse.h"
#include "scripting/ScriptHandlerMgr.h"

namespace manual_test {
namespace {

using engine::EventTouch;
using HandlerType = ScriptHandlerMgr::HandlerType;

// Scripts add listeners through the global dispatcher and the C++ side sends events through the
// fixture's own, so the tests rely on both being the same object.
class ManualListeners : public ManualTest {
protected:
    void SetUp() override {
        ManualTest::SetUp();
        ASSERT_EQ("", run("dispatcher = cc.Director:getInstance():getEventDispatcher()"));
    }
    // The script's references are dropped while the base fixture is still up, so the listeners can
    // be let go before it is dismantled. A test that makes other globals has to clear them itself.
    void TearDown() override {
        run("dispatcher = nil; l = nil; copy = nil; other = nil");
        ManualTest::TearDown();
    }
};

// The result of the began handler decides whether the listener claims the touch. true and 1 claim
// it and the later phases follow; false and nil do not, so the log ends after began.
TEST_F(ManualListeners, OneByOneBeganClaimsWhenTheHandlerSaysSo) {
    struct Case {
        const char* beganResult;
        const char* expected;
    };
    const Case cases[] = {
        {"true", "began(cc.Touch,cc.EventTouch)moved(cc.Touch,cc.EventTouch)ended(cc.Touch,cc.EventTouch)"},
        {"1", "began(cc.Touch,cc.EventTouch)moved(cc.Touch,cc.EventTouch)ended(cc.Touch,cc.EventTouch)"},
        {"false", "began(cc.Touch,cc.EventTouch)"},
        {"nil", "began(cc.Touch,cc.EventTouch)"},
    };
    for (const Case& c : cases) {
        // recorder builds a function that logs its name and arguments and returns the given value.
        // The kind 40.9 must be cut down to 40, the began kind; rounded to 41 it would count as
        // moved, and no began call would be logged.
        ASSERT_EQ("", run(std::string(R"(
            l = cc.EventListenerTouchOneByOne:create()
            l:registerScriptHandler(recorder('began', )") +
                          c.beganResult + R"(), 40.9)
            l:registerScriptHandler(recorder('moved'), 41)
            l:registerScriptHandler(recorder('ended'), 42)
            dispatcher:addEventListenerWithFixedPriority(l, -1)
        )"));
        // One touch object goes through all three phases, because a claim belongs to a particular
        // touch.
        engine::Touch* t = newTouch(1, 10, 20);
        touch(EventTouch::EventCode::BEGAN, {t});
        touch(EventTouch::EventCode::MOVED, {t});
        touch(EventTouch::EventCode::ENDED, {t});
        EXPECT_EQ(c.expected, takeCalls()) << c.beganResult;
        // Without the removal, this listener would also log the touches of the next row.
        ASSERT_EQ("", run("dispatcher:removeEventListener(l)"));
    }
}

// Lower priorities are served first, so the listener at -2 sees the touch before the one at -1.
// Both claim it, and whether the second is called at all depends on the swallow flag of the first.
TEST_F(ManualListeners, SwallowingKeepsClaimedTouchesFromLaterListeners) {
    for (bool swallow : {true, false}) {
        ASSERT_EQ("", run(std::string("swallow = ") + (swallow ? "true" : "false") + R"(
            l = cc.EventListenerTouchOneByOne:create()
            l:registerScriptHandler(recorder('first', true), 40)
            l:setSwallowTouches(swallow)
            other = cc.EventListenerTouchOneByOne:create()
            other:registerScriptHandler(recorder('second', true), 40)
            dispatcher:addEventListenerWithFixedPriority(l, -2)
            dispatcher:addEventListenerWithFixedPriority(other, -1)
        )"));
        touch(EventTouch::EventCode::BEGAN, {newTouch(1, 1, 1)});
        EXPECT_EQ(swallow ? "first(cc.Touch,cc.EventTouch)"
                          : "first(cc.Touch,cc.EventTouch)second(cc.Touch,cc.EventTouch)",
                  takeCalls());
        ASSERT_EQ("", run("dispatcher:removeEventListener(l); dispatcher:removeEventListener(other)"));
    }
}

// Kind 44 belongs to the all-at-once listener and 3 is no kind of this class either. Both
// registrations pass without an error, but nothing is attached and the ids made for the functions
// are given back.
TEST_F(ManualListeners, AKindOfAnotherClassIsIgnoredAndItsIdFreed) {
    // Counts are compared with a starting value, so handlers that exist already do not disturb the
    // result.
    const int before = handlerCount();
    ASSERT_EQ("", run(R"(
        l = cc.EventListenerTouchOneByOne:create()
        l:registerScriptHandler(recorder('x'), 44)
        l:registerScriptHandler(recorder('x'), 3)
    )"));
    EXPECT_EQ(before, handlerCount());
    auto* listener = global<engine::EventListenerTouchOneByOne>("l");
    EXPECT_FALSE(static_cast<bool>(listener->onTouchBegan));
    // Besides the empty callback, the registry must not keep an entry for this listener, where 0
    // stands for no handler.
    EXPECT_EQ(0, ScriptHandlerMgr::getInstance()->getObjectHandler(listener, toHandlerType(44)));
}

TEST_F(ManualListeners, ASecondRegistrationOfAKindReplacesTheFirst) {
    const int before = handlerCount();
    ASSERT_EQ("", run(R"(
        l = cc.EventListenerTouchOneByOne:create()
        l:registerScriptHandler(recorder('began', true), 40)
        l:registerScriptHandler(recorder('first'), 41)
        l:registerScriptHandler(recorder('second'), 41)
        dispatcher:addEventListenerWithFixedPriority(l, -1)
    )"));
    // Three registrations leave two ids, one for began and one for moved, since replacing the
    // moved handler frees the id of the first.
    EXPECT_EQ(before + 2, handlerCount());
    engine::Touch* t = newTouch(1, 0, 0);
    // Began has to be sent and claimed first, or the moved handler would not be reached whichever
    // function it holds.
    touch(EventTouch::EventCode::BEGAN, {t});
    touch(EventTouch::EventCode::MOVED, {t});
    EXPECT_EQ("began(cc.Touch,cc.EventTouch)second(cc.Touch,cc.EventTouch)", takeCalls());
}

// pairs visits the kinds in no fixed order, which does no harm because each name is tied to its
// number. The handlers get one table per event, even for a single touch.
TEST_F(ManualListeners, AllAtOnceHandlersGetATableOfTouches) {
    ASSERT_EQ("", run(R"(
        l = cc.EventListenerTouchAllAtOnce:create()
        for kind, name in pairs({[44] = 'began', [45] = 'moved', [46] = 'ended', [47] = 'cancelled'}) do
            l:registerScriptHandler(recorder(name), kind)
        end
        dispatcher:addEventListenerWithFixedPriority(l, 1)
    )"));
    std::vector<engine::Touch*> two = {newTouch(1, 0, 0), newTouch(2, 5, 5)};
    touch(EventTouch::EventCode::BEGAN, two);
    // Just one of the two touches is sent, so the table must hold the touches of this event and
    // not all those that are down.
    touch(EventTouch::EventCode::MOVED, {two[0]});
    touch(EventTouch::EventCode::ENDED, two);
    touch(EventTouch::EventCode::CANCELLED, {two[1]});
    EXPECT_EQ("began({cc.Touch,cc.Touch},cc.EventTouch)moved({cc.Touch},cc.EventTouch)"
              "ended({cc.Touch,cc.Touch},cc.EventTouch)cancelled({cc.Touch},cc.EventTouch)",
              takeCalls());
}

// The key arrives as the plain number of its enum value, 7 for backspace and 18 for menu, followed
// by the event.
TEST_F(ManualListeners, KeyboardHandlersGetTheKeyCodeAndTheEvent) {
    ASSERT_EQ("", run(R"(
        l = cc.EventListenerKeyboard:create()
        l:registerScriptHandler(recorder('pressed'), 38)
        l:registerScriptHandler(recorder('released'), 39)
        dispatcher:addEventListenerWithFixedPriority(l, 1)
    )"));
    engine::EventKeyboard down(engine::EventKeyboard::KeyCode::KEY_BACKSPACE, true);
    engine::EventKeyboard up(engine::EventKeyboard::KeyCode::KEY_MENU, false);
    // The handlers run before dispatchEvent returns, so events that live on the stack are enough.
    dispatcher->dispatchEvent(&down);
    dispatcher->dispatchEvent(&up);
    EXPECT_EQ("pressed(7,cc.EventKeyboard)released(18,cc.EventKeyboard)", takeCalls());
}

TEST_F(ManualListeners, EachMouseKindReachesItsHandler) {
    ASSERT_EQ("", run(R"(
        l = cc.EventListenerMouse:create()
        for kind, name in pairs({[48] = 'down', [49] = 'up', [50] = 'move', [51] = 'scroll'}) do
            l:registerScriptHandler(recorder(name), kind)
        end
        dispatcher:addEventListenerWithFixedPriority(l, 1)
    )"));
    using Type = engine::EventMouse::MouseEventType;
    // The log is read after each event, so a handler attached to the wrong kind shows up in the
    // row where it happens.
    const std::pair<Type, const char*> cases[] = {
        {Type::MOUSE_DOWN, "down(cc.EventMouse)"},
        {Type::MOUSE_UP, "up(cc.EventMouse)"},
        {Type::MOUSE_MOVE, "move(cc.EventMouse)"},
        {Type::MOUSE_SCROLL, "scroll(cc.EventMouse)"},
    };
    for (const auto& c : cases) {
        engine::EventMouse event(c.first);
        dispatcher->dispatchEvent(&event);
        EXPECT_EQ(c.second, takeCalls());
    }
}

// Here the handler is passed to create and not registered under a kind. The sample is spread into
// separate numbers after the event, in the order x, y, z and timestamp.
TEST_F(ManualListeners, AccelerationHandlerGetsTheEventAndTheSample) {
    ASSERT_EQ("", run(R"(
        l = cc.EventListenerAcceleration:create(recorder('acc'))
        dispatcher:addEventListenerWithFixedPriority(l, 1)
    )"));
    engine::Acceleration sample;
    sample.x = 0.5;
    sample.y = -1;
    sample.z = 2;
    sample.timestamp = 3;
    engine::EventAcceleration event(sample);
    dispatcher->dispatchEvent(&event);
    EXPECT_EQ("acc(cc.EventAcceleration,0.5,-1,2,3)", takeCalls());
}

// Two names are dispatched and one call is logged, so the second name did not reach the listener.
TEST_F(ManualListeners, CustomListenersHearOnlyTheirEventName) {
    ASSERT_EQ("", run(R"(
        l = cc.EventListenerCustom:create('game_over', recorder('custom'))
        dispatcher:addEventListenerWithFixedPriority(l, 1)
    )"));
    dispatcher->dispatchCustomEvent("game_over");
    dispatcher->dispatchCustomEvent("other");
    EXPECT_EQ("custom(cc.EventCustom)", takeCalls());
}

// A clone has to survive its source. If both shared ids, the source's death would free the
// functions the copy still calls, so the copy gets new ids for the same functions.
TEST_F(ManualListeners, ACloneCallsTheSameFunctionsUnderIdsOfItsOwn) {
    ASSERT_EQ("", run(R"(
        l = cc.EventListenerTouchOneByOne:create()
        l:registerScriptHandler(recorder('began', true), 40)
        l:registerScriptHandler(recorder('ended'), 42)
        l:setSwallowTouches(true)
        copy = l:clone()
        other = cc.EventListenerTouchOneByOne:create()
        other:registerScriptHandler(recorder('behind', true), 40)
    )"));
    EXPECT_EQ("cc.EventListenerTouchOneByOne", eval("tolua.type(copy)"));
    EXPECT_EQ("true", eval("copy:isSwallowTouches()"));
    auto* source = global<engine::EventListenerTouchOneByOne>("l");
    auto* copy = global<engine::EventListenerTouchOneByOne>("copy");
    ScriptHandlerMgr* registry = ScriptHandlerMgr::getInstance();
    for (HandlerType kind : {HandlerType::EVENT_TOUCH_BEGAN, HandlerType::EVENT_TOUCH_ENDED}) {
        EXPECT_NE(0, registry->getObjectHandler(copy, kind));
        EXPECT_NE(registry->getObjectHandler(source, kind), registry->getObjectHandler(copy, kind));
    }
    // The source had no moved handler, and cloning must not make up an id for it.
    EXPECT_EQ(0, registry->getObjectHandler(copy, HandlerType::EVENT_TOUCH_MOVED));

    // The source dies; the copy keeps working and swallows.
    ASSERT_EQ("", run(R"(
        dispatcher:addEventListenerWithFixedPriority(copy, -2)
        dispatcher:addEventListenerWithFixedPriority(other, -1)
    )"));
    // Taken after cloning, so the count includes the ids of both source and copy.
    const int before = handlerCount();
    // Clearing the global and collecting drops the script's hold, and draining the pool releases
    // what is left. The source pointer from above must not be used after this.
    run("l = nil; collectgarbage()");
    drain();
    // Two fewer: the began and ended ids of the source are gone and those of the copy remain.
    EXPECT_EQ(before - 2, handlerCount());
    engine::Touch* t = newTouch(1, 0, 0);
    touch(EventTouch::EventCode::BEGAN, {t});
    touch(EventTouch::EventCode::MOVED, {t});
    touch(EventTouch::EventCode::ENDED, {t});
    // The moved phase has no handler and leaves no trace, yet ended still arrives, so the claim
    // held. The missing "behind" shows that the copy took over the swallow flag.
    EXPECT_EQ("began(cc.Touch,cc.EventTouch)ended(cc.Touch,cc.EventTouch)", takeCalls());
}

// Callbacks that were empty in the source must stay empty in the copy; a wrapper around a missing
// id would look like a handler. A copy made this way still accepts a registration of its own.
TEST_F(ManualListeners, ACloneOfAListenerWithoutHandlersCallsNothing) {
    ASSERT_EQ("", run(R"(
        l = cc.EventListenerKeyboard:create()
        copy = l:clone()
        copy:registerScriptHandler(recorder('copy'), 38)
        copy2 = cc.EventListenerKeyboard:create():clone()
    )"));
    EXPECT_EQ("cc.EventListenerKeyboard", eval("tolua.type(copy2)"));
    auto* plain = global<engine::EventListenerKeyboard>("copy2");
    EXPECT_FALSE(static_cast<bool>(plain->onKeyPressed));
    EXPECT_FALSE(static_cast<bool>(plain->onKeyReleased));
    // The fixture's teardown does not clear this name, so it is done here.
    run("copy2 = nil");
}

} // namespace
} // namespace manual_test
