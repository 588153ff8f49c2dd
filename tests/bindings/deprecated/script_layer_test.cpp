// The deprecated script layer after the real start-up: the old value
// classes, CCArray and CCString with the older argument messages, the
// matrix-stack globals on the director's model-view stack, and the cast
// that takes old class names but refuses types an object is not.

#include <cstdio>
#include <fstream>
#include <string>

#include "engine/base/Director.h"
#include "tests/bindings/function_list_check.h"
#include "lua_engine_deprecated_labels_auto.h"
#include "tests/bindings/manual_fixture.h"
#include "scripting/tolua/type_maps.h"

namespace {

// Runs script snippets in the inherited Lua state L and compares what comes back as text: run()
// gives the error message, or an empty string on success, and eval() gives the tostring() of an
// expression. Tables of calls that work go through check(), while argumentError() builds the older
// message expected from calls that fail. Script globals set by one row stay set for the rows and
// checks after it in the same test, so the order of the rows matters.
class DeprecatedLayer : public manual_test::ManualTest {
protected:
    // Runs each case's code, then compares tostring() of its expression.
    struct Case {
        const char* code;
        const char* expression;
        const char* expected;
    };
    // The ASSERT below returns from this helper only, not from the test that called it. After a
    // failed case the calling test therefore goes on with whatever globals the earlier cases have
    // set.
    void check(const std::initializer_list<Case>& cases) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.code + std::string(" / ") + c.expression);
            // A failed step ends the loop because later cases use its globals; a wrong value in
            // the next check is only recorded and the loop goes on. Empty code runs nothing and
            // leaves just the expression to check.
            ASSERT_EQ(run(c.code), "");
            EXPECT_EQ(eval(c.expression), c.expected);
        }
        // run() and eval() must leave the stack as they found it. A test that pushes values by
        // hand has to pop them before calling check(), or this fails.
        EXPECT_EQ(lua_gettop(L), 0);
    }
    // In a method call self is argument 1, so a:count('x') reports 'string' at argument #2. '[no
    // object]' as the expected type marks an argument too many, and as the given type a missing
    // one. The spacing and the final newline belong to the message and are compared too.
    static std::string argumentError(const char* function, int index, const char* given, const char* expected) {
        return std::string("error in function '") + function + "'.\n     argument #" + std::to_string(index) + " is '" +
               given + "'; '" + expected + "' expected.\n";
    }
};

TEST_F(DeprecatedLayer, ClassesAndTypeMapsAfterStartUp) {
    // The sum comes to 89 functions, and the list has to agree with both counts and with nothing
    // pending. The path is joined to the source directory at compile time, so the test does not
    // depend on the working directory.
    bindings_test::expectModuleMatchesList(L, VARNOKT_SOURCE_DIR "/tests/bindings/data/deprecated_functions.txt",
                                           {/*classes*/ 7, /*functions*/ 3 * 2 + 28 + 12 + 15 + 28, /*pending*/ 0});
    // operator[] adds an empty entry for a name that is missing, so a lost mapping shows up as an
    // empty string against the expected class name.
    EXPECT_EQ(g_typeCast["LabelTTF"], "cc.LabelTTF");
    EXPECT_EQ(g_typeCast["LabelBMFont"], "cc.LabelBMFont");
    // count() looks without inserting, and the sum is 0 only if all three names are absent. These
    // classes are registered under their old names and need no translation.
    EXPECT_EQ(g_typeCast.count("CCArray") + g_typeCast.count("CCString") + g_typeCast.count("CCPoint"), 0u);
    // Only their presence as globals is checked here; what they do to the matrices is tested
    // further down.
    for (const char* global : {"kmGLPushMatrix", "kmGLPopMatrix", "kmGLTranslatef", "kmGLLoadMatrix"})
        EXPECT_EQ(eval(std::string("type(") + global + ")"), "function") << global;
    // Left as they were: the old additions looked these classes up under bare names.
    EXPECT_EQ(eval("tostring(cc.Menu.createWithArray) .. tostring(cc.LayerMultiplex.createWithArray) .. "
                   "tostring(cc.Sequence.createWithTwoActions)"),
              "nilnilnil");
}

