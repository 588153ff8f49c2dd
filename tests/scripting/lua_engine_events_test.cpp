// LuaEngine: every engine event kind reaching the script function filed for
// it, with the arguments it expects; handlers freed with their objects.
#include <gtest/gtest.h>

#include <functional>

#include "engine/2d/Node.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/events/EventCustom.h"
#include "engine/events/Touch.h"
#include "scripthost_fixture.h"
#include "scripting/LuaCallFunc.h"
#include "scripting/LuaEngine.h"
#include "scripting/LuaEventRecords.h"
#include "scripting/ScriptHandlerMgr.h"
#include "scripting/tolua/tolua_fix.h"

using scripthost_test::ensureClasses;
using scripthost_test::globalNumber;
using scripthost_test::globalString;
using scripthost_test::runLua;
using scripthost_test::Thing;
using HandlerType = ScriptHandlerMgr::HandlerType;

namespace {

// Owns one reference to an engine object for the length of a test.
template <class T>
struct Owned {
    T* object;
    // Takes over the reference that new hands out and adds none. An object from a create() call
    // belongs to the autorelease pool, so it must be retained first, or the release below would
    // drop the pool's reference.
    explicit Owned(T* created) : object(created) {}
    // Locals of a test body are destroyed before TearDown runs, so objects that die here still
    // find the script engine installed.
    ~Owned() { object->release(); }
    T* operator->() const { return object; }
    operator T*() const { return object; }
};

// Shared ground for the tests: a test files Lua functions for an object, sends an event through
// the engine, then compares the text which those functions appended to the Lua global calls.
// LuaEngine is a singleton, so one Lua state serves all these tests and globals outlive a test.
// That is why SetUp resets calls, and why tests that install an error handler or another hook set
// it back to nil.
class LuaEngineEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine = LuaEngine::getInstance();
        stack = engine->getLuaStack();
        L = stack->getLuaState();
        // Objects that die during a test report to the script engine.
        engine::ScriptEngineManager::getInstance()->setScriptEngine(engine);
        // A class is listed after its base, and the root has an empty base name. The recorder
        // defined further down keeps its labels in a table with weak keys, so naming an object
        // does not keep its box alive. It counts arguments with select('#'), so a nil argument is
        // recorded as "nil" and differs from no argument at all.
        ensureClasses(L, {{"cc.Ref", ""},
                          {"cc.Node", "cc.Ref"},
                          {"cc.MenuItem", "cc.Node"},
                          {"cc.Touch", "cc.Ref"},
                          {"cc.Event", "cc.Ref"},
                          {"cc.EventCustom", "cc.Event"},
                          {"cc.TableView", "cc.Node"},
                          {"cc.TableViewCell", "cc.Node"},
                          {"ccs.Armature", "cc.Node"},
                          {"ccs.Bone", "cc.Node"}});
        // The recorder describes its arguments: objects by the names given to
        // them with name(), tables by their elements, the rest by tostring.
        runLua(L, R"(
            names = setmetatable({}, {__mode = 'k'})
            function describe(v)
                if names[v] then return names[v] end
                if type(v) == 'table' then
                    local parts = {}
                    for i = 1, #v do parts[i] = describe(v[i]) end
                    return '{' .. table.concat(parts, ',') .. '}'
                end
                return tostring(v)
            end
            function recorder(result)
                return function(...)
                    local parts = {}
                    for i = 1, select('#', ...) do parts[i] = describe((select(i, ...))) end
                    calls = (calls or '') .. '[' .. table.concat(parts, '|') .. ']'
                    return result
                end
            end
            calls = ''
        )");
    }

    void TearDown() override {
        // A test must leave the Lua stack as empty as it found it; a value forgotten here would
        // shift absolute indexes in the next test, which runs on the same state.
        EXPECT_EQ(0, lua_gettop(L));
        // Keep the engine alive for the next test whatever other suites install.
        engine::ScriptEngineManager::getInstance()->detachScriptEngine();
    }

    // Files a recorder returning result under kind for object; returns its id.
    int fileRecorder(void* object, HandlerType kind, int result = 7) {
        // Goes through a global because the closure is made by script text. The global is
        // overwritten by the next call; what keeps the function alive after that is the reference
        // taken below, until the handler is removed, replaced or freed with its object.
        runLua(L, "__handler = recorder(" + std::to_string(result) + ")");
        lua_getglobal(L, "__handler");
        // The top index is the absolute position of the function just pushed, so this also works
        // when the caller has left values on the stack.
        int handler = toluafix_ref_function(L, lua_gettop(L), 0);
        lua_pop(L, 1);
        ScriptHandlerMgr::getInstance()->addObjectHandler(object, handler, kind);
        return handler;
    }

    // Gives an engine object a name in the recorder's descriptions.
    void name(engine::Ref* object, const char* label) {
        // Relies on an object having one box per state: the box pushed here is the same one the
        // engine later passes to the recorder, so looking it up in names finds the label.
        stack->pushObject(object, "cc.Ref");
        lua_getglobal(L, "names");
        // The stack is now box, names; the box is copied to the top because rawset uses up its key
        // and value. With the label pushed, the names table sits at -3.
        lua_pushvalue(L, -2);
        lua_pushstring(L, label);
        lua_rawset(L, -3);
        // Empties the whole stack, not just what was pushed here, so this must not be called while
        // a test still needs values on it.
        lua_settop(L, 0);
    }

    // The calls recorded since the last look, then forgotten.
    std::string takeCalls() {
        // The text is copied out before it is cleared, so a second look with no call in between
        // gives an empty string. Tests use that to prove that nothing was called.
        std::string recorded = globalString(L, "calls");
        runLua(L, "calls = ''");
        return recorded;
    }

    // The template accepts any record type, so pairing is up to the caller: the record must be the
    // one that the event type is read as, for example ScheduleEventData with
    // SCRIPT_EVENT_SCHEDULE. Record and event only need to live until sendEvent returns.
    template <class Record>
    int send(engine::ScriptEventType type, Record* data) {
        engine::ScriptEvent event(type, data);
        return engine->sendEvent(&event);
    }

    // These three are borrowed from the singleton in SetUp and are not released by the fixture.
    LuaEngine* engine = nullptr;
    LuaStack* stack = nullptr;
    lua_State* L = nullptr;
};

