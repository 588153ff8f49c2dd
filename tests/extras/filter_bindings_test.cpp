// The filter classes from scripts: registration against the committed list,
// the forms and results, and the quiet refusals with their log lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bindings/function_list_check.h"
#include "engine/base/Log.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/sprites/SpriteFrame.h"
#include "extras/ExtrasRegistrars.h"
#include "extras/filters/BlurFilters.h"
#include "extras/filters/ColourFilters.h"
#include "extras/filters/EffectFilters.h"
#include "extras/filters/FilteredSprite.h"
#include "native_lua_fixture.h"
#include "scripting/tolua/type_maps.h"
#include "support/gl_frame.h"
#include "touch_node_classes.h"

namespace {

using namespace engine::extension;

// The engine classes the filter classes name, as empty script classes.
void registerNamedClasses(lua_State* L) {
    // Pushes nil when the class is unknown to this Lua state, so there is a value to pop either
    // way.
    luaL_getmetatable(L, "cc.Sprite");
    const bool registered = lua_istable(L, -1);
    lua_pop(L, 1);
    // A new script stack starts with empty type maps.
    if (registered && g_luaType.count(typeid(FilteredSpriteWithOne).name()))
        return;
    // The class table is built inside the globals table, which stays on the stack until the last
    // pop. SetUp checks afterwards that the stack is level.
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    tolua_open(L);
    tolua_module(L, "cc", 0);
    tolua_beginmodule(L, "cc");
    // The parent is given by name, so "cc.Node" has to be registered first; SetUp calls
    // registerTouchNodeClasses before this function.
    touch_test::registerClass<engine::Sprite>(L, "Sprite", "cc.Sprite", "cc.Node", {});
    touch_test::registerClass<engine::Texture2D>(L, "Texture2D", "cc.Texture2D", "cc.Ref", {});
    touch_test::registerClass<engine::SpriteFrame>(L, "SpriteFrame", "cc.SpriteFrame", "cc.Ref", {});
    touch_test::registerClass<engine::GLProgram>(L, "GLProgram", "cc.GLProgram", "cc.Ref", {});
    touch_test::registerClass<engine::GLProgramState>(L, "GLProgramState", "cc.GLProgramState", "cc.Ref", {});
    tolua_endmodule(L);
    // Comes last because the filter classes refer to the ones registered just above.
    lua_engine_extension_filter_registerAll(L);
    lua_pop(L, 1);
}

// Gives each test a script state with the filter classes registered and a record of the log lines
// written while it runs. Tests start with an empty stack and keep their objects in the script
// globals f, s and m.
class FilterBindings : public ExtrasLuaTest {
protected:
    void SetUp() override {
        haveGL = gltest::sharedView() != nullptr; // programs build only on a context
        ExtrasLuaTest::SetUp();
        touch_test::registerTouchNodeClasses(L);
        registerNamedClasses(L);
        ASSERT_EQ(lua_gettop(L), 0);
        // Added at the end of the set-up, so lines logged during registration are not recorded.
        // The sink holds this fixture's address, which is why TearDown removes it first.
        sink = engine::addLogSink([this](const std::string& line) { logged.push_back(line); });
    }
    void TearDown() override {
        engine::removeLogSink(sink);
        // Has to run before the base tears down, while scripts can still be run. A snippet that
        // keeps an object in another global needs that name added here.
        run("f, s, m = nil, nil, nil");
        ExtrasLuaTest::TearDown();
    }

    // Fetches the C++ object behind a script global, or null when the global is nil. The cast is
    // unchecked, so T must be the object's real class, and the pointer takes no reference.
    template <class T>
    T* global(const char* name) {
        lua_getglobal(L, name);
        T* object = static_cast<T*>(tolua_tousertype(L, -1, nullptr));
        lua_pop(L, 1);
        return object;
    }

