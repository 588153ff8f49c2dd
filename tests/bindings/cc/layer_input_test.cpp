// Layer input for scripts: touch, keypad and accelerometer handlers, the
// switches that build the engine listeners, and their rebuild rules.
#include "tests/bindings/manual_fixture.h"

#include "engine/2d/Layer.h"
#include "engine/events/EventAcceleration.h"
#include "engine/events/EventKeyboard.h"
#include "engine/events/EventListenerAcceleration.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/EventListenerTouchAllAtOnce.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/platform/Device.h"

namespace manual_test {
namespace {

using engine::EventTouch;

// Every test gets a layer already attached to the scene, held in the Lua global layer. Handlers
// come from recorder, which logs its name and arguments and returns the given answer; the tests
// compare that log through takeCalls.
class ManualLayerInput : public ManualTest {
protected:
    void SetUp() override {
        // The base goes first because run and the scene global used on the next line come from it.
        ManualTest::SetUp();
        ASSERT_EQ("", run("layer = cc.Layer:create(); scene:addChild(layer)"));
    }
    void TearDown() override {
        // The layer leaves the scene and the globals are cleared while the Lua state still exists.
        // Setting behind to nil does no harm in tests that never created it.
        run("layer:removeFromParent(); layer = nil; behind = nil");
        ManualTest::TearDown();
    }
    std::size_t listeners(const std::string& id) { return dispatcher->getListenerCount(id); }
    // A fixed-priority listener after the scene graph that claims and swallows every touch.
    void addListenerBehind() {
        // Scene graph listeners count as priority 0, so the fixed priority 1 puts this one after
        // them, and a negative priority runs earlier still. Only one event code gets a handler, so
        // behind appears at most once per touch in the log.
        ASSERT_EQ("", run(R"(
            behind = cc.EventListenerTouchOneByOne:create()
            behind:registerScriptHandler(recorder('behind', true), 40)
            behind:setSwallowTouches(true)
            cc.Director:getInstance():getEventDispatcher():addEventListenerWithFixedPriority(behind, 1)
        )"));
    }
};

TEST_F(ManualLayerInput, OneTouchAtATimeClaimsAndSwallowsByDefault) {
    addListenerBehind();
    ASSERT_EQ("", run("layer:registerScriptTouchHandler(recorder('h', true)); layer:setTouchEnabled(true)"));
    // One listener is the layer's, the other is the one behind it.
    EXPECT_EQ(2u, listeners(engine::EventListenerTouchOneByOne::LISTENER_ID));
    engine::Touch* t = newTouch(3, 10, 20);
    touch(EventTouch::EventCode::BEGAN, {t});
    // The same touch object with the same id moves on; the ended event below needs no new position
    // and reports the last one, 15,25.
    t->setTouchInfo(3, 15, 25);
    touch(EventTouch::EventCode::MOVED, {t});
    touch(EventTouch::EventCode::ENDED, {t});
    // The absence of behind shows the swallowing: the layer claimed the touch first, and the
    // listener at priority 1 never saw it.
    EXPECT_EQ("h(began,10,20)h(moved,15,25)h(ended,15,25)", takeCalls());
}

TEST_F(ManualLayerInput, RegistrationArgumentsChooseModePrioritySwallowing) {
    struct Case {
        const char* registration;
        const char* expected;
    };
    // After the handler come the all-at-once switch, the priority and the swallow flag. For
    // example, -10 runs before the listener behind and swallows, so behind is missing from the
    // log; 10 runs after priority 1, so only behind is logged.
    const Case cases[] = {
        // Not claimed: later moves do not arrive, and nothing is swallowed.
        {"layer:registerScriptTouchHandler(recorder('h', false))", "h(began,1,2)behind(cc.Touch,cc.EventTouch)"},
        // Claimed without swallowing: the listener behind hears the touch too.
        {"layer:registerScriptTouchHandler(recorder('h', true), false, 0, false)",
         "h(began,1,2)behind(cc.Touch,cc.EventTouch)h(moved,1,2)"},
        // All at once: one table of x, y, id per touch, after the one-by-one listeners.
        {"layer:registerScriptTouchHandler(recorder('h', true), true)", "behind(cc.Touch,cc.EventTouch)"},
        // A fixed priority after the listener behind: the swallowed touch never arrives.
        {"layer:registerScriptTouchHandler(recorder('h', true), false, 10)", "behind(cc.Touch,cc.EventTouch)"},
        // No handler: the began event is not claimed.
        {"layer:registerScriptTouchHandler(nil)", "behind(cc.Touch,cc.EventTouch)"},
        // A fixed priority before the scene graph.
        {"layer:registerScriptTouchHandler(recorder('h', true), false, -10)", "h(began,1,2)h(moved,1,2)"},
    };
    // This listener is added once and stays for all the cases; only the layer's own listener is
    // rebuilt.
    addListenerBehind();
    for (const Case& c : cases) {
        ASSERT_EQ("", run(c.registration));
        ASSERT_EQ("", run("layer:setTouchEnabled(true)"));
        engine::Touch* t = newTouch(9, 1, 2);
        touch(EventTouch::EventCode::BEGAN, {t});
        touch(EventTouch::EventCode::MOVED, {t});
        EXPECT_EQ(c.expected, takeCalls()) << c.registration;
        // Disabling before the touch ends removes the layer's listener, so the next case starts
        // without it. The ended event still goes out to close the touch for the listener behind.
        ASSERT_EQ("", run("layer:setTouchEnabled(false)"));
        touch(EventTouch::EventCode::ENDED, {t});
        // Throws away anything logged by the ended event, so it cannot leak into the next
        // comparison.
        takeCalls();
    }
}

TEST_F(ManualLayerInput, AllAtOnceHandlerGetsCoordinatesAndIds) {
    ASSERT_EQ("", run("layer:registerScriptTouchHandler(recorder('h'), true); layer:setTouchEnabled(true)"));
    touch(EventTouch::EventCode::BEGAN, {newTouch(4, 1, 2), newTouch(5, 3, 4)});
    // Both touches arrive in a single call with one flat table: 1,2 with id 4, then 3,4 with id 5.
    EXPECT_EQ("h(began,{1,2,4,3,4,5})", takeCalls());
}

TEST_F(ManualLayerInput, EnablingWithoutAHandlerMakesASilentAllAtOnceListener) {
    ASSERT_EQ("", run("layer:setTouchEnabled(true)"));
    EXPECT_EQ(1u, listeners(engine::EventListenerTouchAllAtOnce::LISTENER_ID));
    touch(EventTouch::EventCode::BEGAN, {newTouch(1, 0, 0)});
    // The listener exists, as the count shows, but it has no script function to call.
    EXPECT_EQ("", takeCalls());
    // Each enable replaces the listener; disabling removes it.
    ASSERT_EQ("", run("layer:setTouchEnabled(true)"));
    EXPECT_EQ(1u, listeners(engine::EventListenerTouchAllAtOnce::LISTENER_ID));
    ASSERT_EQ("", run("layer:setTouchEnabled(false)"));
    EXPECT_EQ(0u, listeners(engine::EventListenerTouchAllAtOnce::LISTENER_ID));
}

TEST_F(ManualLayerInput, AnUnchangedModeKeepsTheListenerAndAChangeRebuildsIt) {
    ASSERT_EQ("", run("layer:registerScriptTouchHandler(recorder('h', true)); layer:setTouchEnabled(true)"));
    engine::Touch* t = newTouch(1, 0, 0);
    touch(EventTouch::EventCode::BEGAN, {t});
    // The same mode: the claimed touch still moves through the same listener.
    ASSERT_EQ("", run("layer:setTouchMode(1)"));
    // The claim on a touch belongs to the listener that received its began event. Had
    // setTouchMode(1) rebuilt the listener, this move would not have been delivered.
    touch(EventTouch::EventCode::MOVED, {t});
    EXPECT_EQ("h(began,0,0)h(moved,0,0)", takeCalls());
    // Another mode: a fresh all-at-once listener.
    ASSERT_EQ("", run("layer:setTouchMode(0)"));
    // Mode 0 is all at once and mode 1 is one by one, so the count moves from one listener id to
    // the other instead of growing.
    EXPECT_EQ(0u, listeners(engine::EventListenerTouchOneByOne::LISTENER_ID));
    EXPECT_EQ(1u, listeners(engine::EventListenerTouchAllAtOnce::LISTENER_ID));
    ASSERT_EQ("", run("layer:setSwallowsTouches(false)"));
    EXPECT_EQ("false", eval("layer:isSwallowsTouches()"));
}

TEST_F(ManualLayerInput, GettersAnswerNothingUntilAWritingFunctionRan) {
    // select('#') counts the returned values. A result of 0 means nothing at all was returned; a
    // single nil would count as 1.
    EXPECT_EQ("0", eval("select('#', layer:isTouchEnabled())"));
    EXPECT_EQ("0", eval("select('#', layer:getTouchMode())"));
    EXPECT_EQ("0", eval("select('#', layer:isKeyboardEnabled())"));
    // Registering a keypad handler is not enough to make the getters answer, as the next check
    // shows.
    ASSERT_EQ("", run("layer:registerScriptKeypadHandler(recorder('k'))"));
    EXPECT_EQ("0", eval("select('#', layer:isAccelerometerEnabled())"));
    // Even switching touch off creates the layer's input state. From here on every getter in the
    // table below returns a value, starting from false or 0.
    ASSERT_EQ("", run("layer:setTouchEnabled(false)"));
    struct Case {
        const char* expression;
        const char* value;
    };
    const Case afterDisable[] = {
        {"layer:isTouchEnabled()", "false"},         {"layer:getTouchMode()", "0"},
        {"layer:isSwallowsTouches()", "false"},      {"layer:isKeyboardEnabled()", "false"},
        {"layer:isAccelerometerEnabled()", "false"},
    };
    for (const Case& c : afterDisable)
        EXPECT_EQ(c.value, eval(c.expression)) << c.expression;
    // Registration alone sets the mode and the swallowing, without touch being enabled. The
    // defaults are one by one and swallowing; passing true as the second argument changes the mode
    // to 0.
    ASSERT_EQ("", run("layer:registerScriptTouchHandler(recorder('h'))"));
    EXPECT_EQ("1", eval("layer:getTouchMode()"));
    EXPECT_EQ("true", eval("layer:isSwallowsTouches()"));
    ASSERT_EQ("", run("layer:registerScriptTouchHandler(recorder('h'), true)"));
    EXPECT_EQ("0", eval("layer:getTouchMode()"));
    // The state is not the layer's user object, which stays the script's.
    EXPECT_EQ(nullptr, global<engine::Layer>("layer")->getUserObject());
}

TEST_F(ManualLayerInput, KeypadReleasesBecomeBackAndMenuClicks) {
    ASSERT_EQ("", run("layer:registerScriptKeypadHandler(recorder('k')); layer:setKeyboardEnabled(true)"));
    EXPECT_EQ("true", eval("layer:isKeyboardEnabled()"));
    using Key = engine::EventKeyboard::KeyCode;
    // Each key is pressed and released, four events in all, yet the log holds two entries because
    // only the release is reported.
    for (auto code : {Key::KEY_BACKSPACE, Key::KEY_MENU}) {
        engine::EventKeyboard down(code, true);
        engine::EventKeyboard up(code, false);
        dispatcher->dispatchEvent(&down);
        dispatcher->dispatchEvent(&up);
    }
    EXPECT_EQ("k(backClicked)k(menuClicked)", takeCalls());
    // Unregistering removes the listener and the handler; the flag stays.
    ASSERT_EQ("", run("layer:unregisterScriptKeypadHandler()"));
    // The flag and the listener are separate: isKeyboardEnabled still answers true although
    // nothing listens any more.
    EXPECT_EQ(0u, listeners(engine::EventListenerKeyboard::LISTENER_ID));
    EXPECT_EQ("true", eval("layer:isKeyboardEnabled()"));
}

TEST_F(ManualLayerInput, AccelerometerSamplesReachTheHandlerUntilDisabled) {
    ASSERT_EQ("", run(R"(
        layer:registerScriptAccelerateHandler(recorder('acc'))
        layer:setAccelerometerEnabled(true)
        layer:setAccelerometerInterval(0.25)
    )"));
    // Enabling the layer also switches on the device sensor, and disabling it below switches the
    // sensor off again.
    EXPECT_TRUE(engine::Device::isAccelerometerEnabled());
    EXPECT_FLOAT_EQ(0.25f, engine::Device::getAccelerometerInterval());
    engine::Acceleration sample;
    sample.x = 1;
    sample.y = 2;
    sample.z = 3;
    sample.timestamp = 4;
    engine::EventAcceleration event(sample);
    dispatcher->dispatchEvent(&event);
    EXPECT_EQ("acc(1,2,3,4)", takeCalls());
    ASSERT_EQ("", run("layer:setAccelerometerEnabled(false)"));
    EXPECT_FALSE(engine::Device::isAccelerometerEnabled());
    EXPECT_EQ(0u, listeners(engine::EventListenerAcceleration::LISTENER_ID));
    // The same event is sent a second time, so the empty log can only come from the removed
    // listener, not from a different sample.
    dispatcher->dispatchEvent(&event);
    EXPECT_EQ("", takeCalls());
}

TEST_F(ManualLayerInput, AfterUnregisteringTouchStaysEnabledAndReachesNoHandler) {
    ASSERT_EQ("", run("layer:registerScriptTouchHandler(recorder('h', true)); layer:setTouchEnabled(true)"));
    ASSERT_EQ("", run("layer:unregisterScriptTouchHandler()"));
    EXPECT_EQ(0u, listeners(engine::EventListenerTouchOneByOne::LISTENER_ID));
    EXPECT_EQ("true", eval("layer:isTouchEnabled()"));
    // The flag is already true at this point, but enabling again is accepted and builds a listener
    // without a handler, so the touch below is delivered silently.
    ASSERT_EQ("", run("layer:setTouchEnabled(true)"));
    touch(EventTouch::EventCode::BEGAN, {newTouch(1, 0, 0)});
    EXPECT_EQ("", takeCalls());
}

TEST_F(ManualLayerInput, ListenersOfADestroyedLayerReachNothing) {
    // The layer is a local and never joins the scene, so no parent keeps it alive. The priority
    // -10 makes its touch listener a fixed one, not bound to a node; the keypad listener is set up
    // as well.
    ASSERT_EQ("", run(R"(
        local doomed = cc.Layer:create()
        doomed:registerScriptTouchHandler(recorder('doomed', true), false, -10)
        doomed:setTouchEnabled(true)
        doomed:registerScriptKeypadHandler(recorder('doomed'))
        doomed:setKeyboardEnabled(true)
    )"));
    // The layer is only destroyed here, so the listener count must be read after this call.
    drain();
    // Its fixed-priority touch listener is not tied to the node: it leaves
    // the dispatcher with the layer all the same.
    EXPECT_EQ(0u, listeners(engine::EventListenerTouchOneByOne::LISTENER_ID));
    engine::Touch* t = newTouch(1, 0, 0);
    // Sending a full touch after the layer is gone checks that no leftover listener calls its
    // handler.
    touch(EventTouch::EventCode::BEGAN, {t});
    touch(EventTouch::EventCode::ENDED, {t});
    EXPECT_EQ("", takeCalls());
    // A new layer that may reuse the address starts from a fresh state.
    EXPECT_EQ("0", eval("select('#', cc.Layer:create():isTouchEnabled())"));
}

} // namespace
} // namespace manual_test
