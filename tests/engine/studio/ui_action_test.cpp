// Editor UI actions read from a widget file's "actions" section and played
// through the scheduler: widgets found by action tag move, turn and fade
// with real engine actions; the end callback runs; names find actions.

#include <string>

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Scheduler.h"
#include "engine/studio/EditorData.h"
#include "engine/studio/action/ActionManagerEx.h"
#include "engine/studio/action/UIActionReader.h"
#include "engine/ui/Widget.h"
#include "tests/engine/engine_test_support.h"

namespace {

using engine::studio::ActionManagerEx;

// Loads the actions of one widget file into the action manager and plays them on a widget in a
// live node tree. The fixture parses the JSON text below, binds its actions to the widget with
// action tag 5, and leaves the tests to fetch or start them by file name and action name. Time
// moves when tick steps the scheduler. The text also holds a frame of unknown type and an entry
// that is no object, and loading must pass over both and keep the rest.
const char* const kWidgetFile =
    R"({"format": "varnokt-editor", "version": 1, "kind": "widget", "root": {"class": "Layout"},
 "actions": [
  {"name": "show", "unitTime": 0.1, "nodes": [{"actionTag": 5, "frames": [
    {"type": "move", "frame": 0, "x": 0, "y": 0}, {"type": "move", "frame": 10, "x": 100, "y": 20},
    {"type": "rotation", "frame": 0, "rotation": 0}, {"type": "rotation", "frame": 10, "rotation": 90, "easing": 1},
    {"type": "fade", "frame": 5, "opacity": 255}, {"type": "fade", "frame": 10, "opacity": 0},
    {"type": "tint", "frame": 10, "r": 10, "g": 20, "b": 30},
    {"type": "wobble", "frame": 3}]}]},
  {"name": "pulse", "loop": true, "unitTime": 0.05, "nodes": [{"actionTag": 5, "frames": [
    {"type": "scale", "frame": 0, "scaleX": 1, "scaleY": 1}, {"type": "scale", "frame": 4, "scaleX": 2, "scaleY": 3}]}]},
  "not an action"]})";

class StudioUIAction : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        root = engine::Node::create();
        root->retain();
        widget = engine::ui::Widget::create();
        widget->setActionTag(5);
        // The widget sits two levels down, so the search for its tag has to go below root's direct
        // children.
        root->addChild(engine::Node::create());
        root->getChildren().at(0)->addChild(widget);
        root->onEnter();
        // The document ends with SetUp while the actions are played later, so they cannot depend
        // on the JSON staying alive.
        engine::studio::EditorDocument doc;
        // The assertion also guards the next line, which dereferences doc.json.
        ASSERT_TRUE(engine::studio::readEditorBytes(kWidgetFile, "ui/panel.json", doc));
        engine::studio::loadUIActions("ui/panel.json", *doc.json, root);
    }
    void TearDown() override {
        // The manager goes first, while the widgets its actions were bound to still exist.
        ActionManagerEx::destroyInstance();
        root->onExit();
        root->cleanup();
        root->release();
        EngineTest::TearDown();
    }
    // The default step is one frame of "pulse" and half a frame of "show".
    static void tick(int frames, float dt = 0.05f) {
        for (int i = 0; i < frames; ++i)
            engine::Director::getInstance()->getScheduler()->update(dt);
    }

    engine::Node* root = nullptr;
    engine::ui::Widget* widget = nullptr;
};

TEST_F(StudioUIAction, ActionsAreFiledUnderTheFileNameAndTheirName) {
    auto* manager = ActionManagerEx::getInstance();
    auto* show = manager->getActionByName("panel.json", "show");
    ASSERT_NE(show, nullptr);
    // Folders are ignored in the lookup: the file was loaded as "ui/panel.json", yet any path
    // ending in "panel.json" finds its actions.
    EXPECT_EQ(manager->getActionByName("other/ui/panel.json", "show"), show);
    EXPECT_EQ(manager->getActionByName("panel.json", "hide"), nullptr);
    EXPECT_EQ(manager->getActionByName("nothing.json", "show"), nullptr);
    // The last frame is 10 and a frame lasts 0.1 s, which makes 1 s.
    EXPECT_FLOAT_EQ(show->getTotalTime(), 1.0f);
    EXPECT_FALSE(show->getLoop());
    EXPECT_TRUE(manager->getActionByName("panel.json", "pulse")->getLoop());
}