    bool haveGL = false;
    int sink = 0;
    std::vector<std::string> logged;
};

// Cuts the chunk name and line from a script error. The marker is five characters long, so a text
// ending in "]:1: bad call" becomes "error: bad call". A result without the marker is returned
// whole, so that a failed comparison shows what really came back.
std::string scriptError(const std::string& result) {
    const std::size_t position = result.find("]:1: ");
    return position == std::string::npos ? result : "error: " + result.substr(position + 5);
}

TEST_F(FilterBindings, RegisterTheListedClassesAndFunctionsInOrder) {
    bindings_test::expectModuleMatchesList(L, VARNOKT_SOURCE_DIR "/tests/extras/data/filter_functions.txt",
                                           {/*classes*/ 27, /*functions*/ 103, /*pending*/ 0});
    EXPECT_EQ(g_typeCast["HueFilter"], "cc.HueFilter");
    EXPECT_EQ(g_luaType[typeid(FilteredSpriteWithOne).name()], "cc.FilteredSpriteWithOne");
    // Inherited, not listed again: the blur base's setter, the filter's initSprite.
    EXPECT_EQ(run("return rawget(cc.HBlurFilter, 'setParameter'), type(cc.HBlurFilter.setParameter), "
                  "type(cc.HBlurFilter.initSprite)"),
              "nil,function,function");
}

struct FormCase {
    const char* name;
    // Has to end in a return statement; its values are compared as one comma-separated text.
    const char* code;
    const char* result;
    // Set where a program must actually be built. Such a case is skipped, not failed, when there
    // is no context.
    bool needsGL;
};

// A filter made without values has no program until parameters arrive, except the grey one, which
// is ready at once. A single-filter sprite ignores the index and the list setter; a multi-filter
// sprite honours the index and ignores the single setter. The names become test names, so they
// must be unique and hold only letters, digits and underscores.
const FormCase kForms[] = {
    {"PlainCreateIsUnprepared", "return cc.BrightnessFilter:create():getProgram()", "nil", false},
    {"CreateWithAValuePrepares", "return cc.BrightnessFilter:create(0.5):getProgram() ~= nil", "true", true},
    {"SepiaCreateWithANumberPrepares", "return cc.SepiaFilter:create(7):getProgram() ~= nil", "true", true},
    {"SepiaSetParameterWithoutArgumentsPrepares",
     "f = cc.SepiaFilter:create(); local before = f:getProgram(); f:setParameter(); "
     "return before, f:getProgram() ~= nil",
     "nil,true", true},
    {"DropShadowSetParameterChangesNothingAndReturnsNothing",
     "f = cc.DropShadowFilter:create(); return select('#', f:setParameter(1)), f:getProgram()", "0,nil", false},
    {"GrayCreateIsPrepared", "return cc.GrayFilter:create():getGLProgramState() ~= nil", "true", true},
    {"SettersReturnNothing", "return select('#', cc.ContrastFilter:create():setParameter(2))", "0", false},
    {"NewDoesNotPrepare", "return cc.GammaFilter:new():getProgram(), tolua.type(cc.GammaFilter:new())",
     "nil,cc.GammaFilter", false},
    {"ResultsComeAsTheirOwnClass", "return tolua.type(cc.HazeFilter:create(0.1, 0.2))", "cc.HazeFilter", false},
    {"OneSpriteGivesItsFilterWhateverTheIndex",
     "s = cc.FilteredSpriteWithOne:create(); f = cc.HueFilter:create(); s:setFilter(f); "
     "return s:getFilter(5) == f, s:getFilter() == f, #s:getFilters()",
     "true,true,1", false},
    {"MultiSpriteHasNoFilterPastItsList",
     "m = cc.FilteredSpriteWithMulti:create(); f = cc.HueFilter:create(); m:setFilters({f}); "
     "return m:getFilter(5), m:getFilter() == f, m:getFilter(0) == f",
     "nil,true,true", false},
    {"OneSpriteIgnoresSetFilters",
     "s = cc.FilteredSpriteWithOne:create(); s:setFilters({cc.HueFilter:create()}); return #s:getFilters()", "0",
     false},
    {"MultiSpriteIgnoresSetFilter",
     "m = cc.FilteredSpriteWithMulti:create(); m:setFilter(cc.HueFilter:create()); return #m:getFilters()", "0", false},
    {"MultiNewIsEmptyAndHasNoSource",
     "m = cc.FilteredSpriteWithMulti:new(); return m:getTSTexture(), m:getTSFrame(), m:getTSRect().width", "nil,nil,0",
     false},
    {"MultiKeepsItsSourceRect",
     "m = cc.FilteredSpriteWithMulti:create(); m:setTSRect({x = 1, y = 2, width = 3, height = 4}); "
     "local r = m:getTSRect(); return r.x, r.y, r.width, r.height",
     "1,2,3,4", false},
};

class FilterBindingForms : public FilterBindings, public ::testing::WithParamInterface<FormCase> {};

TEST_P(FilterBindingForms, GiveTheirResults) {
    if (GetParam().needsGL && !haveGL)
        GTEST_SKIP() << "no offscreen GL";
    // A script error also comes back as text, so it fails here with its message shown.
    EXPECT_EQ(run(GetParam().code), GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(Forms, FilterBindingForms, ::testing::ValuesIn(kForms),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FilterBindings, ParametersReachTheFilters) {
    // A snippet without a return gives an empty text, so comparing with "" also proves that no
    // error was raised. Three numbers leave the fourth weight at 0, while the table form below
    // sets all four.
    ASSERT_EQ(run("f = cc.GrayFilter:create(0.3, 0.6, 0.1)"), "");
    EXPECT_EQ(global<GrayFilter>("f")->getWeights(), engine::Color4F(0.3f, 0.6f, 0.1f, 0.0f));
    ASSERT_EQ(run("f:setParameter({r = 0.1, g = 0.2, b = 0.3, a = 0.4})"), "");
    EXPECT_EQ(global<GrayFilter>("f")->getWeights(), engine::Color4F(0.1f, 0.2f, 0.3f, 0.4f));
    ASSERT_EQ(run("f = cc.HBlurFilter:create(); f:setParameter(0.3)"), "");
    EXPECT_FLOAT_EQ(global<HBlurFilter>("f")->getRadius(), 0.3f);
    ASSERT_EQ(run("f = cc.MaskFilter:create('m.png')"), "");
    EXPECT_EQ(global<MaskFilter>("f")->getMaskName(), "m.png");
    EXPECT_FALSE(global<MaskFilter>("f")->isSpriteFrame());
    // Whether the mask is a sprite frame is settled at creation; setParameter replaces the name
    // and keeps that choice.
    ASSERT_EQ(run("f = cc.MaskFilter:createWithSpriteFrameName('frame'); f:setParameter('other')"), "");
    EXPECT_TRUE(global<MaskFilter>("f")->isSpriteFrame());
    EXPECT_EQ(global<MaskFilter>("f")->getMaskName(), "other");
    ASSERT_EQ(run("f = cc.SharpenFilter:create(1.5, 0.25, 0.5)"), "");
    EXPECT_FLOAT_EQ(global<SharpenFilter>("f")->getWidthFactor(), 0.25f);
    // A negative blur size is raised to 0.
    ASSERT_EQ(run("f = cc.MotionBlurFilter:create(-2, 45)"), "");
    EXPECT_EQ(global<MotionBlurFilter>("f")->getBlurSize(), 0.0f);
}

struct RefusalCase {
    const char* name;
    const char* code;
    // Names the class that declares the method, which may be a base: setFilters called on a
    // multi-filter sprite is logged under cc.FilteredSprite.
    const char* function; // named in the one log line
};

// Covers wrong types, nil, and too many or too few arguments. Each code is an expression without a
// return, because the test places it inside a select call; s and m are the sprites that test
// creates.
const RefusalCase kRefusals[] = {
    {"SetFilterWithANumber", "s:setFilter(3)", "cc.FilteredSpriteWithOne:setFilter"},
    {"SetFilterWithANode", "s:setFilter(cc.Node:create())", "cc.FilteredSpriteWithOne:setFilter"},
    {"SetFilterWithNil", "s:setFilter(nil)", "cc.FilteredSpriteWithOne:setFilter"},
    {"SetFilterWithTwoArguments", "s:setFilter(cc.HueFilter:create(), 1)", "cc.FilteredSpriteWithOne:setFilter"},
    {"SetFiltersWithANode", "m:setFilters({cc.Node:create()})", "cc.FilteredSprite:setFilters"},
    {"BrightnessWithAString", "cc.BrightnessFilter:create():setParameter('x')", "cc.BrightnessFilter:setParameter"},
    {"RGBWithTwoNumbers", "cc.RGBFilter:create(1, 2)", "cc.RGBFilter:create"},
    {"GrayWithTwoNumbers", "cc.GrayFilter:create():setParameter(1, 2)", "cc.GrayFilter:setParameter"},
    {"InitSpriteWithAPlainNode", "cc.MotionBlurFilter:create():initSprite(cc.Node:create())",
     "cc.MotionBlurFilter:initSprite"},
    {"CreateWithTextureOfNil", "cc.FilteredSpriteWithOne:createWithTexture(nil)",
     "cc.FilteredSpriteWithOne:createWithTexture"},
    {"CustomFilterWithoutText", "cc.CustomFilter:create():setParameter()", "cc.CustomFilter:setParameter"},
};

class FilterBindingRefusals : public FilterBindings, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(FilterBindingRefusals, DoNothingReturnNothingAndLogOneLine) {
    ASSERT_EQ(run("s = cc.FilteredSpriteWithOne:create(); m = cc.FilteredSpriteWithMulti:create()"), "");
    // Drops anything logged while the sprites were made, so the single line counted below belongs
    // to the refused call.
    logged.clear();
    // select('#') counts the results, so 0 means no value at all, not even nil. A script error
    // would give its message instead and fail.
    EXPECT_EQ(run(std::string("return select('#', ") + GetParam().code + ")"), "0");
    // Stops the test when the count is wrong, since the next line reads the first entry.
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find(GetParam().function), std::string::npos) << logged[0];
    // A refused call must leave both sprites without filters.
    EXPECT_EQ(run("return #s:getFilters(), #m:getFilters()"), "0,0");
}

INSTANTIATE_TEST_SUITE_P(Refusals, FilterBindingRefusals, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FilterBindings, BadSelvesAndBadCustomTextsAreScriptErrors) {
    // rfind with position 0 matches only at the very start, so the message may go on after the
    // part that is checked.
    EXPECT_EQ(scriptError(run("cc.Filter.getProgram(nil)"))
                  .rfind("error: invalid 'self' in function 'cc.Filter:getProgram': 'cc.Filter' expected", 0),
              0u);
    EXPECT_EQ(scriptError(run("cc.FilteredSprite.clearFilter(cc.Node:create())"))
                  .rfind("error: invalid 'self' in function 'cc.FilteredSprite:clearFilter'", 0),
              0u);
    ASSERT_EQ(run("f = cc.HueFilter:create()"), "");
    // Clearing the pool gives up the only reference to the filter while the script still holds f.
    // The next call has to notice this and raise an error rather than reach a destroyed object.
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(scriptError(run("f:setParameter(3)")),
              "error: invalid 'self' in function 'cc.HueFilter:setParameter': the object has been destroyed");
    // An array is valid JSON but not an object, so it gets the same error as a text of the wrong
    // kind. The next case is an object whose "vert" is a number, and there the error names the
    // key.
    EXPECT_EQ(scriptError(run("cc.CustomFilter:create('[1, 2]')")),
              "error: cc.CustomFilter:create: the parameter text is not a JSON object");
    EXPECT_EQ(scriptError(run("cc.CustomFilter:create():setParameter('{\"vert\": 1}')")),
              "error: cc.CustomFilter:setParameter: \"vert\" is not a string");
}

} // namespace
