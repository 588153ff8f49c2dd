// Module sp from scripts: creating skeleton nodes, the event tables their
// handlers receive while the scene runs, and the functions' forms and texts.

#include "bindings/manual/spine/module.h"
#include "engine/platform/FileUtils.h"
#include "tests/bindings/function_list_check.h"
#include "tests/bindings/manual_fixture.h"
#include "scripting/tolua/type_maps.h"

namespace {

// Runs each test with module sp open, a skeleton node in the script global hero, and a script
// function record that turns event tables into text. Tests register record for some kinds, drive
// the scene with tick() and compare events().
class SpineBindings : public manual_test::ManualTest {
protected:
    void SetUp() override {
        ManualTest::SetUp();
        lua_engine_spine_openModule(L);
        // Has to come before the script below, which names hero.json and hero.atlas without a
        // directory.
        engine::FileUtils::getInstance()->addSearchPath(VARNOKT_SOURCE_DIR "/tests/data/skeleton");
        // record writes type, track, animation and loop count, then the event data if there is
        // any. The string value stands in quotes so that an empty one still shows, as in "event 0
        // wave 0 hit 3 0.5 ''". A script error here fails the set-up, because run() returns its
        // text.
        ASSERT_EQ("", run(R"(
            hero = sp.SkeletonAnimation:create('hero.json', 'hero.atlas')
            scene:addChild(hero)
            events = {}
            function record(e)
                local text = e.type .. ' ' .. e.trackIndex .. ' ' .. e.animation .. ' ' .. e.loopCount
                if e.eventData then
                    local d = e.eventData
                    text = text .. ' ' .. d.name .. ' ' .. d.intValue .. ' ' .. d.floatValue .. " '" .. d.stringValue .. "'"
                end
                events[#events + 1] = text
            end
        )"));
    }
    // The node leaves the scene while the script state still exists, so this goes before the base
    // tear-down. The guard is needed because a test may already have set hero to nil.
    void TearDown() override {
        run("if hero then hero:removeFromParent() end; hero = nil");
        ManualTest::TearDown();
    }
    // An empty table joins to "", which is how tests state that no handler ran.
    std::string events() { return eval("table.concat(events, ' | ')"); }
};

// Errors raised inside a script function carry its chunk and line first.
std::string withoutPosition(std::string message) {
    // Looks for the end of the chunk name first, so a ": " inside the quoted chunk text is not
    // taken for the end of the position. For '[string "x"]:1: bad' the search starts at the
    // closing quote, finds the ": " after the 1 and leaves "bad". Text without such a prefix comes
    // back unchanged.
    const std::size_t position = message.find("\"]:");
    if (message.rfind("[string \"", 0) == 0 && position != std::string::npos)
        message = message.substr(message.find(": ", position) + 2);
    return message;
}

TEST_F(SpineBindings, HandlersReceiveOneTablePerReportInOrder) {
    ASSERT_EQ("", run(R"(
        for kind = 0, 3 do hero:registerSpineEventHandler(record, kind) end
        hero:setAnimation(0, 'wave', true)
    )"));
    // The start report arrives inside setAnimation itself, before any tick; tests below rely on
    // this when they expect silence.
    EXPECT_EQ(events(), "start 0 wave 0");
    tick(0.0f);
    tick(1.0f);
    tick(1.0f);
    // Two one-second steps finish two loops. Each loop reports hit, swoosh and then complete; the
    // loop count goes up with complete, so the events of the second loop still carry 0 while its
    // end carries 2.
    EXPECT_EQ(events(), "start 0 wave 0 | event 0 wave 0 hit 3 0.5 '' | event 0 wave 0 swoosh 0 0 'whoosh' | "
                        "complete 0 wave 1 | event 0 wave 0 hit 3 0.5 '' | event 0 wave 0 swoosh 0 0 'whoosh' | "
                        "complete 0 wave 2");
    // record looks up the global events at each call, so replacing the table is enough to start
    // afresh. The 0.2 step passes the 0.1 delay, and the old animation must end before the queued
    // one starts.
    ASSERT_EQ("", run("events = {}; hero:addAnimation(0, 'jump', false, 0.1)"));
    tick(0.2f);
    EXPECT_EQ(events(), "end 0 wave 0 | start 0 jump 0");
}

TEST_F(SpineBindings, KindsOutsideTheFourRegisterNothingAndUnregisterFallsBackToStart) {
    const int before = handlerCount();
    ASSERT_EQ("", run("hero:registerSpineEventHandler(record, 5)"));
    EXPECT_EQ(handlerCount(), before);
    ASSERT_EQ("", run("hero:registerSpineEventHandler(record, 0); hero:unregisterSpineEventHandler(7)"));
    EXPECT_EQ(handlerCount(), before); // kind 7 removed the start handler
    // Shows which handler went: setAnimation would have reported a start at once if the handler of
    // kind 0 were still registered.
    ASSERT_EQ("", run("hero:setAnimation(0, 'wave', true)"));
    EXPECT_EQ(events(), "");
}

TEST_F(SpineBindings, ListenerSettersSilenceTheirKind) {
    // The setter takes a plain number, returns the node itself and leaves the start kind without
    // its handler. The assert runs inside the script, so a failure comes back as text from run().
    ASSERT_EQ("", run("hero:registerSpineEventHandler(record, 0); assert(rawequal(hero:setStartListener(42), hero))"));
    ASSERT_EQ("", run("hero:setAnimation(0, 'wave', true)"));
    EXPECT_EQ(events(), "");
}

TEST_F(SpineBindings, HandlersLeaveTheRegistryWithTheNode) {
    const int before = handlerCount();
    ASSERT_EQ("", run("for kind = 0, 3 do hero:registerSpineEventHandler(record, kind) end"));
    EXPECT_EQ(handlerCount(), before + 4);
    // Takes away the scene's hold and the script's variable. The handler count is read after
    // drain(), once pending releases have had their turn.
    ASSERT_EQ("", run("hero:removeFromParent(); hero = nil; collectgarbage()"));
    drain();
    EXPECT_EQ(handlerCount(), before);
}

// One row of the table below. The name becomes part of the test name, so it must be unique and
// made of letters and digits; expected is the whole text, not a part of it.
struct ScriptCase {
    const char* name;
    const char* expression;
    const char* expected;
};

class SpineScriptCases : public SpineBindings, public ::testing::WithParamInterface<ScriptCase> {};

// Rows that expect an error catch it with pcall and pick the message with select(2, ...), so it
// arrives as an ordinary value. Position text is cut where present.
TEST_P(SpineScriptCases, GiveTheirResultOrMessage) {
    EXPECT_EQ(withoutPosition(eval(GetParam().expression)), GetParam().expected);
}

// select('#', ...) counts results, which tells "returns nothing" (0) from "returns nil":
// getSkeleton gives "1nil", one result that is nil. A count message such as "2, was expecting 2"
// comes from a failed conversion, not from a wrong count.
const ScriptCase kCases[] = {
    {"CreateWithTwoFilesHasScaleOne", "tolua.type(hero) .. hero:getTimeScale()", "sp.SkeletonAnimation1"},
    {"CreateWithOneFileIsACountError", "select(2, pcall(sp.SkeletonAnimation.create, sp.SkeletonAnimation, 'a'))",
     "'createWithFile' function of SkeletonAnimation has wrong number of arguments: 1, was expecting 2\n"},
    {"CreateWithMissingFilesIsNil", "sp.SkeletonAnimation:create('no.json', 'no.atlas')", "nil"},
    {"RendererCreateConversionIsACountError",
     "select(2, pcall(sp.SkeletonRenderer.createWithFile, sp.SkeletonRenderer, {}, 'a'))",
     "sp.SkeletonRenderer:createWithFile has wrong number of arguments: 2, was expecting 2"},
    {"RendererFromFiles", "tolua.type(sp.SkeletonRenderer:createWithFile('hero.json', 'hero.atlas', 2))",
     "sp.SkeletonRenderer"},
    {"BlendFuncWithTwoNumbersReturnsNothing", "select('#', hero:setBlendFunc(1, 0))", "0"},
    {"BlendFuncWithATableReturnsTheNode", "rawequal(hero:setBlendFunc({src = 1, dst = 0}), hero)", "true"},
    {"BlendFuncReadBack",
     "(function() hero:setBlendFunc(770, 771); local b = hero:getBlendFunc() "
     "return b.src .. ',' .. b.dst end)()",
     "770,771"},
    {"AddAnimationWithATableIsSilent", "select('#', hero:addAnimation({}, 'wave', true))", "0"},
    {"AddAnimationWrongCount", "select(2, pcall(hero.addAnimation, hero, 0))",
     "addAnimation has wrong number of arguments: 1, was expecting 3 \n"},
    {"SetAnimationReturnsTheNode", "rawequal(hero:setAnimation(0, 'wave', false), hero)", "true"},
    {"UnknownAnimationStillReturnsTheNode", "rawequal(hero:setAnimation(0, 'dance', false), hero)", "true"},
    {"TrackListenersAlwaysRefuse", "select(2, pcall(hero.setTrackStartListener, hero, 1, 2))",
     "invalid arguments in function 'lua_engine_spine_SkeletonAnimation_setTrackStartListener'"},
    {"TrackListenerCount", "select(2, pcall(hero.setTrackEndListener, hero, 1))",
     "sp.SkeletonAnimation:setTrackEndListener has wrong number of arguments: 1, was expecting 2 \n"},
    {"GetSkeletonIsOneNil", "select('#', hero:getSkeleton()) .. tostring(hero:getSkeleton())", "1nil"},
    {"SetSkin", "tostring(hero:setSkin('gold')) .. tostring(hero:setSkin('silver'))", "truefalse"},
    {"ClearTrackDefaultsToZero", "rawequal(hero:clearTrack(), hero)", "true"},
    {"RegisterNeedsAFunction", "select(2, pcall(hero.registerSpineEventHandler, hero, 1, 0))",
     "error in function 'registerSpineEventHandler'.\n     argument #2 is 'number'; '[not function]' expected.\n"},
    {"RegisterOnAForeignSelf", "select(2, pcall(hero.registerSpineEventHandler, cc.Node:create(), print, 0))",
     "error in function 'registerSpineEventHandler'.\n     argument #1 is 'cc.Node'; 'sp.SkeletonAnimation' "
     "expected.\n"},
};

INSTANTIATE_TEST_SUITE_P(Spine, SpineScriptCases, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Pins the size of the module as well as its names: 2 classes with 27 + 6 = 33 functions, none of
// them pending.
TEST_F(SpineBindings, ClassesMatchTheCommittedFunctionList) {
    bindings_test::expectModuleMatchesList(L, VARNOKT_SOURCE_DIR "/tests/bindings/data/sp_functions.txt",
                                           {/*classes*/ 2, /*functions*/ 27 + 6, /*pending*/ 0});
}

} // namespace