TEST_F(DeprecatedLayer, ValueClassesGiveTables) {
    // Calling the class, calling new with the class passed by hand and calling new_local give the
    // same plain table, without a metatable. No numbers at all means zeros, and a numeric string
    // such as '7' is converted. In the last row 0.1 is narrowed to a float and widened again to
    // about 0.1000000015, which no longer equals the script's double.
    check({
        {"p = CCPoint()", "p.x .. ',' .. p.y", "0,0"},
        {"p = CCPoint(1, 2)", "p.x .. ',' .. p.y", "1,2"},
        {"p = CCPoint.new(CCPoint, 3, 4)", "p.x .. ',' .. p.y", "3,4"},
        {"p = CCPoint:new_local('7', 8)", "p.x .. ',' .. p.y", "7,8"},
        {"s = CCSize:new_local(5, 6)", "s.width .. ',' .. s.height", "5,6"},
        {"r = CCRect(1, 2, 3, 4)", "r.x .. r.y .. r.width .. r.height", "1234"},
        {"r = CCRect()", "r.x + r.y + r.width + r.height", "0"},
        {"", "type(CCPoint(1, 2)) .. ' ' .. tostring(getmetatable(CCPoint(1, 2)))", "table nil"},
        {"p = CCPoint(0.1, 0)", "p.x == 0.1", "false"}, // through a float
    });
    // pcall returns false and the message, and select(2, ...) keeps the message. A point takes no
    // numbers or two, and a rectangle none or four; any other count is reported against the form
    // without numbers, so the first number, argument 2 after the class, is the one too many.
    EXPECT_EQ(eval("select(2, pcall(CCPoint, 1))"), argumentError("new", 2, "number", "[no object]"));
    EXPECT_EQ(eval("select(2, pcall(CCRect, 1, 2, 3))"), argumentError("new", 2, "number", "[no object]"));
    // With a dot instead of a colon the first number lands in the place of the class, so argument
    // 1 is refused.
    EXPECT_EQ(eval("select(2, pcall(CCPoint.new, 1, 2))"), argumentError("new", 1, "number", "CCPoint"));
}

