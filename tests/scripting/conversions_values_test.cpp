/*
 * Tests the conversion between Lua values and Value trees made of scalars, lists and maps. Reading
 * is checked first, from single values to mixed, cyclic and very deep tables, then pushing, and at
 * the end whole trees go out and come back. In both directions, entries of a container that have
 * no counterpart are dropped and the rest is kept. A true answer from a reader therefore does not
 * mean that all of the table was converted.
 */
#include <string>

#include "conversions_fixture.h"
#include "scripting/conversions/LuaBasicConversions.h"

using namespace conversions_test;
using namespace engine;

namespace {
class ValueTreeConversions : public ConversionsTest {
protected:
    // The result begins as start, so a script value with no Value form comes back as "unchanged".
    // The reader still answers true then, which is why the check in here holds for each
    // expression.
    Value readValue(const char* expression, Value start = Value("unchanged")) {
        pushExpression(expression);
        EXPECT_TRUE(luaval_to_ccvalue(L, 1, &start)) << expression;
        EXPECT_EQ(lua_gettop(L), 1);
        lua_pop(L, 1);
        return start;
    }
};
} // namespace

TEST_F(ValueTreeConversions, ScriptValuesBecomeValues) {
    struct Case {
        const char* expression;
        Value expected;
    };
    // The table {1, 2} becomes a list, but {} and {[2] = 5}, which have no entry 1, become maps,
    // and the key 2 turns into the text "2". Numbers arrive as doubles. In the last case the
    // function under f is dropped without failing its parent.
    const Case cases[] = {
        {"{1, 2}", Value(ValueVector{Value(1.0), Value(2.0)})},
        {"{}", Value(ValueMap{})},
        {"{a = 1}", Value(ValueMap{{"a", Value(1.0)}})},
        {"{[2] = 5}", Value(ValueMap{{"2", Value(5.0)}})},
        {"'12'", Value("12")}, // a numeric string stays a string
        {"true", Value(true)},
        {"2.5", Value(2.5)},
        {"print", Value("unchanged")},
        {"nil", Value("unchanged")},
        {"{x = {1, {y = 'z'}}, f = print}",
         Value(ValueMap{{"x", Value(ValueVector{Value(1.0), Value(ValueMap{{"y", Value("z")}})})}})},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readValue(c.expression), c.expected) << c.expression;
}

TEST_F(ValueTreeConversions, MapsWalkEveryKeyAndKeepOtherEntries) {
    pushExpression("{10, 20, [2.5] = 'h', [true] = 'skipped', s = print}");
    // The reader merges into the map: "old" has no counterpart in the table and stays, while "1"
    // is overwritten by the 10 at index 1. The boolean key and the function value are left out.
    ValueMap map{{"old", Value(1)}, {"1", Value("replaced")}};
    ASSERT_TRUE(luaval_to_ccvaluemap(L, 1, &map));
    EXPECT_EQ(map, (ValueMap{{"old", Value(1)}, {"1", Value(10.0)}, {"2", Value(20.0)}, {"2.5", Value("h")}}));
    // The walk never converts the table's own keys.
    EXPECT_EQ(inspectTop("type(next(v))"), "number");

    // A text key counts by the number it starts with: '12abc' gives 12, ' -3' gives -3, and x,
    // which has none, gives 0. The key 2.5 loses its fraction. Different script keys can thus meet
    // in one integer key.
    pushExpression("{[7] = 'a', x = 'b', ['12abc'] = 'c', [' -3'] = 'd', [2.5] = 'e'}");
    ValueMapIntKey intMap;
    ASSERT_TRUE(luaval_to_ccvaluemapintkey(L, 1, &intMap));
    lua_pop(L, 1);
    EXPECT_EQ(intMap,
              (ValueMapIntKey{{7, Value("a")}, {0, Value("b")}, {12, Value("c")}, {-3, Value("d")}, {2, Value("e")}}));

    lua_pushnumber(L, 1);
    EXPECT_FALSE(luaval_to_ccvaluemap(L, 1, &map));
    EXPECT_FALSE(luaval_to_ccvaluemapintkey(L, 1, &intMap));
    EXPECT_FALSE(luaval_to_ccvaluevector(L, 1, nullptr));
    lua_pop(L, 1);
}

TEST_F(ValueTreeConversions, ListsSkipNilAndUnconvertibleEntries) {
    // Lua does not fix the length of a list with a hole, which may be 1 or 3 here. So only the
    // first entry and the absence of null values are checked, not the size.
    pushExpression("{1, nil, 3}");
    ValueVector list;
    ASSERT_TRUE(luaval_to_ccvaluevector(L, 1, &list));
    lua_pop(L, 1);
    for (const Value& v : list)
        EXPECT_FALSE(v.isNull());
    EXPECT_EQ(list.front(), Value(1.0));

    lua_newtable(L);
    lua_pushstring(L, "a");
    lua_rawseti(L, 1, 1);
    lua_newuserdata(L, 4);
    lua_rawseti(L, 1, 2);
    lua_pushboolean(L, 0);
    lua_rawseti(L, 1, 3);
    list.clear();
    ASSERT_TRUE(luaval_to_ccvaluevector(L, 1, &list));
    // The userdata at index 2 is dropped and the list closes up, while false is a value of its own
    // and is kept, unlike nil.
    EXPECT_EQ(list, (ValueVector{Value("a"), Value(false)}));
    EXPECT_EQ(lua_gettop(L), 1);
    lua_pop(L, 1);
}

