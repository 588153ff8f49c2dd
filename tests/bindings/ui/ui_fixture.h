#pragma once
// Module ccui opened over the real script host, as the launch hook opens it.

#include "engine/base/Director.h"
#include "engine/events/EventTouch.h"
#include "tests/bindings/manual_fixture.h"
#include "bindings/ModuleRegistrars.h"

namespace manual_test {

class UiScript : public ManualTest {
protected:
    void SetUp() override {
        ManualTest::SetUp();
        if (eval("type(ccui)") != "table")
            lua_engine_ui_openModule(L);
        ASSERT_EQ("table", eval("type(ccui)"));
        // Node sizes through the layout component.
        ASSERT_EQ("", run(R"(
            function sized(node, width, height)
                ccui.LayoutComponent:bindLayoutComponent(node):setSize({width = width, height = height})
                return node
            end
            function anchored(node, x, y)
                ccui.LayoutComponent:bindLayoutComponent(node):setAnchorPosition({x = x, y = y})
                return node
            end
        )"));
    }
    void TearDown() override {
        run("w = nil; list = nil; pages = nil; view = nil; l = nil; copy = nil; box = nil; p = nil");
        ManualTest::TearDown();
    }
    // One finger through the dispatcher: press, move to, lift.
    void press(float x, float y) {
        finger = newTouch(0, x, y);
        touch(engine::EventTouch::EventCode::BEGAN, {finger});
    }
    void moveTo(float x, float y) {
        finger->setTouchInfo(0, x, y);
        touch(engine::EventTouch::EventCode::MOVED, {finger});
    }
    void lift() { touch(engine::EventTouch::EventCode::ENDED, {finger}); }
    void tap(float x, float y) {
        press(x, y);
        lift();
    }
    // One whole frame: scheduler, layouts, visit, then the pool drains.
    void frame() { engine::Director::getInstance()->mainLoop(0.0f); }
    engine::Touch* finger = nullptr;
};

} // namespace manual_test