// Actions 0 to 4 each reach the handler as a single string. The result 7 is the recorder's
// default, so it shows both that the function ran and that its return value came back through
// sendEvent.
TEST_F(LuaEngineEventsTest, NodeEventsNameTheirAction) {
    Owned<Thing> node(new Thing());
    fileRecorder(node, HandlerType::NODE_EVENT);
    const char* expected[] = {"[enter]", "[exit]", "[enterTransitionFinish]", "[exitTransitionStart]", "[cleanup]"};
    for (int action = 0; action <= 4; ++action) {
        // The record is given the address of the action, not its value, so the variable has to
        // outlive the send.
        engine::ObjectEventData data(node, &action);
        EXPECT_EQ(7, send(engine::SCRIPT_EVENT_NODE, &data));
        EXPECT_EQ(expected[action], takeCalls());
    }
    // One past the last known action: the handler is filed and could run, but no name exists for
    // 5, so the answer is 0 and nothing is recorded.
    int unknown = 5;
    engine::ObjectEventData data(node, &unknown);
    EXPECT_EQ(0, send(engine::SCRIPT_EVENT_NODE, &data));
    EXPECT_EQ("", takeCalls());
    // Through the engine's own helper, as nodes send them.
    EXPECT_EQ(7, engine::ScriptEngineManager::sendNodeEventToScript(node, engine::NODE_ON_CLEANUP));
    EXPECT_EQ("[cleanup]", takeCalls());
    // A null event is answered with 0 rather than read.
    EXPECT_EQ(0, engine->sendEvent(nullptr));
}

TEST_F(LuaEngineEventsTest, MenuTapsCallFuncsAndSchedules) {
    Owned<engine::Node> item(engine::Node::create());
    item->retain(); // the pool keeps the create reference; Owned drops this one
    // The tag is what the tap handler gets as its first argument, ahead of the item itself, which
    // gives "5|item" below.
    item->setTag(5);
    name(item, "item");
    fileRecorder(item, HandlerType::MENU_ITEM_TAP);
    engine::ObjectEventData tap(item);
    EXPECT_EQ(7, send(engine::SCRIPT_EVENT_MENU_CLICKED, &tap));
    EXPECT_EQ("[5|item]", takeCalls());

    Owned<Thing> action(new Thing());
    Owned<Thing> target(new Thing());
    name(target, "target");
    fileRecorder(action, HandlerType::CALL_FUNC, 3);
    // The same parameter takes the address of an int in the node test, so it does not fix a
    // pointer type. The cast makes sure that it receives the object's Ref address and not its
    // Thing address.
    engine::ObjectEventData withTarget(action, static_cast<engine::Ref*>(target));
    engine::ObjectEventData withoutTarget(action, nullptr);
    EXPECT_EQ(3, send(engine::SCRIPT_EVENT_CALL_FUNC, &withTarget));
    // Without a target the function is called with no argument, recorded as "[]"; a nil passed in
    // its place would show as "[nil]".
    EXPECT_EQ(3, send(engine::SCRIPT_EVENT_CALL_FUNC, &withoutTarget));
    EXPECT_EQ("[target][]", takeCalls());

    // Schedules find their function by id and not by object and kind. The kind used here only
    // files the function somewhere, so that it is freed together with action.
    int handler = fileRecorder(action, HandlerType::HANDLER_UNUSED_3, 4);
    engine::ScheduleEventData tick(handler, 0.25f);
    EXPECT_EQ(4, send(engine::SCRIPT_EVENT_SCHEDULE, &tick));
    EXPECT_EQ(4, engine->executeSchedule(handler, 0.5f, nullptr));
    // Id 0 stands for no handler: the answer is 0 and no third bracket appears below. The times
    // 0.25 and 0.5 are exact in float and double, so their text can be compared literally.
    EXPECT_EQ(0, engine->executeSchedule(0, 0.5f, nullptr));
    EXPECT_EQ("[0.25][0.5]", takeCalls());
}

