// Extension controls from scripts: the control-event handlers, the generated
// forms and texts, and controls driven by injected touches and stepped frames.

#include "bindings/manual/extension/module.h"
#include "engine/extension/Controls.h"
#include "lua_engine_extension_auto.h"
#include "tests/bindings/manual_fixture.h"
#include "engine/sprites/Sprite.h"
#include "scripting/ScriptHandlerMgr.h"
#include "scripting/tolua/tolua_fix.h"

namespace {

using Code = engine::EventTouch::EventCode;

// sprite(w, h): a sprite without texture of that content size.
int sprite(lua_State* L) {
    // The size comes from the script, so a test can pick round numbers and work out by hand where
    // a touch falls on the control.
    auto* s = engine::Sprite::create();
    s->setContentSize(engine::Size(static_cast<float>(lua_tonumber(L, 1)), static_cast<float>(lua_tonumber(L, 2))));
    toluafix_pushusertype_ccobject(L, static_cast<int>(s->_ID), &s->_luaID, s, "cc.Sprite");
    return 1;
}

// Controls are kept in the script global "control", which the tests and TearDown share. Handlers
// are usually the script function record, and seen() reads what it gathered.
class ExtensionControls : public manual_test::ManualTest {
protected:
    void SetUp() override {
        ManualTest::SetUp();
        lua_engine_extension_openModule(L);
        lua_register(L, "sprite", &sprite);
        // record writes one entry per call, such as "cc.ControlButton:32". seen empties the list
        // as it returns it, so each expectation covers only the calls since the last read.
        ASSERT_EQ("", run(R"(
            calls = {}
            function record(c, mask) calls[#calls + 1] = tolua.type(c) .. ':' .. mask end
            function seen() local s = table.concat(calls, ' '); calls = {}; return s end
        )"));
    }
    void TearDown() override {
        // A handler may already have set control to nil, hence the guard. Removing it from the
        // scene here keeps it from outliving the test there.
        run("if control then control:removeFromParent() end; control = nil");
        ManualTest::TearDown();
    }
    // One finger: down at the first point, through the others, up at the last.
    void gesture(const std::vector<engine::Vec2>& points, Code last = Code::ENDED) {
        // points must not be empty, since the first one is read unchecked. A single point makes a
        // tap without any move.
        engine::Touch* finger = newTouch(1, points.front().x, points.front().y);
        touch(Code::BEGAN, {finger});
        for (size_t i = 1; i < points.size(); ++i) {
            finger->setTouchInfo(1, points[i].x, points[i].y);
            touch(Code::MOVED, {finger});
        }
        // The finger is lifted where the last move left it; no further point is set for this
        // phase.
        touch(last, {finger});
    }
    std::string seen() { return eval("seen()"); }
};

// Every event bit of a button, recorded; the button spans x 150..250, y 70..130.
const char* const kButton = R"(
    control = cc.ControlButton:create('OK', 'Arial', 20)
    control:setPreferredSize({width = 100, height = 60})
    control:setPosition(200, 100)
    control:registerControlEventHandler(record, 511)
    scene:addChild(control)
)";

TEST_F(ExtensionControls, AButtonTapCallsTheScriptWithTheButtonAndEachEventBit) {
    // The handler is registered for mask 511, which is all nine bits from 1 to 256, so an
    // unexpected event would show up in the list too.
    ASSERT_EQ("", run(kButton));
    // A tap in the middle gives two calls, bit 1 on touch down and bit 32 on release inside.
    gesture({{200, 100}});
    EXPECT_EQ(seen(), "cc.ControlButton:1 cc.ControlButton:32");
}

TEST_F(ExtensionControls, AButtonFollowsAFingerOutAndBackIn) {
    ASSERT_EQ("", run(kButton));
    // The event for a move depends on where the finger was before as well as where it is now. From
    // 200 to 205 it stays inside (2), to 400 it crosses the edge at 250 (16), to 410 it stays
    // outside (4), and back at 200 it enters (8). The last point crosses out again (16), and the
    // release there gives 64.
    gesture({{200, 100}, {205, 100}, {400, 100}, {410, 100}, {200, 100}, {400, 100}});
    // down, drag inside, exit, outside, enter, exit, up outside
    EXPECT_EQ(seen(), "cc.ControlButton:1 cc.ControlButton:2 cc.ControlButton:16 cc.ControlButton:4 "
                      "cc.ControlButton:8 cc.ControlButton:16 cc.ControlButton:64");
    // A cancelled touch has its own bit, 128. It does not count as a release inside, although the
    // finger is still over the button.
    gesture({{200, 100}}, Code::CANCELLED);
    EXPECT_EQ(seen(), "cc.ControlButton:1 cc.ControlButton:128");
}

TEST_F(ExtensionControls, AButtonZoomsWhilePushedAndShowsEachStatesTitle) {
    ASSERT_EQ("", run(kButton));
    // Only r is given, and the missing g and b read as 0, which is why 10,0,0 is expected below.
    // State 2 is the one shown while the button is pushed.
    ASSERT_EQ("", run("control:setTitleForState('held', 2); control:setTitleColorForState({r = 10}, 2)"));
    engine::Touch* finger = newTouch(1, 200, 100);
    touch(Code::BEGAN, {finger});
    // Six frames make 0.1 seconds of stepped time, enough for the zoom to arrive. The scale is
    // compared to one decimal, so small rounding in the frame steps does not matter.
    for (int i = 0; i < 6; ++i)
        tick(1.0f / 60);
    EXPECT_EQ("1.1", eval("string.format('%.1f', control:getScale())"));
    EXPECT_EQ("held 10,0,0 true", eval("(function() local c = control:getCurrentTitleColor() "
                                       "return control:getCurrentTitle() .. ' ' .. c.r .. ',' .. c.g .. ',' .. c.b "
                                       ".. ' ' .. tostring(control:isPushed()) end)()"));
    touch(Code::ENDED, {finger});
    // The way back needs the same stepped time. With the finger up, the title of the normal state,
    // 'OK', is shown again.
    for (int i = 0; i < 6; ++i)
        tick(1.0f / 60);
    EXPECT_EQ("1.0 OK", eval("string.format('%.1f', control:getScale()) .. ' ' .. control:getCurrentTitle()"));
}

TEST_F(ExtensionControls, ADisabledOrHiddenButtonLetsTheTouchPass) {
    ASSERT_EQ("", run(kButton));
    // Each reason to refuse a touch is tried alone: the button is enabled again before the scene
    // is hidden, and the scene is shown again before the miss.
    ASSERT_EQ("", run("control:setEnabled(false)"));
    gesture({{200, 100}});
    EXPECT_EQ(seen(), "");
    EXPECT_EQ("4", eval("control:getState()"));
    // The scene is hidden and not the button, so this checks that a hidden ancestor also stops the
    // touch.
    ASSERT_EQ("", run("control:setEnabled(true); scene:setVisible(false)"));
    gesture({{200, 100}});
    EXPECT_EQ(seen(), "");
    ASSERT_EQ("", run("scene:setVisible(true)"));
    // x 100 lies 50 to the left of the button's edge at 150, with y still within its height.
    gesture({{100, 100}}); // beside it
    EXPECT_EQ(seen(), "");
}

TEST_F(ExtensionControls, AHandlerMayRemoveTheButtonItIsToldAbout) {
    ASSERT_EQ("", run(kButton));
    // The handler drops the parent's hold and the script's reference, then collects garbage, all
    // while the button is still sending the event. The button must stay alive until its own touch
    // code has returned.
    ASSERT_EQ("", run("control:registerControlEventHandler(function(c) c:removeFromParent(); control = nil; "
                      "collectgarbage() end, 1)"));
    gesture({{200, 100}});
    drain();
    // The global stays nil, which shows that the handler ran; the guard in TearDown then has
    // nothing to remove.
    EXPECT_EQ("nil", eval("control"));
}

TEST_F(ExtensionControls, ASliderTakesItsValueFromTheTouchWithinItsLimits) {
    // Track 200 wide at x 100..300.
    ASSERT_EQ("", run(R"(
        control = cc.ControlSlider:create(sprite(200, 20), sprite(200, 20), sprite(20, 20))
        control:setMaximumValue(100)
        control:setPosition(200, 100)
        control:registerControlEventHandler(record, 256)
        scene:addChild(control)
    )"));
    // x 150 is 50 along a track of 200, so the value is 50 / 200 * 100 = 25. The release at the
    // same point changes nothing, hence a single event.
    gesture({{150, 100}});
    EXPECT_EQ("25", eval("control:getValue()"));
    EXPECT_EQ(seen(), "cc.ControlSlider:256");
    // x 900 is far past the track's end at 300 and is held there, giving 100. A drag that began on
    // the slider keeps steering it outside.
    gesture({{150, 100}, {250, 100}, {900, 100}});
    EXPECT_EQ("100", eval("control:getValue()"));
    // Lowering the allowed maximum pulls the current value from 100 down to 80 without a touch.
    // calls is emptied last, so events of the drag and of this change do not reach the next check.
    ASSERT_EQ("", run("control:setMaximumAllowedValue(80); calls = {}"));
    EXPECT_EQ("80", eval("control:getValue()"));
    // The track's end stands for 100, which is held at 80. That equals the current value, so no
    // event is sent.
    gesture({{300, 100}}); // the end of the track: held at the allowed maximum, no change
    EXPECT_EQ("80", eval("control:getValue()"));
    EXPECT_EQ(seen(), "");
    // x 100 is the track's start and would give 0 if the touch were taken; the value staying at 80
    // shows it was refused.
    gesture({{100, 200}}); // far above the track
    EXPECT_EQ("80", eval("control:getValue()"));
}

TEST_F(ExtensionControls, ASwitchTogglesOnATapAndSettlesWhereADragLeavesIt) {
    // Mask 100 wide at x 150..250; the 30-wide thumb's centre runs from 165 (off) to 235 (on).
    ASSERT_EQ("", run(R"(
        control = cc.ControlSwitch:create(sprite(100, 30), sprite(100, 30), sprite(100, 30), sprite(30, 30))
        control:setPosition(200, 100)
        control:registerControlEventHandler(record, 256)
        scene:addChild(control)
    )"));
    // The switch starts on, so the tap that follows turns it off.
    EXPECT_EQ("true", eval("control:isOn()"));
    // hasMoved tells a tap from a drag: a tap toggles wherever the thumb is, while a drag is
    // settled by the thumb's final place.
    gesture({{200, 100}});
    EXPECT_EQ("false false", eval("tostring(control:isOn()) .. ' ' .. tostring(control:hasMoved())"));
    EXPECT_EQ(seen(), "cc.ControlSwitch:256");
    // The middle of the thumb's run is (165 + 235) / 2 = 200. Left at 180, the thumb is short of
    // it and the switch stays off; with no change of state there is no event.
    gesture({{165, 100}, {180, 100}}); // thumb to 180: still the off half
    EXPECT_EQ("false true", eval("tostring(control:isOn()) .. ' ' .. tostring(control:hasMoved())"));
    EXPECT_EQ(seen(), "");
    // The last point, 240, is beyond the thumb's end at 235 and past the middle at 200, so the
    // switch settles on and reports this once.
    gesture({{165, 100}, {220, 100}, {240, 100}});
    EXPECT_EQ("true", eval("control:isOn()"));
    EXPECT_EQ(seen(), "cc.ControlSwitch:256");
}

TEST_F(ExtensionControls, AStepperStepsRepeatsWhileHeldAndKeepsOrWrapsItsLimits) {
    // Minus at x 160..200, plus at 200..240.
    ASSERT_EQ("", run(R"(
        control = cc.ControlStepper:create(sprite(40, 30), sprite(40, 30))
        control:setPosition(200, 100)
        control:registerControlEventHandler(record, 256)
        scene:addChild(control)
    )"));
    // Two taps on plus and one on minus take the value 0, 1, 2, 1, with one event for each change.
    gesture({{220, 100}});
    gesture({{220, 100}});
    gesture({{180, 100}});
    EXPECT_EQ("1", eval("control:getValue()"));
    EXPECT_EQ(seen(), "cc.ControlStepper:256 cc.ControlStepper:256 cc.ControlStepper:256");
    // The first tap takes 1 to 0, and the second has nowhere to go because wrapping is off.
    gesture({{180, 100}});
    gesture({{180, 100}}); // at the minimum: nothing
    EXPECT_EQ("0", eval("control:getValue()"));

    engine::Touch* finger = newTouch(1, 220, 100);
    // The first step comes on touch down, before any frame is stepped, and not on release.
    touch(Code::BEGAN, {finger});
    EXPECT_EQ("1", eval("control:getValue()"));
    tick(0.3f);
    EXPECT_EQ("1", eval("control:getValue()")); // no repeat before the delay
    // This brings the hold to 0.6 seconds in all and gives one more step, so the wait before
    // repeating ends between 0.3 and 0.6 seconds.
    tick(0.3f);
    EXPECT_EQ("2", eval("control:getValue()"));
    // One more second of holding. The value must go from 2 to between 10 and 13; the range leaves
    // room for how the 0.1 second frames fall against the repeat interval.
    for (int i = 0; i < 10; ++i)
        tick(0.1f);
    const double held = std::stod(eval("control:getValue()"));
    EXPECT_GE(held, 10);
    EXPECT_LE(held, 13);
    touch(Code::ENDED, {finger});
    // A further second of frames after the release: a repeat timer that had not been stopped would
    // raise the value here.
    for (int i = 0; i < 10; ++i)
        tick(0.1f);
    EXPECT_EQ(std::stod(eval("control:getValue()")), held);

    // The maximum is lowered first and the value then set to it, so that the next tap on plus
    // starts at the limit.
    ASSERT_EQ("", run("control:setMaximumValue(3); control:setValue(3)"));
    gesture({{220, 100}});
    EXPECT_EQ("3", eval("control:getValue()"));
    // With wrapping on, a step past one limit lands on the other: plus takes 3 to 0, then minus
    // takes 0 to 3.
    ASSERT_EQ("", run("control:setWraps(true)"));
    gesture({{220, 100}});
    EXPECT_EQ("0", eval("control:getValue()"));
    gesture({{180, 100}});
    EXPECT_EQ("3", eval("control:getValue()"));
}

TEST_F(ExtensionControls, AStepperCentresEachSignOnItsPart) {
    // centreGap subtracts the centre of the part's bounding box from that of the sign, on each
    // axis. Working from boxes makes the result independent of the anchor points.
    ASSERT_EQ("", run(R"(
        control = cc.ControlStepper:create(sprite(40, 30), sprite(40, 30))
        function centreGap(part, sign)
            local p, s = part:getBoundingBox(), sign:getBoundingBox()
            return string.format('%.1f,%.1f', s.x + s.width / 2 - (p.x + p.width / 2),
                                 s.y + s.height / 2 - (p.y + p.height / 2))
        end
    )"));
    EXPECT_EQ("0.0,0.0", eval("centreGap(control:getMinusSprite(), control:getMinusLabel())"));
    EXPECT_EQ("0.0,0.0", eval("centreGap(control:getPlusSprite(), control:getPlusLabel())"));
}

TEST_F(ExtensionControls, APotentiometerTurnsWithTheDragAngle) {
    // A 100-wide knob centred on (200, 100); a clockwise quarter turn adds a quarter of the range.
    ASSERT_EQ("", run(R"(
        control = cc.ControlPotentiometer:new()
        assert(control:initWithTrackSprite_ProgressTimer_ThumbSprite(sprite(100, 100),
                                                                     cc.ProgressTimer:create(sprite(100, 100)),
                                                                     sprite(20, 20)))
        control:setPosition(200, 100)
        control:registerControlEventHandler(record, 256)
        scene:addChild(control)
    )"));
    // The drag goes from straight above the centre to its right, 90 degrees clockwise. 90 / 360 is
    // 0.25 of the default range, and the progress timer shows the same share as 25 percent.
    gesture({{200, 140}, {240, 100}});
    EXPECT_EQ("0.25", eval("control:getValue()"));
    EXPECT_EQ("25", eval("control:getProgressTimer():getPercentage()"));
    // The turns add up move by move: 0.25 to 0.5, back to 0.25, then to 0, and the last quarter
    // would go below the minimum.
    gesture({{240, 100}, {200, 60}, {240, 100}, {200, 140}, {160, 100}});
    EXPECT_EQ("0", eval("control:getValue()")); // half on, then three quarters back, held at 0
    // The start is 45 right of and 45 above the centre. That is inside the 100-wide square, but
    // about 64 from the centre and so outside the radius of 50. Had the touch been taken, the
    // clockwise drag would have raised the value above 0.
    gesture({{245, 145}, {200, 60}});           // outside the round knob
    EXPECT_EQ("0", eval("control:getValue()"));
    // From pointing up to pointing right is a clockwise quarter turn, and the angle comes out
    // positive.
    EXPECT_EQ("90", eval("control:angleInDegreesBetweenLineFromPoint_toPoint_toLineFromPoint_toPoint("
                         "{x = 0, y = 0}, {x = 0, y = 1}, {x = 0, y = 0}, {x = 1, y = 0})"));
}

TEST_F(ExtensionControls, AColourPickersTwoPickersSetItsColour) {
    // 230 x 120 with its corner at the origin: the hue ring centred on (60, 60),
    // the saturation-brightness square over x 120..220, y 10..110.
    ASSERT_EQ("", run(R"(
        control = cc.ControlColourPicker:create()
        control:setPosition(115, 60)
        control:registerControlEventHandler(record, 256)
        scene:addChild(control)
    )"));
    // The point is 40 to the right of the ring's centre, the direction of hue 0.
    gesture({{100, 60}});  // hue 0
    // The top right corner of the square, x 220 and y 110, is where both saturation and brightness
    // are at their full value.
    gesture({{220, 110}}); // full saturation and brightness
    EXPECT_EQ("255,0,0",
              eval("(function() local c = control:getColor() return c.r .. ',' .. c.g .. ',' .. c.b end)()"));
    // 40 straight above the ring's centre is hue 90. Saturation and brightness stay as the last
    // touch left them, so green is full and red is half of 255, rounded to 128.
    gesture({{60, 100}}); // hue 90
    EXPECT_EQ("128,255,0",
              eval("(function() local c = control:getColor() return c.r .. ',' .. c.g .. ',' .. c.b end)()"));
    EXPECT_EQ("90", eval("control:getHuePicker():getHue()"));
    // One event per gesture, and the sender is the whole colour picker, not the hue ring or the
    // square inside it.
    EXPECT_EQ(seen(), "cc.ControlColourPicker:256 cc.ControlColourPicker:256 cc.ControlColourPicker:256");
}

TEST_F(ExtensionControls, OneRegisterCallSharesItsHandlerAcrossItsBits) {
    ASSERT_EQ("", run("control = cc.Control:create()"));
    auto* control = global<engine::extension::Control>("control");
    auto* registry = ScriptHandlerMgr::getInstance();
    // Looks up the handler id stored for the control under one kind; 0 means that none is
    // registered. Event bit n is stored under kind 7 + n, so bit 1 is kind 7 and bit 2 is kind 8.
    auto handlerOf = [&](int kind) {
        return registry->getObjectHandler(control, static_cast<ScriptHandlerMgr::HandlerType>(kind));
    };
    // Mask 3 registers record for two bits. Sending both makes two calls, and each call gets its
    // own bit, 1 and then 2, not the whole mask.
    ASSERT_EQ("", run("control:registerControlEventHandler(record, 3); control:sendActionsForControlEvents(3)"));
    EXPECT_EQ(seen(), "cc.Control:1 cc.Control:2");
    EXPECT_NE(handlerOf(7), 0);
    EXPECT_EQ(handlerOf(7), handlerOf(8));
    // The script host's control event with a mask of 3 calls it once per set bit, with the whole mask.
    int mask = 3;
    // The event data carries only the address of mask, so mask must stay alive until sendEvent has
    // returned.
    engine::ObjectEventData data(static_cast<engine::Ref*>(control), &mask);
    engine::ScriptEvent event(engine::SCRIPT_EVENT_CONTROL, &data);
    luaEngine->sendEvent(&event);
    EXPECT_EQ(seen(), "cc.Control:3 cc.Control:3");
    // Removing one of its kinds frees the shared id: the other kind falls silent.
    ASSERT_EQ("", run("control:unregisterControlEventHandler(1); control:sendActionsForControlEvents(3)"));
    EXPECT_EQ(seen(), "");
    EXPECT_EQ(handlerOf(7), 0);

    // Mask 6 covers bits 2 and 4, which are kinds 8 and 9. Unregistering with the same mask clears
    // only the lower one: kind 8 is gone and kind 9 remains.
    ASSERT_EQ("", run("control:registerControlEventHandler(record, 6); control:unregisterControlEventHandler(6)"));
    EXPECT_EQ(handlerOf(8), 0);
    EXPECT_NE(handlerOf(9), 0);
    // 512 is the tenth bit, one above the nine in 511. It would fall on kind 16, and nothing is
    // stored there.
    ASSERT_EQ("", run("control:registerControlEventHandler(record, 512)"));
    EXPECT_EQ(handlerOf(16), 0);
}

// One row of the table below: an expression to evaluate and the text it must give.
struct ScriptCase {
    // Becomes part of the test's name, so it has to be unique in its table and made of characters
    // the test framework accepts.
    const char* name;
    // Evaluated with the fixture's scene and script helpers in place, so it may call sprite(w, h).
    const char* expression;
    // Compared in full, including trailing spaces and line breaks of error messages.
    const char* expected;
};

class ControlScriptCases : public ExtensionControls, public ::testing::WithParamInterface<ScriptCase> {};

// Cuts the chunk name and line from the front of a script error, so that the expected texts do not
// depend on them. In '[string "x"]:1: bad' the search finds '"]:' first, then the next ': ' after
// the line number, and returns 'bad'. A message that does not begin with '[string "' comes back
// unchanged.
std::string withoutPosition(std::string message) {
    const std::size_t position = message.find("\"]:");
    if (message.rfind("[string \"", 0) == 0 && position != std::string::npos)
        message = message.substr(message.find(": ", position) + 2);
    return message;
}

TEST_P(ControlScriptCases, GiveTheirResultOrMessage) {
    EXPECT_EQ(withoutPosition(eval(GetParam().expression)), GetParam().expected);
}

// In the failing cases, select(2, pcall(...)) drops the false from pcall and keeps the error
// message. The messages count arguments without self, and a count that seems right, such as "3,
// was expecting 3", comes from an argument of the wrong type. Spacing and line breaks differ
// between messages and are part of what is checked.
const ScriptCase kCases[] = {
    {"SwitchSetOnWithoutArguments", "select(2, pcall(function() cc.ControlSwitch:new():setOn() end))",
     "cc.ControlSwitch:setOn has wrong number of arguments: 0, was expecting 2 \n"},
    {"SwitchSetOnReturnsTheSwitch", "(function() local s = cc.ControlSwitch:new() return s:setOn(true) == s end)()",
     "true"},
    {"SliderInitWithTwoSprites",
     "select(2, pcall(function() cc.ControlSlider:new():initWithSprites(sprite(1, 1), sprite(1, 1)) end))",
     "cc.ControlSlider:initWithSprites has wrong number of arguments: 2, was expecting 3 \n"},
    {"SliderInitWithFourSprites",
     "cc.ControlSlider:new():initWithSprites(sprite(9, 1), sprite(9, 1), sprite(1, 1), sprite(1, 1))", "true"},
    {"SliderCreateWithFourSpritesAfterTheFourFileForm",
     "tolua.type(cc.ControlSlider:create(sprite(9, 1), sprite(9, 1), sprite(1, 1), sprite(1, 1)))", "cc.ControlSlider"},
    {"SliderCreateFromMissingFilesIsNil", "cc.ControlSlider:create('no-a.png', 'no-b.png', 'no-c.png')", "nil"},
    {"SliderCreateWithTwoArguments", "select(2, pcall(cc.ControlSlider.create, cc.ControlSlider, 1, 2))",
     "cc.ControlSlider:create has wrong number of arguments: 2, was expecting 4"},
    {"ButtonCreateWithATableFontSize", "select(2, pcall(cc.ControlButton.create, cc.ControlButton, 'a', 'b', {}))",
     "cc.ControlButton:create has wrong number of arguments: 3, was expecting 3"},
    {"ButtonCreateWithTitleFontAndSize", "cc.ControlButton:create('Go', 'Arial', 12):getTitleForState(1)", "Go"},
    {"ButtonTitleLabelIsALabel", "tolua.type(cc.ControlButton:create('Go', 'Arial', 12):getTitleLabel())", "cc.Label"},
    {"ButtonTitleColourReadsMissingKeysAsZero",
     "(function() local b = cc.ControlButton:create('Go', 'Arial', 12); b:setTitleColorForState({r = 7}, 1) "
     "local c = b:getTitleColorForState(1) return c.r .. ',' .. c.g .. ',' .. c.b end)()",
     "7,0,0"},
    {"ButtonSetTitleWithATable", "select(2, pcall(function() cc.ControlButton:create():setTitleForState({}, 1) end))",
     "invalid arguments in function 'lua_engine_extension_ControlButton_setTitleForState'"},
    {"StepperNewIsUninitialised",
     "(function() local s = cc.ControlStepper:new() local before = tostring(s:getMinusLabel()) "
     "return tolua.type(s) .. ' ' .. before .. ' ' .. tostring(s:initWithMinusSpriteAndPlusSprite(sprite(4, 4), "
     "sprite(4, 4))) end)()",
     "cc.ControlStepper nil true"},
    {"StepperSignsStandByTheirMiddle",
     "(function() local s = cc.ControlStepper:create(sprite(4, 4), sprite(4, 4)) "
     "local a, b = s:getMinusLabel():getAnchorPoint(), s:getPlusLabel():getAnchorPoint() "
     "return a.x .. ',' .. a.y .. ' ' .. b.x .. ',' .. b.y end)()",
     "0.5,0.5 0.5,0.5"},
    {"StepperNewWithAnArgument", "select(2, pcall(cc.ControlStepper.new, cc.ControlStepper, 1))",
     "cc.ControlStepper:ControlStepper has wrong number of arguments: 1, was expecting 0 \n"},
    {"HuePickerCreateCount", "select(2, pcall(cc.ControlHuePicker.create, cc.ControlHuePicker))",
     "cc.ControlHuePicker:create has wrong number of arguments: 0, was expecting 2\n "},
    {"PotentiometerCreateFromMissingFilesIsNil", "cc.ControlPotentiometer:create('a', 'b', 'c')", "nil"},
    {"RegisterCount", "select(2, pcall(function() cc.Control:create():registerControlEventHandler(print) end))",
     "cc.Control:registerControlEventHandler function of Control has wrong number of arguments: 1, was expecting "
     "2\n"},
    {"UnregisterCount", "select(2, pcall(function() cc.Control:create():unregisterControlEventHandler() end))",
     "cc.Control:unregisterControlEventHandler function of Control  has wrong number of arguments: 0, was "
     "expecting 1\n"},
    {"RegisterOnANode", "select(2, pcall(cc.Control.registerControlEventHandler, cc.Node:create(), print, 1))",
     "invalid 'self' in function 'cc.Control:registerControlEventHandler': 'cc.Control' expected, got 'cc.Node'"},
    {"SetEnabledOnNil", "select(2, pcall(cc.Control.setEnabled, nil, true))",
     "invalid 'self' in function 'cc.Control:setEnabled': 'cc.Control' expected, got 'nil'"},
    {"UninitialisedControlsAreEmpty",
     "(function() local s = cc.ControlSlider:new() s:setValue(5) local z = s:getContentSize() "
     "return s:getValue() .. ' ' .. z.width .. 'x' .. z.height .. ' ' .. tostring(s:getThumbSprite()) end)()",
     "1 0x0 nil"},
};

// Names each test after its row, so a failure shows the case and not just an index.
INSTANTIATE_TEST_SUITE_P(Controls, ControlScriptCases, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