TEST_F(DeprecatedLayer, ArraysHoldObjectsAndCheckIndices) {
    // The rows are one sequence on `a` and `n`. An object that is not found gives -1 as an
    // unsigned 32-bit number, 4294967295. Adding retains, so the count rises by 1 over `held`;
    // removeLastObject() releases again, but with false it leaves that reference behind. The two
    // release() calls that follow give back this one and the script's own retain. Later `b` copies
    // the order sprite, node; reversed it is no longer equal, yet it still removes both objects
    // from `a`. The last row leaves `a` with exactly one element.
    check({
        {"a = CCArray:create(); n = cc.Node:create(); n:retain(); held = n:getReferenceCount()",
         "a:count() .. ' ' .. tolua.type(a)", "0 CCArray"},
        {"", "a:indexOfObject(n)", "4294967295"},
        {"a:addObject(n)", "a:count() .. ' ' .. n:getReferenceCount() - held .. ' ' .. a:indexOfObject(n)", "1 1 0"},
        {"", "tolua.type(a:objectAtIndex(0)) .. ' ' .. tostring(a:containsObject(n))", "cc.Node true"},
        {"a:removeLastObject()", "a:count() .. ' ' .. n:getReferenceCount() - held", "0 0"},
        {"a:addObject(n); a:removeLastObject(false)", "n:getReferenceCount() - held", "1"},
        {"n:release(); n:release()", "a.retain", "nil"},
        {"s = cc.Sprite:create(); a:insertObject(n, 0); a:insertObject(s, 1)",
         "tolua.type(a:lastObject()) .. ' ' .. a:count()", "cc.Sprite 2"},
        {"a:exchangeObjectAtIndex(0, 1)", "tolua.type(a:objectAtIndex(0))", "cc.Sprite"},
        {"b = CCArray:createWithArray(a)", "tostring(b:isEqualToArray(a)) .. ' ' .. b:count()", "true 2"},
        {"b:reverseObjects()", "tostring(b:isEqualToArray(a))", "false"},
        {"a:removeObjectsInArray(b)", "a:count()", "0"},
        {"", "CCArray:createWithCapacity(4294967296):count()", "0"},
        {"", "select('#', a:addObject(n))", "0"},
    });
    // The expected texts are std::string because argumentError() builds some of them at run time,
    // and a pointer into its temporary result would dangle. The rows rely on `a` holding one
    // element: insertion is allowed at index 1, just past the end, so 2 is the first index
    // refused, while replacing needs an existing element and already refuses 1.
    const struct {
        const char* call;
        std::string expected;
    } errors[] = {
        {"CCArray.count(nil)", "invalid 'self' in function 'count'"},
        {"a:count('x')", argumentError("count", 2, "string", "[no object]")},
        {"CCArray.count(cc.Node:create())", argumentError("count", 1, "cc.Node", "CCArray")},
        {"a:retain()", "attempt to call method 'retain' (a nil value)"},
        {"a:objectAtIndex(5)", "index 5 out of range (count 1) in function 'objectAtIndex'"},
        {"a:objectAtIndex(-1)", "index -1 out of range (count 1) in function 'objectAtIndex'"},
        {"a:insertObject(n, 2)", "index 2 out of range (count 1) in function 'insertObject'"},
        {"a:replaceObjectAtIndex(1, n)", "index 1 out of range (count 1) in function 'replaceObjectAtIndex'"},
        {"a:addObject(nil)", "argument #2 is nil or a destroyed object in function 'addObject'"},
        {"CCArray:createWithObject(nil)", "argument #2 is nil or a destroyed object in function 'createWithObject'"},
        {"a:addObject(CCPoint(1, 2))", argumentError("addObject", 2, "table", "cc.Ref")},
    };
    for (const auto& e : errors) {
        SCOPED_TRACE(e.call);
        // The whole message has to match. A refused call must also leave `a` unchanged, or the
        // counts quoted by later rows would be off.
        EXPECT_EQ(run(e.call), e.expected);
    }
}

TEST_F(DeprecatedLayer, StringsConvertAndCompare) {
    // `s` keeps the text '12' for the rows and the checks below. compare() promises only the sign
    // of its result, so the row tests for above or below zero. createWithData counts bytes, so a
    // zero byte inside the text survives and the length stays 3. A file that cannot be found gives
    // an empty string object, not nil.
    check({
        {"s = CCString:create('12')", "s:intValue() .. ' ' .. s:uintValue() .. ' ' .. s:length()", "12 12 2"},
        {"", "s:floatValue() + CCString:create('0.5'):doubleValue()", "12.5"},
        {"", "tostring(s:boolValue()) .. ' ' .. tostring(CCString:create('0'):boolValue())", "true false"},
        {"", "s:getCString() .. ' ' .. tolua.type(s) .. ' ' .. type(s.retain)", "12 CCString function"},
        {"", "CCString:create('b'):compare('a') > 0 and CCString:create('a'):compare('b') < 0", "true"},
        {"", "CCString:create(7):getCString()", "7"},
        {"", "tostring(s:isEqual(nil))", "false"},
        {"", "CCString:createWithData('abcdef', 3):getCString()", "abc"},
        {"", "#CCString:createWithData('a\\0b', 3):getCString()", "3"},
        {"", "CCString:createWithContentsOfFile('no-such-file'):length()", "0"},
    });
    // The argument is checked against the type name 'const CCObject', which a CCString does not
    // match. Even an equal string is refused, while nil passes the check and gives false.
    EXPECT_EQ(run("s:isEqual(CCString:create('12'))"), argumentError("isEqual", 2, "CCString", "const CCObject"));
    // The count may be smaller than the string, as with 3 of 'abcdef', but not larger: 3 bytes of
    // a 2-byte string are refused, not read past the end.
    EXPECT_EQ(run("CCString:createWithData('ab', 3)"),
              "byte count larger than the string (2 bytes) in function 'createWithData'");
    // Unlike isEqual(), which answers false for nil, compare() has no order to give and raises an
    // error.
    EXPECT_EQ(run("s:compare(nil)"), "a nil string in function 'compare'");
    EXPECT_EQ(run("CCString.intValue(nil)"), "invalid 'self' in function 'intValue'");
}