TEST_F(StudioUIAction, PlayingMovesTurnsFadesAndTintsTheTaggedWidgetThenCallsBack) {
    // The callback holds this local by reference, so it must not run after the test body ends.
    int called = 0;
    auto* done = engine::CallFunc::create([&called] { ++called; });
    ASSERT_NE(ActionManagerEx::getInstance()->playActionByName("panel.json", "show", done), nullptr);
    tick(10); // half way
    // A tick moves x by 5 (100 over 1 s in steps of 0.05 s), so the tolerance of 5.5 allows for an
    // action that starts one tick late.
    EXPECT_NEAR(widget->getPositionX(), 50.0f, 5.5f);
    EXPECT_EQ(called, 0);
    // That makes 22 ticks or 1.1 s, enough to pass the end even with a late start; the callback
    // must still have run just once.
    tick(12);
    EXPECT_FLOAT_EQ(widget->getPositionX(), 100.0f);
    EXPECT_FLOAT_EQ(widget->getPositionY(), 20.0f);
    EXPECT_FLOAT_EQ(widget->getRotation(), 90.0f);
    EXPECT_EQ(widget->getOpacity(), 0);
    EXPECT_EQ(widget->getColor(), engine::Color3B(10, 20, 30));
    EXPECT_EQ(called, 1);
    EXPECT_FALSE(ActionManagerEx::getInstance()->getActionByName("panel.json", "show")->isPlaying());
}

TEST_F(StudioUIAction, ALoopingActionRestartsAndStopHaltsIt) {
    auto* pulse = ActionManagerEx::getInstance()->playActionByName("panel.json", "pulse");
    tick(5); // one pass of 0.2 s, then the start of the next
    EXPECT_TRUE(pulse->isPlaying());
    // Without the restart the scale would stay at its end value of 2.
    EXPECT_LT(widget->getScaleX(), 2.0f);
    ActionManagerEx::getInstance()->stopActionByName("panel.json", "pulse");
    EXPECT_FALSE(pulse->isPlaying());
    // Read after the stop, so the check is that the scale no longer moves, whatever value it was
    // halted at.
    const float held = widget->getScaleX();
    tick(4);
    EXPECT_FLOAT_EQ(widget->getScaleX(), held);
}

TEST_F(StudioUIAction, FramesYieldEngineActionsWithTheirEasing) {
    engine::studio::ActionRotationFrame from, to;
    from.setRotation(30);
    to.setRotation(90);
    to.setEasingType(1);
    // Given the frame before it, the frame builds a turn from 30 to 90 degrees. Easing type 1
    // wraps that turn in EaseSineIn, and the wrapper keeps the duration of 2 s.
    auto* by = to.getAction(2.0f, &from);
    ASSERT_NE(dynamic_cast<engine::EaseSineIn*>(by), nullptr);
    EXPECT_FLOAT_EQ(by->getDuration(), 2.0f);
    // With no earlier frame and no easing set, the result is a bare RotateTo; a wrapper would make
    // this cast fail.
    EXPECT_NE(dynamic_cast<engine::RotateTo*>(from.getAction(1.0f)), nullptr);
    engine::studio::ActionMoveFrame move;
    EXPECT_NE(dynamic_cast<engine::MoveTo*>(move.getAction(1.0f)), nullptr);
    // The base frame has no action to offer and returns null, so callers have to check for it.
    engine::studio::ActionFrame plain;
    EXPECT_EQ(plain.getAction(1.0f), nullptr);
}

} // namespace