// One layer object holds three handlers at once, each under its own kind, and the event type
// selects which of them runs.
TEST_F(LuaEngineEventsTest, LayerTouchesKeysAndAcceleration) {
    Owned<Thing> layer(new Thing());
    fileRecorder(layer, HandlerType::LAYER_TOUCHES);
    Owned<engine::Touch> first(new engine::Touch());
    Owned<engine::Touch> second(new engine::Touch());
    // The arguments are id, x, y. The id is left out of a single touch event but closes each
    // triple in the multi-touch table.
    first->setTouchInfo(1, 10, 20);
    second->setTouchInfo(2, 30, 40);

    engine::TouchEventData began(engine::TOUCH_PHASE_BEGAN, layer, first, nullptr);
    EXPECT_EQ(7, send(engine::SCRIPT_EVENT_TOUCH, &began));
    // Phase 4 is not a phase the engine has a name for, so the handler is skipped although it is
    // filed.
    engine::TouchEventData badPhase(4, layer, first, nullptr);
    EXPECT_EQ(0, send(engine::SCRIPT_EVENT_TOUCH, &badPhase));
    std::vector<engine::Touch*> touches{first, second};
    engine::TouchesEventData moved(engine::TOUCH_PHASE_MOVED, layer, &touches, nullptr);
    EXPECT_EQ(7, send(engine::SCRIPT_EVENT_TOUCHES, &moved));
    // An empty list of touches does not call the handler with an empty table; it is not called at
    // all and the answer is 0.
    std::vector<engine::Touch*> none;
    engine::TouchesEventData empty(engine::TOUCH_PHASE_ENDED, layer, &none, nullptr);
    EXPECT_EQ(0, send(engine::SCRIPT_EVENT_TOUCHES, &empty));
    // A single touch arrives as separate x and y arguments. Several touches arrive as one flat
    // table of x, y, id triples, so two touches make six elements: 10,20,1 and 30,40,2.
    EXPECT_EQ("[began|10|20][moved|{10,20,1,30,40,2}]", takeCalls());

    fileRecorder(layer, HandlerType::LAYER_KEYPAD);
    // Keys 7 and 18 are passed on by name; 3 has no name and is dropped. The expected 7 is the
    // recorder's result and has nothing to do with the key code 7.
    for (int key : {7, 18, 3}) {
        engine::KeypadEventData keypad(key, layer);
        EXPECT_EQ(key == 3 ? 0 : 7, send(engine::SCRIPT_EVENT_KEYPAD, &keypad));
    }
    EXPECT_EQ("[backClicked][menuClicked]", takeCalls());

    fileRecorder(layer, HandlerType::LAYER_ACCELEROMETER);
    // The four numbers are passed on in the order of the record. They are exact binary fractions
    // or whole numbers, so tostring gives short text: -1.0 becomes "-1".
    engine::Acceleration sample{0.5, 0.25, -1.0, 2.0};
    engine::ObjectEventData acc(layer, &sample);
    EXPECT_EQ(7, send(engine::SCRIPT_EVENT_ACCELEROMETER, &acc));
    EXPECT_EQ("[0.5|0.25|-1|2]", takeCalls());
}

// The handlers are filed in the order 2, 0, 8 while the mask is walked from the lowest bit. Mask 5
// is binary 101, bits 0 and 2, so handler 0 runs first and handler 2 last; bit 8 is not set and
// its handler stays silent.
TEST_F(LuaEngineEventsTest, ControlEventsCallOneHandlerPerSetBitInOrder) {
    Owned<Thing> control(new Thing());
    name(control, "ctrl");
    fileRecorder(control, HandlerType::CONTROL_EVENT_2, 2);
    fileRecorder(control, HandlerType::CONTROL_EVENT_0, 1);
    fileRecorder(control, HandlerType::CONTROL_EVENT_8, 8);
    int mask = 5;
    engine::ObjectEventData data(control, &mask);
    // Both calls record the same text, so only this result tells their order: going by the order
    // of filing would have ended with handler 0 and given 1.
    EXPECT_EQ(2, send(engine::SCRIPT_EVENT_CONTROL, &data)); // the last handler's result
    EXPECT_EQ("[ctrl|5][ctrl|5]", takeCalls());
    // The record still points at mask, so the new value is seen without building another one. Mask
    // 2 is bit 1 alone, which has no handler.
    mask = 2;
    EXPECT_EQ(0, send(engine::SCRIPT_EVENT_CONTROL, &data));
    EXPECT_EQ("", takeCalls());
}

// A common event carries the handler id itself, so this function is only referenced and not filed
// for an object in the registry.
TEST_F(LuaEngineEventsTest, CommonEventsCarryTheirNameAndSource) {
    Owned<Thing> source(new Thing());
    name(source, "src");
    runLua(L, "__handler = recorder(6)");
    lua_getglobal(L, "__handler");
    int handler = toluafix_ref_function(L, lua_gettop(L), 0);
    lua_pop(L, 1);

    engine::CommonEventData withSource(handler, "opened", source, "");
    engine::CommonEventData alone(handler, "");
    // Id 0 again means no handler: the answer is 0 and the name "never" is missing from the
    // recorded text.
    engine::CommonEventData noHandler(0, "never");
    // Longer than the engine passes on: of these 100 characters the script receives the first 63.
    std::string longName(100, 'n');
    engine::CommonEventData cut(handler, longName.c_str());
    EXPECT_EQ(6, send(engine::SCRIPT_EVENT_COMMON, &withSource));
    EXPECT_EQ(6, send(engine::SCRIPT_EVENT_COMMON, &alone));
    EXPECT_EQ(0, send(engine::SCRIPT_EVENT_COMMON, &noHandler));
    EXPECT_EQ(6, send(engine::SCRIPT_EVENT_COMMON, &cut));
    EXPECT_EQ("[opened|src][][" + std::string(63, 'n') + "]", takeCalls());
}