TEST_F(DeprecatedLayer, ContainersReadFromFiles) {
    // File names are appended directly, which relies on the folder ending in a separator.
    const std::string folder = testing::TempDir();
    // The stream is a temporary, destroyed at the end of the statement, so the file is flushed and
    // closed before the script reads it.
    std::ofstream(folder + "list.plist") << "<plist><array><string>a</string><integer>3</integer>"
                                            "<dict><key>k</key><string>v</string></dict></array></plist>";
    std::ofstream(folder + "text.txt") << "hello";
    // The folder reaches the script as a global, so no character in the path has to be escaped
    // inside Lua code. lua_setglobal pops the string, which keeps the stack empty for check().
    lua_pushstring(L, folder.c_str());
    lua_setglobal(L, "folder");
    // Both the string and the integer come back as CCString objects, so the 3 is read with
    // intValue(). A list that cannot be found gives an empty array, like the missing text file in
    // the string test.
    check({
        {"a = CCArray:createWithContentsOfFile(folder .. 'list.plist')", "a:count()", "3"},
        {"",
         "tolua.cast(a:objectAtIndex(0), 'CCString'):getCString() .. tolua.cast(a:objectAtIndex(1), "
         "'CCString'):intValue()",
         "a3"},
        {"", "CCString:createWithContentsOfFile(folder .. 'text.txt'):getCString()", "hello"},
        {"", "tolua.type(a:objectAtIndex(2))", "cc.Ref"}, // a dictionary: no script class
        {"", "CCArray:createWithContentsOfFile(folder .. 'none.plist'):count()", "0"},
    });
    // The dictionary is no string, so the cast raises an error. The message names the type the
    // script sees, cc.Ref.
    EXPECT_EQ(run("tolua.cast(a:objectAtIndex(2), 'CCString')"),
              "tolua.cast: a 'cc.Ref' object cannot be cast to 'CCString'");
    std::remove((folder + "list.plist").c_str());
    std::remove((folder + "text.txt").c_str());
}

