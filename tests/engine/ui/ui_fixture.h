#pragma once
// A running scene for widget tests, with one finger that presses, drags and
// lifts through the director's dispatcher, and a clock that ticks the
// director's scheduler. Without a view, touch points are scene points.

#include <string>
#include <vector>

#include "engine/2d/Scene.h"
#include "engine/base/Scheduler.h"
#include "engine/events/EventTouch.h"
#include "engine/events/Touch.h"
#include "engine/ui/Widget.h"
#include "tests/engine/engine_test_support.h"

namespace uitest {

class UiTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto* director = engine::Director::getInstance();
        scene = engine::Scene::create();
        director->runWithScene(scene);
        director->startAnimation();
        director->mainLoop(0.0f);
    }
    void TearDown() override {
        releaseFinger();
        EngineTest::TearDown();
    }

    void press(float x, float y) {
        releaseFinger();
        finger = new engine::Touch();
        finger->setTouchInfo(0, x, y);
        send(engine::EventTouch::EventCode::BEGAN);
    }
    void drag(float x, float y) {
        finger->setTouchInfo(0, x, y);
        send(engine::EventTouch::EventCode::MOVED);
    }
    void lift() { send(engine::EventTouch::EventCode::ENDED); }
    void cancel() { send(engine::EventTouch::EventCode::CANCELLED); }
    void tap(float x, float y) {
        press(x, y);
        lift();
    }
    void tick(float dt) { engine::Director::getInstance()->getScheduler()->update(dt); }
    // One whole frame: scheduler, layouts, visit.
    void frame() { engine::Director::getInstance()->mainLoop(0.0f); }

    // Records a widget's touch phases and clicks as words.
    void record(engine::ui::Widget* widget, const std::string& label) {
        using Type = engine::ui::Widget::TouchEventType;
        widget->addTouchEventListener([this, label](engine::Ref*, Type type) {
            static const char* names[] = {"began", "moved", "ended", "canceled"};
            heard.push_back(label + ":" + names[static_cast<int>(type)]);
        });
        widget->addClickEventListener([this, label](engine::Ref*) { heard.push_back(label + ":click"); });
    }
    std::vector<std::string> takeHeard() {
        std::vector<std::string> out;
        out.swap(heard);
        return out;
    }

    engine::Scene* scene = nullptr;
    std::vector<std::string> heard;

private:
    void send(engine::EventTouch::EventCode code) {
        engine::EventTouch event;
        event.setEventCode(code);
        event.setTouches({finger});
        engine::Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
    }
    void releaseFinger() {
        if (finger)
            finger->release();
        finger = nullptr;
    }
    engine::Touch* finger = nullptr;
};

using Strings = std::vector<std::string>;

} // namespace uitest