// Files several kinds for one listener and calls handleEvent directly. The kind does two jobs
// there: it selects the function and it decides how the untyped value in HandlerEventData is read,
// so each record must fit the kind it is sent with.
TEST_F(LuaEngineEventsTest, ListenerEventsByHandlerKind) {
    Owned<Thing> listener(new Thing());
    Owned<engine::Touch> touch(new engine::Touch());
    Owned<engine::EventCustom> event(new engine::EventCustom("custom"));
    name(touch, "touch");
    name(event, "event");

    fileRecorder(listener, HandlerType::EVENT_CUSTOM);
    // For a custom event the value is the event object itself, cast to its Ref address, and not a
    // record that points to it.
    HandlerEventData custom(listener, static_cast<engine::Ref*>(event));
    EXPECT_EQ(7, engine->handleEvent(HandlerType::EVENT_CUSTOM, &custom));

    fileRecorder(listener, HandlerType::EVENT_KEYBOARD_RELEASED);
    ListenerKeyboardData key{42, event};
    HandlerEventData keyboard(listener, &key);
    EXPECT_EQ(7, engine->handleEvent(HandlerType::EVENT_KEYBOARD_RELEASED, &keyboard));

    fileRecorder(listener, HandlerType::EVENT_TOUCH_BEGAN);
    ListenerTouchData one{touch, event};
    HandlerEventData touchData(listener, &one);
    EXPECT_EQ(7, engine->handleEvent(HandlerType::EVENT_TOUCH_BEGAN, &touchData));

    fileRecorder(listener, HandlerType::EVENT_TOUCHES_ENDED);
    // The same touch listed twice is passed twice; the touches arrive as one table of objects, not
    // as the flat coordinates of a layer's touch event.
    ListenerTouchesData many{{touch, touch}, event};
    HandlerEventData touchesData(listener, &many);
    EXPECT_EQ(7, engine->handleEvent(HandlerType::EVENT_TOUCHES_ENDED, &touchesData));
    // As with layers, a list without touches calls nothing, although the handler is filed.
    ListenerTouchesData noTouches{{}, event};
    HandlerEventData emptyData(listener, &noTouches);
    EXPECT_EQ(0, engine->handleEvent(HandlerType::EVENT_TOUCHES_ENDED, &emptyData));

    fileRecorder(listener, HandlerType::EVENT_ACCELERATION);
    ListenerAccelerationData sample{{0.125, 0.5, 1.5, 3.0}, event};
    HandlerEventData accData(listener, &sample);
    EXPECT_EQ(7, engine->handleEvent(HandlerType::EVENT_ACCELERATION, &accData));

    fileRecorder(listener, HandlerType::EVENT_MOUSE_SCROLL);
    ListenerMouseData mouse{event};
    HandlerEventData mouseData(listener, &mouse);
    EXPECT_EQ(7, engine->handleEvent(HandlerType::EVENT_MOUSE_SCROLL, &mouseData));

    // The event's place depends on the kind: it comes after the key code, the touch or the table
    // of touches, but before the four acceleration numbers.
    EXPECT_EQ("[event][42|event][touch|event][{touch,touch}|event][event|0.125|0.5|1.5|3][event]", takeCalls());

    // No handler, no record, an unknown kind: nothing is called.
    EXPECT_EQ(0, engine->handleEvent(HandlerType::EVENT_MOUSE_DOWN, &mouseData));
    EXPECT_EQ(0, engine->handleEvent(HandlerType::EVENT_CUSTOM, nullptr));
    // 9999 lies just below the custom kinds, which start at 10000, so it belongs neither to them
    // nor to a kind that was filed here.
    EXPECT_EQ(0, engine->handleEvent(static_cast<HandlerType>(9999), &custom));
    EXPECT_EQ("", takeCalls());
}

TEST_F(LuaEngineEventsTest, TableViewsAssetsManagersAndArmatures) {
    Owned<Thing> view(new Thing());
    Owned<Thing> cell(new Thing());
    name(view, "view");
    name(cell, "cell");
    int zero = 0;

    fileRecorder(view, HandlerType::SCROLLVIEW_SCROLL);
    // The value is a dummy; a scroll handler receives only the view, as "[view]" below shows.
    HandlerEventData scroll(view, &zero);
    EXPECT_EQ(7, engine->handleEvent(HandlerType::SCROLLVIEW_SCROLL, &scroll));
    fileRecorder(view, HandlerType::TABLECELL_TOUCHED);
    TableCellEventData cellRecord{cell};
    HandlerEventData touched(view, &cellRecord);
    EXPECT_EQ(7, engine->handleEvent(HandlerType::TABLECELL_TOUCHED, &touched));
    EXPECT_EQ("[view][view|cell]", takeCalls());

    fileRecorder(view, HandlerType::ASSETSMANAGER_PROGRESS);
    fileRecorder(view, HandlerType::ASSETSMANAGER_SUCCESS);
    // Progress is read as an int through its address and is the handler's only argument: the view
    // is not passed, in contrast to scroll and touch events. Success passes no argument at all.
    int percent = 40;
    HandlerEventData progress(view, &percent);
    HandlerEventData success(view, &zero);
    EXPECT_EQ(7, engine->handleEvent(HandlerType::ASSETSMANAGER_PROGRESS, &progress));
    EXPECT_EQ(7, engine->handleEvent(HandlerType::ASSETSMANAGER_SUCCESS, &success));
    EXPECT_EQ("[40][]", takeCalls());

    // Two objects play a part here: the handler is filed for wrapper, while the records name
    // armature, and it is armature that the script receives.
    Owned<Thing> wrapper(new Thing());
    Owned<Thing> armature(new Thing());
    name(armature, "armature");
    // The handler returns 9, yet handleEvent answers 0 for armature events below. The result is
    // not passed on, so the recorded text is the only proof that the function ran.
    fileRecorder(wrapper, HandlerType::ARMATURE_EVENT, 9);
    ArmatureMovementEventInfo movement{armature, 1, "walk"};
    ArmatureEventData movementEvent{ARMATURE_EVENT_MOVEMENT, &movement};
    ArmatureFrameEventInfo frame{armature, "hit", 3, 4};
    ArmatureEventData frameEvent{ARMATURE_EVENT_FRAME, &frame};
    // Loading progress has no armature to report, so its record is just the address of a float and
    // the handler gets the number alone.
    float loaded = 0.5f;
    ArmatureEventData progressEvent{ARMATURE_EVENT_LOAD_PROGRESS, &loaded};
    // An event type outside the known ones, with a null record: the handler is not called, hence
    // three brackets below for four events.
    ArmatureEventData unknownEvent{7, nullptr};
    for (ArmatureEventData* event : {&movementEvent, &frameEvent, &progressEvent, &unknownEvent}) {
        HandlerEventData data(wrapper, event);
        EXPECT_EQ(0, engine->handleEvent(HandlerType::ARMATURE_EVENT, &data));
    }
    EXPECT_EQ("[armature|1|walk][armature|hit|3|4][0.5]", takeCalls());
}

