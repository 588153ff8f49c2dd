// Asset managers and 3D particle systems from scripts: the generated forms
// and texts, the script delegate and listener, and particle systems stepped
// by the scheduler.

#include "bindings/manual/extension/module.h"
#include "engine/extension/AssetsAndParticles3D.h"
#include "lua_engine_extension_auto.h"
#include "tests/bindings/manual_fixture.h"
#include "scripting/ScriptHandlerMgr.h"

namespace {

// Opens the extension module on top of the usual start-up, then drives its objects from script and
// from C++. Tests leave their objects in the globals `system`, `manager` and `listener`, which
// TearDown clears while the Lua state still exists. Time passes only through tick(), so particle
// counts and delayed events can be worked out exactly.
class ExtensionAssetsParticles : public manual_test::ManualTest {
protected:
    void SetUp() override {
        ManualTest::SetUp();
        lua_engine_extension_openModule(L);
    }
    void TearDown() override {
        // The scene may hold the system as a child, so clearing the global would not be enough to
        // let it go. The check covers tests that never made one.
        run("if system then system:removeFromParent() end; system = nil; manager = nil; listener = nil");
        ManualTest::TearDown();
    }
};

TEST_F(ExtensionAssetsParticles, AParticleSystemEmitsWhileRunningHoldsWhilePausedAndDiesOutAfterStop) {
    // The built-in emitter: 20 a second, each living one second.
    ASSERT_EQ("", run("system = cc.PUParticleSystem3D:create(); scene:addChild(system)"));
    EXPECT_EQ("0", eval("system:getAliveParticleCount()"));
    ASSERT_EQ("", run("system:startParticleSystem()"));
    // At 20 a second, each quarter of a second makes five particles, so two ticks give ten and an
    // elapsed time of 0.5.
    tick(0.25f);
    tick(0.25f);
    EXPECT_EQ("10", eval("system:getAliveParticleCount()"));
    EXPECT_EQ("0.5", eval("system:getTimeElapsedSinceStart()"));
    ASSERT_EQ("", run("system:pauseParticleSystem()"));
    // A full second passes while paused. Had the particles aged, all ten would have reached their
    // one-second life and died.
    tick(0.5f);
    tick(0.5f);
    EXPECT_EQ("10 2", eval("system:getAliveParticleCount() .. ' ' .. system:getState()"));
    ASSERT_EQ("", run("system:resumeParticleSystem()"));
    tick(0.25f); // five more; the first five have 0.5 s left
    EXPECT_EQ("15", eval("system:getAliveParticleCount()"));
    // Stopping ends only the emission. Unlike in a pause, the living particles go on ageing.
    ASSERT_EQ("", run("system:stopParticleSystem()"));
    tick(0.25f); // none made
    EXPECT_EQ("15", eval("system:getAliveParticleCount()"));
    tick(0.25f); // the first five die
    EXPECT_EQ("10", eval("system:getAliveParticleCount()"));
    // The ten left are 0.75 and 0.5 seconds old, so both groups pass one second here and the state
    // falls back to 0.
    tick(0.5f);
    tick(0.5f);
    EXPECT_EQ("0 0", eval("system:getAliveParticleCount() .. ' ' .. system:getState()"));
}

TEST_F(ExtensionAssetsParticles, TheQuotaCapsTheLivingParticlesAndAPoolListsThem) {
    // The two literals join without a space, but the closing bracket ends the first statement and
    // Lua still reads the next one correctly.
    ASSERT_EQ("", run("system = cc.PUParticleSystem3D:create(); scene:addChild(system)"
                      "system:setParticleQuota(3); system:startParticleSystem()"));
    // Half a second would make ten particles; the quota stops at three.
    tick(0.5f);
    EXPECT_EQ("3 3", eval("system:getAliveParticleCount() .. ' ' .. system:getParticleQuota()"));
    // This is the same object as the script global, so the list of its pool can be compared with
    // the count the script saw.
    auto* system = global<engine::ParticleSystem3D>("system");
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->getParticlePool().getActiveDataList().size(), 3u);
    // No script class of that name exists: the pool comes back as the host pushes an unknown type.
    EXPECT_EQ("nil", eval("type(system:getParticlePool()) == 'userdata' and 'userdata' or 'nil'"));
    ASSERT_EQ("", run("system:setEnabled(false)"));
    // One and a half seconds outlast the one-second life, so the three old particles are gone and
    // the 0 shows that none replaced them.
    tick(1.5f);
    EXPECT_EQ("0", eval("system:getAliveParticleCount()")); // a disabled system makes none
}

