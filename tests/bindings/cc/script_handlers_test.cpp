// Script handlers of nodes, menu items, call-func actions and the scheduler,
// driven by the engine's own events and ticks.
#include "tests/bindings/manual_fixture.h"

#include "engine/base/Director.h"
#include "engine/menus/MenuItem.h"
#include "scripting/LuaCallFunc.h"
#include "scripting/ScriptHandlerMgr.h"

namespace manual_test {
namespace {

using ManualHandlers = ManualTest;
using HandlerType = ScriptHandlerMgr::HandlerType;

// Registers Lua functions as handlers, lets the engine fire them and compares a log. The recorder
// functions and the inline ones append to the script global calls; takeCalls returns that text and
// empties it, so each check sees just what happened since the last one. Handler counts are
// compared with a baseline taken beforehand to show when a registration is freed. The call-func
// tests add what an action keeps alive: its handler and an optional extra table.
TEST_F(ManualHandlers, NodeLifeCycleEventsReachTheLatestHandler) {
    auto* kept = engine::Node::create();
    // The test's own reference keeps the node alive while it is outside the scene; release() at
    // the end gives it back.
    kept->retain();
    setGlobal("node", kept, "cc.Node");
    ASSERT_EQ("", run(R"(
        node:registerScriptHandler(recorder('old'))
        node:registerScriptHandler(recorder('h'))
        scene:addChild(node)
    )"));
    auto* director = engine::Director::getInstance();
    director->mainLoop(0.0f);
    // 'old' is absent because the second registration replaced the first. Each event passes its
    // name to the handler as the argument.
    EXPECT_EQ("h(enter)h(enterTransitionFinish)", takeCalls());
    ASSERT_EQ("", run("node:removeFromParent()"));
    EXPECT_EQ("h(exitTransitionStart)h(exit)h(cleanup)", takeCalls());

    // nil leaves no effective handler; unregister frees the id.
    ASSERT_EQ("", run("node:registerScriptHandler(nil); scene:addChild(node)"));
    EXPECT_EQ("", takeCalls());
    // Taken after the nil registration, so the steps below measure one handler coming and going:
    // plus one on registering, back to the baseline on unregistering.
    const int before = handlerCount();
    ASSERT_EQ("", run("node:registerScriptHandler(recorder('again'))"));
    EXPECT_EQ(before + 1, handlerCount());
    ASSERT_EQ("", run("node:unregisterScriptHandler()"));
    EXPECT_EQ(before, handlerCount());
    run("node:removeFromParent(); node = nil");
    kept->release();
}

TEST_F(ManualHandlers, HandlersAreFreedWhenTheirNodeDies) {
    const int before = handlerCount();
    ASSERT_EQ("", run("local n = cc.Node:create(); n:registerScriptHandler(recorder('n'))"));
    EXPECT_EQ(before + 1, handlerCount());
    // Nothing retained the node, so draining destroys it. Its handler must go too, although the
    // script never unregistered it.
    drain();
    EXPECT_EQ(before, handlerCount());
}

// The handler receives the item's tag and the item itself, which the log shows as 5 and its class
// name. After unregistering, activating the same item must stay silent.
TEST_F(ManualHandlers, MenuItemTapsReachTheTapHandlerWithTagAndItem) {
    auto* item = engine::MenuItem::create();
    item->setTag(5);
    setGlobal("item", item, "cc.MenuItem");
    ASSERT_EQ("", run("item:registerScriptTapHandler(recorder('tap'))"));
    item->activate();
    EXPECT_EQ("tap(5,cc.MenuItem)", takeCalls());
    ASSERT_EQ("", run("item:unregisterScriptTapHandler()"));
    item->activate();
    EXPECT_EQ("", takeCalls());
    run("item = nil");
}

TEST_F(ManualHandlers, ScheduledScriptFunctionsTickUntilUnscheduled) {
    // Interval 0 means a call on each tick, with that tick's elapsed time. The third argument
    // starts the entry paused, so 'paused' must not appear in the log.
    ASSERT_EQ("", run(R"(
        scheduler = cc.Director:getInstance():getScheduler()
        entry = scheduler:scheduleScriptFunc(recorder('tick'), 0, false)
        pausedEntry = scheduler:scheduleScriptFunc(recorder('paused'), 0, true)
    )"));
    EXPECT_EQ("number", eval("type(entry)"));
    tick(0.5f);
    tick(0.25f);
    EXPECT_EQ("tick(0.5)tick(0.25)", takeCalls());
    ASSERT_EQ("", run("scheduler:unscheduleScriptEntry(entry); scheduler:unscheduleScriptEntry(pausedEntry)"));
    tick(0.5f);
    EXPECT_EQ("", takeCalls());
    // Entry ids that name nothing are ignored.
    EXPECT_EQ("", run("scheduler:unscheduleScriptEntry(-1); scheduler:unscheduleScriptEntry(1e20)"));
    run("scheduler, entry, pausedEntry = nil");
}

// The second node passes 'x' as priority. The call raises no error but schedules nothing, so
// 'never' stays out of the log while the first node receives the elapsed time.
TEST_F(ManualHandlers, UpdateHandlersTickWithTheElapsedTimeUntilUnscheduled) {
    ASSERT_EQ("", run(R"(
        node = cc.Node:create()
        scene:addChild(node)
        node:scheduleUpdateWithPriorityLua(recorder('update'), 0)
        other = cc.Node:create()
        scene:addChild(other)
        other:scheduleUpdateWithPriorityLua(recorder('never'), 'x')
    )"));
    tick(0.5f);
    EXPECT_EQ("update(0.5)", takeCalls());
    ASSERT_EQ("", run("node:unscheduleUpdate()"));
    tick(0.5f);
    EXPECT_EQ("", takeCalls());
    run("node:removeFromParent(); other:removeFromParent(); node, other = nil");
}

class ManualCallFunc : public ManualTest {
protected:
    LuaCallFunc* action(const char* name) { return global<LuaCallFunc>(name); }
    // With a null target startWithTarget is skipped, so the action runs without ever having been
    // given a node and its handler sees nil.
    void execute(LuaCallFunc* a, engine::Node* target) {
        if (target)
            a->startWithTarget(target);
        a->execute();
    }
};

// The second argument of create reaches the handler only if it is a table. It is handed over as
// the same table, not a copy, which t == extra checks.
TEST_F(ManualCallFunc, CallsTheHandlerWithTargetAndOnlyATableExtra) {
    auto* node = engine::Node::create();
    setGlobal("node", node, "cc.Node");
    ASSERT_EQ("", run(R"(
        extra = {a = 1}
        plain = cc.CallFunc:create(recorder('plain'))
        withTable = cc.CallFunc:create(function(n, t) calls = calls .. describe(n) .. tostring(t == extra) end, extra)
        withNumber = cc.CallFunc:create(recorder('number'), 5)
        noTarget = cc.CallFunc:create(recorder('none'))
    )"));
    EXPECT_EQ("cc.CallFunc", eval("tolua.type(plain)"));
    execute(action("plain"), node);
    execute(action("withTable"), node);
    execute(action("withTable"), node);
    execute(action("withNumber"), node);
    execute(action("noTarget"), nullptr);
    // Read in order: plain gets the node; withTable runs twice and logs the class and 'true' each
    // time; the number 5 is dropped, leaving the node alone; the last action has no target.
    EXPECT_EQ("plain(cc.Node)cc.Nodetruecc.Nodetruenumber(cc.Node)none(nil)", takeCalls());
    run("node, extra, plain, withTable, withNumber, noTarget = nil");
}

TEST_F(ManualCallFunc, RunsInsideARepeatedSequenceOnEveryExecution) {
    ASSERT_EQ("", run(R"(
        node = cc.Node:create()
        scene:addChild(node)
        extra = {}
        local f = cc.CallFunc:create(function(n, t) calls = calls .. (t == extra and 'same' or 'other') end, extra)
        node:runAction(cc.Repeat:create(f, 3))
    )"));
    // Eight ticks are more than the three repetitions need, so the log also shows that the
    // sequence stops by itself.
    for (int i = 0; i < 8; ++i)
        tick(0.05f);
    EXPECT_EQ("samesamesame", takeCalls());
    run("node:removeFromParent(); node, extra = nil");
}

// watch has weak keys, so the extra table's entry lasts only while something else holds the table.
// The local ends with its chunk and the callback does not capture it, which leaves the actions as
// its holders.
TEST_F(ManualCallFunc, ClonesOwnTheirHandlerAndShareTheExtraUntilTheLastGoes) {
    auto* node = engine::Node::create();
    node->retain();
    ASSERT_EQ("", run(R"(
        watch = setmetatable({}, {__mode = 'k'})
        local extra = {}
        watch[extra] = true
        source = cc.CallFunc:create(function(n, t) calls = calls .. (watch[t] and 'extra' or 'missing') end, extra)
    )"));
    LuaCallFunc* source = action("source");
    LuaCallFunc* copy = source->clone();
    // The copy needs a reference of its own to survive the drain below.
    copy->retain();
    ScriptHandlerMgr* registry = ScriptHandlerMgr::getInstance();
    const int sourceHandler = registry->getObjectHandler(source, HandlerType::CALL_FUNC);
    const int copyHandler = registry->getObjectHandler(copy, HandlerType::CALL_FUNC);
    // An id of 0 stands for no handler. Two different ids show that the copy registered its own,
    // so freeing the source's cannot silence the copy.
    EXPECT_NE(0, copyHandler);
    EXPECT_NE(sourceHandler, copyHandler);

    // The source goes first: the copy still calls the function with the extra table.
    run("source = nil; collectgarbage()");
    drain();
    run("collectgarbage()");
    copy->startWithTarget(node);
    copy->execute();
    EXPECT_EQ("extra", takeCalls());
    // Entries are counted with pairs because # does not see keys that are tables.
    EXPECT_EQ("1", eval("(function() local n = 0 for _ in pairs(watch) do n = n + 1 end return n end)()"));

    // The last holder goes: the extra table is released.
    copy->release();
    run("collectgarbage()");
    EXPECT_EQ("0", eval("(function() local n = 0 for _ in pairs(watch) do n = n + 1 end return n end)()"));
    node->release();
    run("watch = nil");
}

// The action is created on a coroutine's own Lua state, and the coroutine is collected before the
// action runs. The callback and its extra table must therefore not depend on that state, or
// execute() would use one that no longer exists.
TEST_F(ManualCallFunc, AnActionMadeInsideACoroutineOutlivesIt) {
    auto* node = engine::Node::create();
    ASSERT_EQ("", run(R"(
        local co = coroutine.create(function()
            made = cc.CallFunc:create(function(n, t) calls = calls .. describe(n) .. describe(t) end, {1, 2})
        end)
        assert(coroutine.resume(co))
        co = nil
        collectgarbage()
        collectgarbage()
    )"));
    execute(action("made"), node);
    EXPECT_EQ("cc.Node{1,2}", takeCalls());
    run("made = nil");
}

} // namespace
} // namespace manual_test