// handleEventWithResults returns whether the handler was called, and hands the script's answers to
// a reader while they are still on the Lua stack. How many answers the reader sees follows from
// the kind: two for a cell size, one for a cell count.
TEST_F(LuaEngineEventsTest, TableViewDataSourceAsksForItsOwnResultCount) {
    Owned<Thing> view(new Thing());
    name(view, "view");
    runLua(L, R"(
        __handler = function(v, index) calls = calls .. '[' .. describe(v) .. '|' .. tostring(index) .. ']'
            return 120, 40 end
    )");
    lua_getglobal(L, "__handler");
    int handler = toluafix_ref_function(L, lua_gettop(L), 0);
    lua_pop(L, 1);
    ScriptHandlerMgr::getInstance()->addObjectHandler(view, handler, HandlerType::TABLECELL_SIZE_FOR_INDEX);
    // A second id for the same function. A filed id is freed with its object, so each of the two
    // kinds needs one of its own.
    ScriptHandlerMgr::getInstance()->addObjectHandler(view, stack->reallocateScriptHandler(handler),
                                                      HandlerType::TABLEVIEW_CELL_COUNT);
    // reallocateScriptHandler leaves the function on the stack; this removes it.
    lua_settop(L, 0);

    TableViewIndex index = 3;
    // The size query expects the address of a pointer to the index, one level more than the other
    // values here.
    TableViewIndex* indexPointer = &index;
    HandlerEventData sizeQuery(view, &indexPointer);
    std::vector<double> results;
    // With count results on the stack, -count is the first one, so walking down from count to 1
    // collects them in the order the script returned them. The reader also has to pop them.
    auto reader = [&](lua_State* S, int count) {
        for (int i = count; i >= 1; --i)
            results.push_back(lua_tonumber(S, -i));
        lua_pop(S, count);
    };
    // The count given here is 1, yet the reader receives two numbers, 120 and 40, because a cell
    // size always consists of two.
    EXPECT_EQ(1, engine->handleEventWithResults(HandlerType::TABLECELL_SIZE_FOR_INDEX, &sizeQuery, 1, reader));
    EXPECT_EQ((std::vector<double>{120, 40}), results);

    results.clear();
    int zero = 0;
    HandlerEventData countQuery(view, &zero);
    EXPECT_EQ(1, engine->handleEventWithResults(HandlerType::TABLEVIEW_CELL_COUNT, &countQuery, 1, reader));
    // The function again returns 120, 40, but a cell count keeps only the first value. It was
    // called with the view alone, so its index parameter is nil.
    EXPECT_EQ((std::vector<double>{120}), results);
    EXPECT_EQ("[view|3][view|nil]", takeCalls());

    // A requested count of 0 prevents the call, even with a handler filed. The next line uses a
    // kind that is no data source query and is turned down as well.
    EXPECT_EQ(0, engine->handleEventWithResults(HandlerType::TABLECELL_SIZE_FOR_INDEX, &sizeQuery, 0, reader));
    EXPECT_EQ(0, engine->handleEventWithResults(HandlerType::EVENT_CUSTOM, &sizeQuery, 1, reader));
    EXPECT_EQ("", takeCalls());
}

TEST_F(LuaEngineEventsTest, ScriptErrorsInHandlersGiveZeroAndAnEmptyStack) {
    Owned<Thing> node(new Thing());
    runLua(L, "function __G__ERROR_TRACKBACK__(m) handler_error = tostring(m) end");
    runLua(L, "__handler = function() error('handler broke') end");
    lua_getglobal(L, "__handler");
    int handler = toluafix_ref_function(L, lua_gettop(L), 0);
    lua_settop(L, 0);
    ScriptHandlerMgr::getInstance()->addObjectHandler(node, handler, HandlerType::NODE_EVENT);
    // Sending a node event empties the stack even when the handler fails; TearDown would find this
    // string otherwise.
    lua_pushstring(L, "left over from someone");
    EXPECT_EQ(0, engine::ScriptEngineManager::sendNodeEventToScript(node, engine::NODE_ON_ENTER));
    EXPECT_NE(std::string::npos, globalString(L, "handler_error").find("handler broke"));
    // The Lua state is shared, so the error handler is removed before another test's errors could
    // reach it.
    runLua(L, "__G__ERROR_TRACKBACK__ = nil");
}

TEST_F(LuaEngineEventsTest, ParseConfigAndEngineForwarders) {
    // No script function __onParseConfig exists yet, which counts as not parsed rather than as an
    // error.
    EXPECT_FALSE(engine->parseConfig(1, "{}"));
    // Answers by length, so both outcomes can be tried: the seven characters of {"a":1} give true,
    // the two of {} give false.
    runLua(L, "function __onParseConfig(kind, text) parsed = kind .. ':' .. text return #text > 2 end");
    EXPECT_TRUE(engine->parseConfig(1, "{\"a\":1}"));
    EXPECT_EQ("1:{\"a\":1}", globalString(L, "parsed"));
    EXPECT_FALSE(engine->parseConfig(0, "{}"));
    runLua(L, "__onParseConfig = nil");

    // A left-over value must not survive: executeString on the engine returns 8 and leaves the
    // stack empty, junk included.
    lua_pushstring(L, "junk");
    EXPECT_EQ(8, engine->executeString("return 8"));
    EXPECT_EQ(0, lua_gettop(L));
    EXPECT_EQ(engine::kScriptTypeLua, engine->getScriptType());
}

// ---- handler registry ---------------------------------------------------------