TEST_F(ExtensionAssetsParticles, ScriptedEffectSystemsKeepTheirSettings) {
    // The setters can be chained because they return the system. The copy is taken after the last
    // one, so it has to carry every value set before it.
    ASSERT_EQ("", run(R"(
        system = cc.PUParticleSystem3D:create()
        system:setDefaultWidth(3):setDefaultHeight(4):setDefaultDepth(5):setMaterialName('glow')
        system:setEmittedEmitterQuota(7):setMaxVelocity(12):setMarkedForEmission(true)
        copy = system:clone()
    )"));
    EXPECT_EQ("3 4 5 glow 7 12 true",
              eval("copy:getDefaultWidth() .. ' ' .. copy:getDefaultHeight() .. ' ' .. copy:getDefaultDepth() .. ' ' "
                   ".. copy:getMaterialName() .. ' ' .. copy:getEmittedEmitterQuota() .. ' ' .. copy:getMaxVelocity() "
                   ".. ' ' .. tostring(copy:isMarkedForEmission())"));
    EXPECT_EQ("nil", eval("copy:getParentParticleSystem()"));
    // The clone starts without a parent; becoming a child of another particle system is what sets
    // it.
    ASSERT_EQ("", run("system:addChild(copy)"));
    EXPECT_EQ("true", eval("copy:getParentParticleSystem() == system"));
}

TEST_F(ExtensionAssetsParticles, TheAssetsManagerDelegateCollectsOneHandlerPerScriptType) {
    // Each call adds a function for one kind of event: 0 for progress, 1 for success and 2 for an
    // error. A later call must not replace the earlier functions. Type 3 is accepted without an
    // error, and none of the callbacks below leads to it.
    ASSERT_EQ("", run(R"(
        got = {}
        manager = cc.AssetsManager:new('http://127.0.0.1:1/p.zip', 'http://127.0.0.1:1/v', '/tmp/none')
        manager:setDelegate(function(p) got[#got + 1] = 'progress ' .. p end, 0)
        manager:setDelegate(function() got[#got + 1] = 'success' end, 1)
        manager:setDelegate(function(e) got[#got + 1] = 'error ' .. e end, 2)
        manager:setDelegate(print, 3)
    )"));
    auto* manager = global<engine::extension::AssetsManager>("manager");
    ASSERT_NE(manager, nullptr);
    auto* delegate = manager->getDelegate();
    ASSERT_NE(delegate, nullptr);
    // The delegate interface is not itself a Ref, so the cast finds the Ref part of the same
    // object. Both the user object and the handler table are compared by that address.
    auto* delegateObject = dynamic_cast<engine::Ref*>(delegate);
    EXPECT_EQ(manager->getUserObject(), delegateObject);
    EXPECT_NE(ScriptHandlerMgr::getInstance()->getObjectHandler(delegateObject,
                                                                static_cast<ScriptHandlerMgr::HandlerType>(34)),
              0);
    // The callbacks are called directly, so no download is needed, and each must reach its own
    // function with its argument.
    delegate->onProgress(42);
    delegate->onSuccess();
    delegate->onError(1);
    EXPECT_EQ("progress 42 | success | error 1", eval("table.concat(got, ' | ')"));
}

TEST_F(ExtensionAssetsParticles, AScriptListenerHearsItsManagersEventsAndFreesItsHandlerWhenItGoes) {
    // Other handlers may already be registered, so the test compares against this count and not
    // against zero.
    const int before = handlerCount();
    ASSERT_EQ("", run(R"(
        got = {}
        manager = cc.AssetsManagerEx:create('project.manifest', '/tmp/none')
        listener = cc.EventListenerAssetsManagerEx:create(manager, function(event)
            got[#got + 1] = event:getEventCode() .. ' ' .. tostring(event:getAssetsManagerEx() == manager)
        end)
        cc.Director:getInstance():getEventDispatcher():addEventListenerWithFixedPriority(listener, 1)
        manager:checkUpdate()
    )"));
    EXPECT_EQ(handlerCount(), before + 1);
    EXPECT_EQ("", eval("table.concat(got, ' | ')")); // a frame later
    // checkUpdate() only queues its event. The list is still empty before this tick and holds one
    // entry after it, with the very manager object the script made.
    tick(0.016f);
    EXPECT_EQ("0 true", eval("table.concat(got, ' | ')"));
    // The dispatcher and the script global both refer to the listener. Both have to let go,
    // followed by the drain and a garbage collection, before its handler can be counted as freed.
    ASSERT_EQ("", run("cc.Director:getInstance():getEventDispatcher():removeEventListener(listener); listener = nil"));
    drain();
    run("collectgarbage()");
    EXPECT_EQ(handlerCount(), before);
}

struct ScriptCase {
    // Used as the end of the test's name, so it must be unique and made of letters and digits.
    const char* name;
    const char* expression;
    const char* expected;
};

// Adds a parameter to the fixture, so each case runs as a test of its own with a fresh SetUp and
// TearDown.
class AssetsParticlesScriptCases : public ExtensionAssetsParticles, public ::testing::WithParamInterface<ScriptCase> {};

// Cuts the chunk position off an error text: '[string "x"]:1: bad' becomes 'bad'. A message
// carries it when the failing call was made from a Lua function, but not when pcall called the
// binding directly, so both forms can be compared with the same text. Anything else, such as the
// plain result 'u|', passes unchanged.
std::string withoutPosition(std::string message) {
    const std::size_t position = message.find("\"]:");
    // rfind with start 0 can match only at the beginning, so it is a test for the prefix. The
    // search for ': ' starts at the closing bracket, so it stops after the line number, and later
    // colons in the message are kept.
    if (message.rfind("[string \"", 0) == 0 && position != std::string::npos)
        message = message.substr(message.find(": ", position) + 2);
    return message;
}

TEST_P(AssetsParticlesScriptCases, GiveTheirResultOrMessage) {
    EXPECT_EQ(withoutPosition(eval(GetParam().expression)), GetParam().expected);
}

// Rows with pcall expect the message, the others the value. The number of arguments is checked
// before their types, so makeParticleLocal() complains about the count and makeParticleLocal(1)
// about the argument. A method taken from a base class names that class, as getParticlePool does
// with cc.ParticleSystem3D. The timeout is unsigned, so -1 is read back as 4294967295.
const ScriptCase kCases[] = {
    {"PUCreateWithATable", "select(2, pcall(cc.PUParticleSystem3D.create, cc.PUParticleSystem3D, {}))",
     "cc.PUParticleSystem3D:create has wrong number of arguments: 1, was expecting 2"},
    {"PUCreateFromAFileIsNil", "cc.PUParticleSystem3D:create('fire.pu')", "nil"},
    {"PUCreateEmpty", "tolua.type(cc.PUParticleSystem3D:create())", "cc.PUParticleSystem3D"},
    {"MakeParticleLocalWithAnything",
     "select(2, pcall(function() cc.PUParticleSystem3D:create():makeParticleLocal(1) end))",
     "invalid arguments in function 'lua_engine_extension_PUParticleSystem3D_makeParticleLocal'"},
    {"MakeParticleLocalWithNothing",
     "select(2, pcall(function() cc.PUParticleSystem3D:create():makeParticleLocal() end))",
     "cc.PUParticleSystem3D:makeParticleLocal has wrong number of arguments: 0, was expecting 1 \n"},
    {"GetParticlePoolCount", "select(2, pcall(function() cc.PUParticleSystem3D:create():getParticlePool(1) end))",
     "cc.ParticleSystem3D:getParticlePool has wrong number of arguments: 1, was expecting 0 \n"},
    {"ManagerNewWithFourArguments", "select(2, pcall(cc.AssetsManager.new, cc.AssetsManager, 'a', 'b', 'c', 'd'))",
     "cc.AssetsManager:AssetsManager has wrong number of arguments: 4, was expecting 0 \n"},
    {"ManagerNewWithATable", "select(2, pcall(cc.AssetsManager.new, cc.AssetsManager, {}))",
     "invalid arguments in function 'lua_engine_extension_AssetsManager_constructor'"},
    {"ManagerNewWithAUrl",
     "cc.AssetsManager:new('u'):getPackageUrl() .. '|' .. cc.AssetsManager:new('u'):getStoragePath()", "u|"},
    {"ManagerCreateWithThree", "select(2, pcall(cc.AssetsManager.create, cc.AssetsManager, 'a', 'b', 'c'))",
     "cc.AssetsManager:create has wrong number of arguments: 3, was expecting 6\n "},
    {"ManagerCreateWithSix", "tolua.type(cc.AssetsManager:create('a', 'b', 'c', nil, nil, nil))", "cc.AssetsManager"},
    {"ConnectionTimeoutOfMinusOne", "cc.AssetsManager:new():setConnectionTimeout(-1):getConnectionTimeout()",
     "4294967295"},
    {"PackageUrlFromANumber", "cc.AssetsManager:new():setPackageUrl(7):getPackageUrl()", "7"},
    {"SetDelegateCount", "select(2, pcall(function() cc.AssetsManager:new():setDelegate(print) end))",
     "cc.AssetsManager:setDelegate has wrong number of arguments: 1, was expecting 2\n"},
    {"NoLocalManifest", "cc.AssetsManagerEx:create('m', 's'):getLocalManifest()", "nil"},
    {"ManagerExCreateCount", "select(2, pcall(cc.AssetsManagerEx.create, cc.AssetsManagerEx, 'm'))",
     "cc.AssetsManagerEx:create has wrong number of arguments: 1, was expecting 2\n "},
    {"ListenerCreateCount", "select(2, pcall(cc.EventListenerAssetsManagerEx.create, cc.EventListenerAssetsManagerEx))",
     "create has wrong number of arguments: 0, was expecting 2 \n"},
    {"ListenerCreateOnANode",
     "select(2, pcall(cc.EventListenerAssetsManagerEx.create, cc.EventListenerAssetsManagerEx, cc.Node:create(), "
     "print))",
     "'create' of EventListenerAssetsManagerEx: argument 1 is not a cc.AssetsManagerEx"},
};

// The lambda names each test after its row, so a failure shows which case it was and not just an
// index.
INSTANTIATE_TEST_SUITE_P(AssetsParticles, AssetsParticlesScriptCases, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