TEST_F(DeprecatedLayer, MatrixGlobalsWorkOnTheModelViewStack) {
    using Stack = engine::Director::MATRIX_STACK_TYPE;
    auto* director = engine::Director::getInstance();
    // The lambda returns the top matrix by value. `m` below is a snapshot, and each later call
    // reads the stack afresh.
    auto modelView = [&] { return director->getMatrix(Stack::MATRIX_STACK_MODELVIEW); };
    // An empty table does not zero the matrix: element 0 is still 1 afterwards. The translation
    // then lands in elements 12 to 14.
    ASSERT_EQ(run("kmGLLoadMatrix({}); kmGLTranslatef(1, 2, 3)"), "");
    engine::Mat4 m = modelView();
    EXPECT_EQ(m.m[0], 1.0f);
    EXPECT_EQ(m.m[12], 1.0f);
    EXPECT_EQ(m.m[13], 2.0f);
    EXPECT_EQ(m.m[14], 3.0f);
    // The push saves the translated matrix, and the load overwrites only the new top: a scale of 2
    // with the translation 5, 6, 7.
    ASSERT_EQ(run("kmGLPushMatrix(); kmGLLoadMatrix({2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 5, 6, 7, 1})"), "");
    EXPECT_EQ(modelView().m[0], 2.0f);
    EXPECT_EQ(modelView().m[13], 6.0f);
    // The translation is applied inside the loaded scale; added outside it, the result would be 5
    // + 1 = 6.
    ASSERT_EQ(run("kmGLTranslatef(1, 0, 0)"), "");
    EXPECT_EQ(modelView().m[12], 7.0f); // 5 + 2 * 1
    // The pop drops the scaled matrix and uncovers the saved one, whose x translation is 1.
    ASSERT_EQ(run("kmGLPopMatrix()"), "");
    EXPECT_EQ(modelView().m[12], 1.0f);
    // Popping the last matrix leaves it.
    ASSERT_EQ(run("for i = 1, 5 do kmGLPopMatrix() end"), "");
    EXPECT_EQ(modelView().m[13], 2.0f);

    // The bad element is reported as the table argument, not by its place in the table. The valid
    // first element must not reach the matrix either.
    EXPECT_EQ(run("kmGLLoadMatrix({1, 'x'})"), argumentError("kmGLLoadMatrix", 1, "table", "number"));
    EXPECT_EQ(modelView().m[13], 2.0f); // nothing loaded
    // Sixteen elements fill the matrix, so 17 is the smallest table that is refused.
    EXPECT_EQ(run("t = {} for i = 1, 17 do t[i] = 0 end kmGLLoadMatrix(t)"),
              "more than 16 elements (17) in function 'kmGLLoadMatrix'");
    EXPECT_EQ(modelView().m[13], 2.0f);
    // These are plain functions without a self, so the first script argument is number 1. The
    // second call lacks its third number, so '[no object]' is now what was given.
    EXPECT_EQ(run("kmGLPushMatrix(1)"), argumentError("kmGLPushMatrix", 1, "number", "[no object]"));
    EXPECT_EQ(run("kmGLTranslatef(1, 2)"), argumentError("kmGLTranslatef", 3, "[no object]", "number"));
}