TEST_F(LuaEngineEventsTest, ReplacingAHandlerFreesTheOldFunction) {
    // Both recorders would write the same text, so they return 1 and 2 to show which one ran.
    // Filing a second function under the same object and kind drops the first id from the function
    // map, so it can no longer be pushed.
    Owned<Thing> node(new Thing());
    int first = fileRecorder(node, HandlerType::NODE_EVENT, 1);
    int second = fileRecorder(node, HandlerType::NODE_EVENT, 2);
    EXPECT_FALSE(stack->pushFunctionByHandler(first));
    EXPECT_EQ(second, ScriptHandlerMgr::getInstance()->getObjectHandler(node, HandlerType::NODE_EVENT));
    EXPECT_EQ(2, engine::ScriptEngineManager::sendNodeEventToScript(node, engine::NODE_ON_EXIT));
    EXPECT_EQ("[exit]", takeCalls());

    ScriptHandlerMgr::getInstance()->removeObjectHandler(node, HandlerType::NODE_EVENT);
    EXPECT_FALSE(stack->pushFunctionByHandler(second));
    EXPECT_EQ(0, ScriptHandlerMgr::getInstance()->getObjectHandler(node, HandlerType::NODE_EVENT));
    // The id was already freed above, which does not matter here, since a null object is turned
    // away before anything is filed.
    ScriptHandlerMgr::getInstance()->addObjectHandler(nullptr, second, HandlerType::NODE_EVENT); // ignored
    EXPECT_EQ(0, ScriptHandlerMgr::getInstance()->getObjectHandler(nullptr, HandlerType::NODE_EVENT));
}

// A handler may change its own registration while it runs. The first function files a second one
// in its own place and forces a garbage collection, and it must still finish and return 1. The
// second unregisters itself and must still return 2. The third event then finds no handler.
TEST_F(LuaEngineEventsTest, NodeHandlersReplacedOrRemovedDuringTheirOwnCall) {
    Owned<Thing> node(new Thing());
    stack->pushObject(node, "cc.Ref");
    lua_setglobal(L, "node");
    // Kind 0 is NODE_EVENT. The inner function is created while the outer one runs, so it sees
    // only later events: "enter" goes to the first function and "exit" to the second.
    runLua(L, R"(
        local mgr = ScriptHandlerMgr:getInstance()
        mgr:registerScriptHandler(node, function(action)
            calls = calls .. 'first:' .. action .. ';'
            mgr:registerScriptHandler(node, function(later)
                calls = calls .. 'second:' .. later .. ';'
                mgr:unregisterScriptHandler(node, 0)
                return 2
            end, 0)
            collectgarbage() -- the running function is no longer filed anywhere
            return 1
        end, 0)
    )");
    EXPECT_EQ(1, engine::ScriptEngineManager::sendNodeEventToScript(node, engine::NODE_ON_ENTER));
    EXPECT_EQ("first:enter;", takeCalls());
    EXPECT_EQ(2, engine::ScriptEngineManager::sendNodeEventToScript(node, engine::NODE_ON_EXIT));
    EXPECT_EQ("second:exit;", takeCalls());
    EXPECT_EQ(0, engine::ScriptEngineManager::sendNodeEventToScript(node, engine::NODE_ON_CLEANUP));
    EXPECT_EQ("", takeCalls());
    // Drops the script's hold on the box, since globals stay alive into later tests.
    runLua(L, "node = nil");
}

// A lambda without captures is needed to convert to a Lua C function, so the inner node is handed
// over through this variable instead.
Thing* g_innerNode = nullptr;

// Checks a nested call: the outer handler calls a native function, which sends an event to the
// inner node and gets the inner handler's result, before the outer handler continues with its
// locals intact.
TEST_F(LuaEngineEventsTest, AHandlerMaySendAnotherNodeEventAndKeepItsOwnStack) {
    Owned<Thing> outer(new Thing());
    Owned<Thing> inner(new Thing());
    g_innerNode = inner;
    // A native function a script calls, which makes the engine send an event.
    lua_register(L, "sendInner", [](lua_State* state) -> int {
        // Something in the native function's own frame for the nested event to meet. Only the top
        // value is returned, so the integer pushed last is what the script gets.
        lua_pushstring(state, "the native function's own value");
        const int result = engine::ScriptEngineManager::sendNodeEventToScript(g_innerNode, engine::NODE_ON_EXIT);
        lua_pushinteger(state, result);
        return 1;
    });
    runLua(L, R"(
        outerHandler = function(action)
            calls = calls .. 'outer(' .. action .. ')'
            local answer = sendInner()
            calls = calls .. 'back(' .. answer .. ')'
            return answer + 1
        end
        innerHandler = function(action) calls = calls .. 'inner(' .. action .. ')' return 4 end
    )");
    // The reference is taken from stack index 1, which is right only because the stack is empty at
    // the start of each round; the settop at the end keeps it so.
    for (const auto& [object, name] :
         {std::pair<Thing*, const char*>{outer, "outerHandler"}, {inner, "innerHandler"}}) {
        lua_getglobal(L, name);
        ScriptHandlerMgr::getInstance()->addObjectHandler(object, toluafix_ref_function(L, 1, 0),
                                                          HandlerType::NODE_EVENT);
        lua_settop(L, 0);
    }
    // The inner handler answers 4 and the outer adds 1, giving 5. The second round shows that the
    // first left neither the stack nor the handlers in a state that changes the next call.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(5, engine::ScriptEngineManager::sendNodeEventToScript(outer, engine::NODE_ON_ENTER));
        EXPECT_EQ("outer(enter)inner(exit)back(4)", takeCalls());
    }
    runLua(L, "sendInner = nil; outerHandler = nil; innerHandler = nil");
    g_innerNode = nullptr;
}