TEST_F(ValueTreeConversions, SelfReferencingTablesEndTheReading) {
    ASSERT_EQ(run("loop = {name = 'n'}; loop.self = loop; loop[1] = nil; pair = {1}; pair[2] = pair"), "");
    lua_getglobal(L, "loop");
    ValueMap map;
    ASSERT_TRUE(luaval_to_ccvaluemap(L, 1, &map));
    // The entry that leads back to the table being read is left out and the call still succeeds.
    // In the same way pair, whose second entry is pair itself, shrinks to a list with just 1.0.
    EXPECT_EQ(map, (ValueMap{{"name", Value("n")}}));
    lua_pop(L, 1);

    lua_getglobal(L, "pair");
    Value value;
    ASSERT_TRUE(luaval_to_ccvalue(L, 1, &value));
    EXPECT_EQ(value, Value(ValueVector{Value(1.0)}));
    lua_pop(L, 1);

    // Deep but finite nesting reads to a sane depth and then stops.
    ASSERT_EQ(run("deep = {}; local t = deep; for i = 1, 500 do t.next = {}; t = t.next end"), "");
    lua_getglobal(L, "deep");
    ASSERT_TRUE(luaval_to_ccvalue(L, 1, &value));
    // value still held the list from pair, so MAP also shows that it was replaced. The depth at
    // which reading stops is not pinned down.
    EXPECT_EQ(value.getType(), Value::Type::MAP);
    lua_pop(L, 1);
}

TEST_F(ValueTreeConversions, VariadicArgumentsAfterTheObject) {
    pushExpression("'self'");
    pushExpression("1");
    pushExpression("'two'");
    pushExpression("print");
    pushExpression("{3}");
    ValueVector list;
    // The count leaves out the object in slot 1, so 4 covers slots 2 to 5. The function in slot 4
    // gives no entry, and three values remain.
    ASSERT_TRUE(luavals_variadic_to_ccvaluevector(L, 4, &list));
    EXPECT_EQ(list, (ValueVector{Value(1.0), Value("two"), Value(ValueVector{Value(3.0)})}));
    EXPECT_FALSE(luavals_variadic_to_ccvaluevector(L, 0, &list));
    EXPECT_EQ(lua_gettop(L), 5);
    lua_settop(L, 0);
}

TEST_F(ValueTreeConversions, PushersLeaveOutValuesWithoutAScriptForm) {
    ccvalue_to_luaval(L, Value());
    // An unsigned char has no script form and is pushed as nil, just like the null value. Each
    // call still adds exactly one slot, so callers can count on that.
    ccvalue_to_luaval(L, Value(static_cast<unsigned char>(3)));
    EXPECT_EQ(lua_gettop(L), 2);
    EXPECT_TRUE(lua_isnil(L, 1));
    EXPECT_TRUE(lua_isnil(L, 2));
    lua_settop(L, 0);

    ccvalue_to_luaval(L, Value(5));
    EXPECT_EQ(inspectTop("math.type and math.type(v) or v"), "5");
    ccvalue_to_luaval(L, Value(ValueVector{Value(static_cast<unsigned char>(1)), Value("a")}));
    // Inside a list such a value is skipped instead of becoming nil, so "a" moves up to index 1
    // and the list has no hole.
    EXPECT_EQ(inspectTop("#v..v[1]"), "1a");
    ccvaluevector_to_luaval(L, ValueVector{Value(1), Value(), Value(3)});
    // The length is 2 and the entries are 1 and 3, so the third element of the C++ list is at
    // index 2 in the script.
    EXPECT_EQ(inspectTop("#v..':'..v[1]..v[2]"), "2:13");
    ccvaluemapintkey_to_luaval(L, ValueMapIntKey{{7, Value(true)}, {-3, Value("m")}, {1, Value()}});
    // Integer keys are stored as text: v['7'] finds true, but v[7] finds nil. The null value under
    // 1 leaves no entry at all.
    EXPECT_EQ(inspectTop("tostring(v['7'])..v['-3']..tostring(v[7])..tostring(next(v, nil) ~= nil and v['1'])"),
              "truemnilnil");
    ccvaluemap_to_luaval(L, ValueMap{{"f", Value(1.5f)}, {"d", Value(2.25)}, {"s", Value(std::string("a\0b", 3))}});
    EXPECT_EQ(inspectTop("v.f..','..v.d..','..#v.s"), "1.5,2.25,3");
}

TEST_F(ValueTreeConversions, NestedTreesSurviveARoundTrip) {
    // Numbers are written as doubles because that is how they come back from Lua.
    const Value tree(ValueMap{
        {"name", Value("deck")},
        {"cards", Value(ValueVector{Value(ValueMap{{"id", Value(1.0)}, {"face", Value(true)}}),
                                    Value(ValueMap{{"id", Value(2.0)}, {"face", Value(false)}})})},
        {"meta", Value(ValueMap{{"tags", Value(ValueVector{Value("a"), Value("b")})}})},
    });
    ccvalue_to_luaval(L, tree);
    Value back;
    ASSERT_TRUE(luaval_to_ccvalue(L, 1, &back));
    EXPECT_EQ(back, tree);
    lua_pop(L, 1);

    // Integer keys go out as text and come back as the same integers.
    const ValueMapIntKey byId{{7, Value("seven")}, {-3, Value(1.0)}};
    ccvaluemapintkey_to_luaval(L, byId);
    ValueMapIntKey idsBack;
    ASSERT_TRUE(luaval_to_ccvaluemapintkey(L, 1, &idsBack));
    EXPECT_EQ(idsBack, byId);
    lua_pop(L, 1);

    // The empty string in the middle must survive as an entry; it is not treated like nil.
    const std::vector<std::string> strings{"x", "", "z"};
    std_vector_string_to_luaval(L, strings);
    std::vector<std::string> stringsBack;
    ASSERT_TRUE(luaval_to_std_vector_string(L, 1, &stringsBack));
    EXPECT_EQ(stringsBack, strings);
    lua_pop(L, 1);
}