TEST_F(DeprecatedLayer, CastTakesOldNamesAndRefusesWrongTypes) {
    // A name is first translated by the type map, so 'Sprite' means cc.Sprite. CCString and
    // CCArray are registered as they are, and from other old names the CC is taken off. A
    // successful cast returns the same object with its own type, so a sprite cast to cc.Node stays
    // a cc.Sprite. A name that leads to no class gives nil without an error, as do a nil value, a
    // missing name and foreign userdata.
    check({
        {"s = cc.Sprite:create(); n = cc.Node:create()", "tolua.type(tolua.cast(s, 'Sprite'))", "cc.Sprite"},
        {"", "tolua.cast(s, 'Sprite') == s and tolua.cast(s, 'cc.Node') == s", "true"},
        {"", "tolua.type(tolua.cast(s, 'cc.Node'))", "cc.Sprite"},
        {"", "tolua.cast(s, 'CCSprite')", "nil"}, // the rest of an old name is used as it stands
        {"", "tolua.type(tolua.cast(ScriptHandlerMgr:getInstance(), 'CCScriptHandlerMgr'))", "ScriptHandlerMgr"},
        {"", "tolua.cast(nil, 'CCNode')", "nil"},
        {"", "tolua.cast(s, 'CC')", "nil"},
        {"", "tolua.cast(s, 'NoSuchClass')", "nil"},
        {"", "tolua.cast(s)", "nil"},
        {"", "tolua.cast(io.stdout, 'cc.Node')", "nil"}, // a userdata that is no object box
        {"t = CCString:create('x'); a = CCArray:createWithObject(t)", "tolua.cast(a:objectAtIndex(0), 'CCString') == t",
         "true"},
        {"", "tolua.type(tolua.cast(ccexp.TMXLayer:new(), 'TMXLayer'))", "ccexp.TMXLayer"},
        {"", "tolua.type(tolua.cast(cc.LabelTTF:new(), 'LabelTTF'))", "cc.LabelTTF"},
    });
    // Here the class exists but the object is not of it, which is an error and not nil. The
    // message shows the translated name, so 'Sprite' is reported as 'cc.Sprite'. The rows use `n`,
    // `t` and `a` from the cases above.
    const struct {
        const char* call;
        const char* expected;
    } refused[] = {
        {"tolua.cast(n, 'cc.Sprite')", "tolua.cast: a 'cc.Node' object cannot be cast to 'cc.Sprite'"},
        {"tolua.cast(n, 'Sprite')", "tolua.cast: a 'cc.Node' object cannot be cast to 'cc.Sprite'"},
        {"tolua.cast(n, 'CCPoint')", "tolua.cast: a 'cc.Node' object cannot be cast to 'CCPoint'"},
        {"tolua.cast(n, 'CCArray')", "tolua.cast: a 'cc.Node' object cannot be cast to 'CCArray'"},
        {"tolua.cast(t, 'CCArray')", "tolua.cast: a 'CCString' object cannot be cast to 'CCArray'"},
        {"tolua.cast(a, 'cc.Node')", "tolua.cast: a 'CCArray' object cannot be cast to 'cc.Node'"},
        {"tolua.cast(ScriptHandlerMgr:getInstance(), 'cc.Node')",
         "tolua.cast: a 'ScriptHandlerMgr' object cannot be cast to 'cc.Node'"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.call);
        EXPECT_EQ(run(r.call), r.expected);
        EXPECT_EQ(eval("tolua.type(n)"), "cc.Node"); // nothing was re-typed
    }
    // A light userdata is no object.
    lua_getglobal(L, "tolua");
    // A script cannot make a light userdata itself, so the call is built by hand, with the
    // function above the tolua table it came from.
    lua_getfield(L, -1, "cast");
    static int anything = 0;
    lua_pushlightuserdata(L, &anything);
    lua_pushstring(L, "cc.Node");
    // On failure the message replaces the function and both arguments.
    EXPECT_NE(lua_pcall(L, 2, 1, 0), 0);
    EXPECT_STREQ(lua_tostring(L, -1), "tolua.cast: a light userdata cannot be cast");
    // Two values are left, the tolua table and the message.
    lua_pop(L, 2);
}