// Runs a table of registry changes in order. The steps build on each other, so moving one changes
// what later ones expect: after "remove", object a has only its MENU_ITEM_TAP entry left, and the
// custom step counts on from that.
TEST_F(LuaEngineEventsTest, HandlerLookUpsFollowEveryChangeOfTheRegistry) {
    ScriptHandlerMgr* registry = ScriptHandlerMgr::getInstance();
    Owned<Thing> a(new Thing());
    Owned<Thing> b(new Thing());
    const HandlerType node = HandlerType::NODE_EVENT;
    // Each step asks first, so a remembered answer would show after the
    // change. The ids are not real handlers: none of them has a function.
    const struct Step {
        // Printed when a step fails, to tell the steps apart.
        const char* change;
        std::function<void()> apply;
        // Object and kind that are looked up before and after the change. They need not be what
        // the change touches: "other kind" files a tap handler and checks that the node handler
        // 900022 is still found.
        Thing* object;
        HandlerType kind;
        int expected;
    } steps[] = {
        {"add", [&] { registry->addObjectHandler(a, 900021, node); }, a, node, 900021},
        {"replace", [&] { registry->addObjectHandler(a, 900022, node); }, a, node, 900022},
        {"other object", [&] { registry->addObjectHandler(b, 900023, node); }, b, node, 900023},
        {"other kind", [&] { registry->addObjectHandler(a, 900024, HandlerType::MENU_ITEM_TAP); }, a, node, 900022},
        {"remove", [&] { registry->removeObjectHandler(a, node); }, a, node, 0},
        // A custom kind follows the last entry's: MENU_ITEM_TAP (1) + 1.
        {"custom", [&] { registry->addCustomHandler(a, 900025); }, a, HandlerType::CALL_FUNC, 900025},
        {"remove all", [&] { registry->removeObjectAllHandlers(a); }, a, HandlerType::MENU_ITEM_TAP, 0},
        {"after all", [&] { registry->addObjectHandler(a, 900026, HandlerType::MENU_ITEM_TAP); }, a,
         HandlerType::MENU_ITEM_TAP, 900026},
    };
    for (const Step& step : steps) {
        // The answer is dropped on purpose; asking gives the registry the chance to remember the
        // old state.
        registry->getObjectHandler(step.object, step.kind);
        step.apply();
        EXPECT_EQ(step.expected, registry->getObjectHandler(step.object, step.kind)) << step.change;
    }
    registry->removeObjectAllHandlers(a);
    registry->removeObjectAllHandlers(b);
    EXPECT_EQ(0, registry->getObjectHandler(b, node));
}

// Plain and cached pushes must agree on one box, since scripts compare objects by box and use them
// as table keys. Thing is held by a raw pointer here because it has to die in the middle of the
// test.
TEST_F(LuaEngineEventsTest, CachedPushesGiveAnObjectItsOneBoxUntilItDies) {
    Thing* thing = new Thing();
    stack->pushObjectCached(thing, "cc.Ref");
    stack->pushObjectCached(thing, "cc.Ref");
    stack->pushObject(thing, "cc.Ref");
    EXPECT_TRUE(lua_rawequal(L, 1, 2));
    EXPECT_TRUE(lua_rawequal(L, 2, 3));
    // Takes the third box off the stack and keeps it reachable, so that it can still be examined
    // after the object's death.
    lua_setglobal(L, "box");
    lua_settop(L, 0);
    // Drops the only reference. The box outlives the object but no longer points to it, which
    // tolua.isnull reports.
    thing->release();
    runLua(L, "dead = tostring(tolua.isnull(box)); box = nil");
    EXPECT_EQ("true", globalString(L, "dead"));

    // Another state gets a box of its own for an object this one has cached.
    Owned<Thing> shared(new Thing());
    stack->pushObjectCached(shared, "cc.Ref");
    lua_settop(L, 0);
    LuaStack* second = LuaStack::create();
    // Gives the test its own reference to the second stack; the release at the end pairs with it,
    // and S must not be used after that.
    second->retain();
    lua_State* S = second->getLuaState();
    // The new Lua state knows none of the classes that SetUp registered in the first one.
    ensureClasses(S, {{"cc.Ref", ""}});
    second->pushObjectCached(shared, "cc.Ref");
    second->pushObjectCached(shared, "cc.Ref");
    ASSERT_EQ(LUA_TUSERDATA, lua_type(S, 1));
    // The box is a userdata whose first bytes hold the object's address. A cache entry carried
    // over from the first state would have left something else here.
    EXPECT_EQ(static_cast<Thing*>(shared), *static_cast<void**>(lua_touserdata(S, 1)));
    EXPECT_TRUE(lua_rawequal(S, 1, 2));
    second->release();
}

// A custom kind is one above the object's last entry, or 10000 when the object has no entry. It is
// therefore worked out per object and is not unique across objects.
TEST_F(LuaEngineEventsTest, CustomKindsStartAt10000AndFollowTheLastEntry) {
    ScriptHandlerMgr* registry = ScriptHandlerMgr::getInstance();
    Owned<Thing> fresh(new Thing());
    EXPECT_EQ(HandlerType::CUSTOM_HANDLER_BASE, registry->addCustomHandler(fresh, 11));
    EXPECT_EQ(static_cast<HandlerType>(10001), registry->addCustomHandler(fresh, 12));
    EXPECT_EQ(11, registry->getObjectHandler(fresh, HandlerType::CUSTOM_HANDLER_BASE));

    Owned<Thing> node(new Thing());
    registry->addObjectHandler(node, 0, HandlerType::NODE_EVENT); // id 0 is stored, reads as none
    EXPECT_EQ(0, registry->getObjectHandler(node, HandlerType::NODE_EVENT));
    // Although id 0 reads as no handler, its entry exists with kind 0, so the next custom kind is
    // 1, which is MENU_ITEM_TAP, and not 10000.
    EXPECT_EQ(HandlerType::MENU_ITEM_TAP, registry->addCustomHandler(node, 13));
    registry->removeObjectHandler(node, HandlerType::NODE_EVENT);
    registry->removeObjectHandler(node, HandlerType::MENU_ITEM_TAP);
    // With both entries removed the object counts as new, and numbering starts at the base again.
    EXPECT_EQ(HandlerType::CUSTOM_HANDLER_BASE, registry->addCustomHandler(node, 14));
    registry->removeObjectAllHandlers(fresh);
    registry->removeObjectAllHandlers(node);
}

// When the last reference goes, both handlers of the object are freed, the built-in and the custom
// kind alike, and the box that the script still holds is emptied.
TEST_F(LuaEngineEventsTest, DyingObjectsEmptyTheirBoxesAndFreeTheirHandlers) {
    Thing* node = new Thing();
    stack->pushObject(node, "cc.Ref");
    lua_setglobal(L, "box");
    int handler = fileRecorder(node, HandlerType::NODE_EVENT);
    int custom = stack->reallocateScriptHandler(handler);
    // Removes the function that reallocateScriptHandler left on the stack.
    lua_settop(L, 0);
    ScriptHandlerMgr::getInstance()->addCustomHandler(node, custom);
    node->release();

    EXPECT_FALSE(stack->pushFunctionByHandler(handler));
    EXPECT_FALSE(stack->pushFunctionByHandler(custom));
    runLua(L, "dead = tostring(tolua.isnull(box))");
    EXPECT_EQ("true", globalString(L, "dead"));
}

TEST_F(LuaEngineEventsTest, ScriptClassRegistersHandlersForAnyObject) {
    Owned<Thing> node(new Thing());
    name(node, "node");
    stack->pushObject(node, "cc.Ref");
    lua_setglobal(L, "node");
    // Uses the registry as scripts see it. Kind 2.9 is returned unchanged but filed as 2, which is
    // CALL_FUNC. The node handler of kind 0 is filed and removed again. A value that is not a
    // function raises an error naming the method, caught by pcall.
    runLua(L, R"(
        local mgr = ScriptHandlerMgr:getInstance()
        returned = mgr:registerScriptHandler(node, recorder(5), 2.9)
        unregistered = mgr:registerScriptHandler(node, recorder(6), 0)
        mgr:unregisterScriptHandler(node, 0)
        ok_nil = pcall(mgr.registerScriptHandler, mgr, nil, recorder(1), 0)
        ok_bad, bad_message = pcall(mgr.registerScriptHandler, mgr, node, 'not a function', 0)
    )");
    EXPECT_EQ(2.9, globalNumber(L, "returned"));
    EXPECT_NE(std::string::npos, globalString(L, "bad_message").find("registerScriptHandler"));
    engine::ObjectEventData data(node, static_cast<engine::Ref*>(node));
    EXPECT_EQ(5, send(engine::SCRIPT_EVENT_CALL_FUNC, &data)); // kind 2.9 was filed as 2
    // The kind 0 handler was unregistered by the script, so recorder(6) must not answer.
    EXPECT_EQ(0, engine::ScriptEngineManager::sendNodeEventToScript(node, engine::NODE_ON_ENTER));
    EXPECT_EQ("[node]", takeCalls());
    runLua(L, "ScriptHandlerMgr:getInstance():removeObjectAllHandlers(node)");
    EXPECT_EQ(0, ScriptHandlerMgr::getInstance()->getObjectHandler(node, HandlerType::CALL_FUNC));
}

TEST_F(LuaEngineEventsTest, CallFuncClonesCarryTheirOwnHandler) {
    // The callback the call-func binding installs: the action's event goes to the engine.
    auto sendCallFunc = [](engine::Ref* action, engine::Node* target) {
        engine::ObjectEventData data(action, target);
        engine::ScriptEvent event(engine::SCRIPT_EVENT_CALL_FUNC, &data);
        engine::ScriptEngineManager::sendEventToScript(event);
    };
    ScriptHandlerMgr* registry = ScriptHandlerMgr::getInstance();
    // Held by a raw pointer because the source has to die before its clone is used.
    auto* source = new LuaCallFunc();
    source->initWithFunction(sendCallFunc);
    // A clone needs a function of its own to call, so without a filed CALL_FUNC handler there is
    // none to make.
    EXPECT_EQ(nullptr, source->clone()); // no CALL_FUNC handler yet

    Owned<engine::Node> target(engine::Node::create());
    target->retain(); // the pool keeps the create reference; Owned drops this one
    name(target, "target");
    int handler = fileRecorder(source, HandlerType::CALL_FUNC);
    LuaCallFunc* copy = nullptr;
    {
        // The pool ends with this block and drops its reference to the clone. The retain inside
        // the block is what keeps copy valid afterwards, and from then on the test owns it.
        engine::AutoreleasePool pool; // the clone is autoreleased
        copy = source->clone();
        ASSERT_NE(nullptr, copy);
        copy->retain();
    }
    // The clone has a different id for the same Lua function; sharing one id would leave it
    // without a function once the source is released.
    int copyHandler = registry->getObjectHandler(copy, HandlerType::CALL_FUNC);
    EXPECT_NE(0, copyHandler);
    EXPECT_NE(handler, copyHandler);

    source->release(); // frees the source's handler, not the copy's
    EXPECT_FALSE(stack->pushFunctionByHandler(handler));
    // The target has to be set before execute, which passes it to the callback, and from there it
    // reaches the script as the handler's only argument.
    copy->startWithTarget(target);
    copy->execute();
    EXPECT_EQ("[target]", takeCalls());

    // The last reference to the clone: its death frees its own handler too.
    copy->release();
    EXPECT_FALSE(stack->pushFunctionByHandler(copyHandler));
}

} // namespace