TEST_F(DeprecatedLayer, OldLabelsKeepTheirDefaultsAndQuietFailures) {
    // select('#', ...) counts results, so 0 shows that a setter returned nothing, even where it
    // ignored a bad argument. These rows need the setter before the '..' to run ahead of the
    // getter after it: 'big' leaves size 20, and 24 is seen at once. A NaN size becomes 0, and a
    // huge one must not hinder the next setting. The horizontal alignment is 1 after create() but
    // 0 after new() and initWithString().
    check({
        {"l = cc.LabelTTF:create('hi', 'Arial', 20)",
         "l:getDimensions().width .. 'x' .. l:getDimensions().height .. ' ' .. l:getHorizontalAlignment() .. ' ' .. "
         "l:getVerticalAlignment() .. ' ' .. l:getFontSize() .. ' ' .. l:getFontName()",
         "0x0 1 0 20 Arial"},
        {"m = cc.LabelTTF:new(); ok = m:initWithString('a', 'Arial', 12)",
         "tostring(ok) .. ' ' .. m:getHorizontalAlignment() .. ' ' .. tolua.type(m)", "true 0 cc.LabelTTF"},
        {"l:setString(123)", "l:getString()", "123"},
        {"", "select('#', l:setFontSize('big')) .. ' ' .. l:getFontSize()", "0 20"},
        {"", "select('#', l:setFontSize(24)) .. ' ' .. l:getFontSize()", "0 24"},
        {"l:setFontSize(0 / 0)", "l:getFontSize()", "0"},
        {"l:setFontSize(1e300); l:setFontSize(24)", "l:getFontSize()", "24"},
        {"", "select('#', l:setDimensions(5)) .. ' ' .. l:getDimensions().width", "0 0"},
        {"l:setBlendFunc({src = 1, dst = 0})", "l:getBlendFunc().src .. ',' .. l:getBlendFunc().dst", "1,0"},
        {"l:enableStroke({r = 255, g = 0, b = 0}, 2); l:enableShadow({width = 2, height = -2}, 0.5, 1)",
         "tostring(l:getTextDefinition().strokeEnabled) .. ' ' .. l:getTextDefinition().shadowOpacity", "true 0.5"},
        {"l:disableStroke(); l:disableShadow(false)",
         "tostring(l:getTextDefinition().strokeEnabled or l:getTextDefinition().shadowEnabled)", "false"},
        {"d = cc.LabelTTF:createWithFontDefinition('x', {fontName = 'Arial', fontSize = 30, fontAlignmentH = 2})",
         "d:getFontSize() .. ' ' .. d:getHorizontalAlignment() .. ' ' .. d:getString()", "30 2 x"},
        {"b = cc.LabelBMFont:new()", "tolua.type(b) .. ' ' .. b:getString() .. '|' .. b:getFntFile()",
         "cc.LabelBMFont |"},
        {"b:setString('abc')", "b:getString() .. ' ' .. tostring(b:isOpacityModifyRGB())", "abc false"},
        {"", "cc.LabelBMFont:create('x', 'missing.fnt')", "nil"},
        {"", "select('#', b:setWidth('wide'))", "0"},
        {"", "tolua.type(cc.LabelBMFont:create())", "cc.LabelBMFont"},
    });
    // The counts leave out self, and the endings differ between functions: none, a newline after a
    // space, or a space after a newline. They are part of the expected text. `l` and `b` are the
    // labels left by the cases above.
    const struct {
        const char* call;
        const char* expected;
    } errors[] = {
        {"cc.LabelTTF:create('hi')", "cc.LabelTTF:create has wrong number of arguments: 1, was expecting 3"},
        {"l:setBlendFunc(5)", "invalid arguments in function 'lua_engine_LabelTTF_setBlendFunc'"},
        {"b:setBlendFunc('x')", "invalid arguments in function 'lua_engine_LabelBMFont_setBlendFunc'"},
        {"cc.LabelBMFont:new(1)", "cc.LabelBMFont:new has wrong number of arguments: 1, was expecting 0 \n"},
        {"cc.LabelTTF:new(1)", "cc.LabelTTF:new has wrong number of arguments: 1, was expecting 0 \n"},
        {"cc.LabelBMFont:create('x')", "cc.LabelBMFont:create has wrong number of arguments: 1, was expecting 2"},
        {"cc.LabelTTF:createWithFontDefinition('x')",
         "cc.LabelTTF:createWithFontDefinition has wrong number of arguments: 1, was expecting 2\n "},
        {"l:setFontSize()", "cc.LabelTTF:setFontSize has wrong number of arguments: 0, was expecting 1 \n"},
        {"l:enableShadow({width = 1, height = 1})",
         "cc.LabelTTF:enableShadow has wrong number of arguments: 1, was expecting 3 \n"},
        {"b:setFntFile()", "cc.LabelBMFont:setFntFile has wrong number of arguments: 0, was expecting 1 \n"},
        {"cc.LabelTTF.getString(cc.Node:create())",
         "invalid 'self' in function 'cc.LabelTTF:getString': 'cc.LabelTTF' expected, got 'cc.Node'"},
    };
    for (const auto& e : errors) {
        SCOPED_TRACE(e.call);
        EXPECT_EQ(run(e.call), e.expected);
    }
}

} // namespace
