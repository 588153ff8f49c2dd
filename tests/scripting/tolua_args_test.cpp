// Argument tests, conversions, type names and the error reporter.
#include "tolua_fixture.h"

#include <gmock/gmock.h>

#include <cstring>

namespace tolua_test {
namespace {

// Runs a native function over the values an expression list yields.
class ToluaArgsTest : public ToluaTest {
protected:
    // On an empty stack the values land in slots 1, 2 and so on, in list order; LUA_MULTRET keeps
    // nils, so "nil, true" fills two slots. A failed ASSERT leaves only this helper, and the
    // calling test goes on.
    void pushValues(const std::string& values) {
        ASSERT_EQ(luaL_loadstring(L, ("return " + values).c_str()), 0);
        ASSERT_EQ(lua_pcall(L, 0, LUA_MULTRET, 0), 0);
    }
};

// Runs each basic check over slots 1 to 10 and joins the passing slots into a string. For
// "number", slot 3 holds a number and slot 4 a numeric string, which gives "3,4".
TEST_F(ToluaArgsTest, ArgumentTestsTable) {
    Node* node = new Node();
    setGlobal("node", node, "t.Node");
    pushValues("nil, true, 3, '4', 'x', {}, node, t.Node, function() end");
    // slots: 1 nil, 2 boolean, 3 number, 4 numeric string, 5 string, 6 table,
    //        7 t.Node object, 8 class table, 9 function, 10 absent
    tolua_Error err{};
    struct Row {
        const char* test;
        int (*check)(lua_State*, int, int, tolua_Error*);
        const char* passing;
    };
    const Row rows[] = {
        {"boolean", tolua_isboolean, "1,2"},
        {"number", tolua_isnumber, "3,4"},
        {"string", tolua_isstring, "1,3,4,5"},
        {"table", tolua_istable, "6,8"},
    };
    for (const Row& row : rows) {
        std::string passing;
        for (int slot = 1; slot <= 10; ++slot) {
            // Cleared for each slot, so a failing check must fill in index, array and type itself
            // and cannot pass on values left from the slot before.
            err = {};
            if (row.check(L, slot, 0, &err)) {
                passing += (passing.empty() ? "" : ",") + std::to_string(slot);
            } else {
                EXPECT_EQ(err.index, slot);
                EXPECT_EQ(err.array, 0);
                EXPECT_STREQ(err.type, row.test);
            }
        }
        EXPECT_EQ(passing, row.passing) << row.test;
        EXPECT_EQ(row.check(L, 10, 1, &err), 1) << "an absent slot passes with def: " << row.test;
        // Nine values are on the stack, so slot 11 lies two past the top; the default covers it
        // just like slot 10.
        EXPECT_EQ(row.check(L, 1 + 10, 1, &err), 1);
    }

    // Inheritance counts in one direction: the t.Node object passes as t.Base and as its const
    // form, but not as the derived t.Sprite. The error then carries the type that was asked for.
    EXPECT_EQ(tolua_isusertype(L, 7, "t.Base", 0, &err), 1);
    EXPECT_EQ(tolua_isusertype(L, 7, "const t.Node", 0, &err), 1);
    EXPECT_EQ(tolua_isusertype(L, 1, "t.Node", 0, &err), 1); // nil passes
    EXPECT_EQ(tolua_isusertype(L, 7, "t.Sprite", 0, &err), 0);
    EXPECT_STREQ(err.type, "t.Sprite");
    EXPECT_EQ(tolua_isusertype(L, 8, "t.Node", 0, &err), 0); // a class table is no object
    EXPECT_EQ(tolua_isusertype(L, 10, "t.Node", 0, &err), 0);
    EXPECT_EQ(tolua_isusertype(L, 10, "t.Node", 1, &err), 1);

    // A class table has to match by class: the const name passes, but the base does not, although
    // an object of the class would pass for it. The object itself is refused as well.
    EXPECT_EQ(tolua_isusertable(L, 8, "t.Node", 0, &err), 1);
    EXPECT_EQ(tolua_isusertable(L, 8, "const t.Node", 0, &err), 1);
    EXPECT_EQ(tolua_isusertable(L, 8, "t.Base", 0, &err), 0);
    EXPECT_EQ(tolua_isusertable(L, 7, "t.Node", 0, &err), 0);
    EXPECT_STREQ(err.type, "t.Node");

    // Passes only past the last argument. The explicit nil in slot 1 still counts as an argument.
    EXPECT_EQ(tolua_isnoobj(L, 10, &err), 1);
    EXPECT_EQ(tolua_isnoobj(L, 9, &err), 0);
    EXPECT_STREQ(err.type, "[no object]");
    EXPECT_EQ(tolua_isnoobj(L, 1, &err), 0);

    // The type is filled in even though the check passes. An absent slot is not taken for a nil
    // value.
    EXPECT_EQ(tolua_isvaluenil(L, 1, &err), 1);
    EXPECT_STREQ(err.type, "value");
    EXPECT_EQ(tolua_isvaluenil(L, 2, &err), 0);
    EXPECT_EQ(tolua_isvaluenil(L, 10, &err), 0);

    EXPECT_EQ(toluafix_isfunction(L, 9, "LUA_FUNCTION", 0, &err), 1);
    EXPECT_EQ(toluafix_isfunction(L, 10, "LUA_FUNCTION", 1, &err), 0); // absent fails even with def
    EXPECT_EQ(err.index, 10);
    EXPECT_STREQ(err.type, "[not function]");
    EXPECT_EQ(toluafix_isfunction(L, 6, "LUA_FUNCTION", 0, &err), 0);

    // The checks leave no values behind; the nine pushed ones are still all there is.
    EXPECT_EQ(lua_gettop(L), 9);
    lua_settop(L, 0);
    node->release();
}

// The default is for an absent slot, not for a value that fails to convert. With eight values
// pushed, slot 9 gives -1, while 'x' in slot 2 gives 0 and the table in slot 4 gives a null
// string.
TEST_F(ToluaArgsTest, Conversions) {
    Node* node = new Node();
    setGlobal("node", node, "t.Node");
    pushValues("'12', 'x', 7, {}, nil, false, 0, {10, nil, 'z'}");
    EXPECT_EQ(tolua_tonumber(L, 1, -1), 12);
    EXPECT_EQ(tolua_tonumber(L, 2, -1), 0);
    EXPECT_EQ(tolua_tonumber(L, 9, -1), -1);
    EXPECT_STREQ(tolua_tostring(L, 3, "d"), "7");
    EXPECT_EQ(lua_type(L, 3), LUA_TSTRING); // converted in its slot
    EXPECT_EQ(tolua_tostring(L, 4, "d"), nullptr);
    EXPECT_STREQ(tolua_tostring(L, 9, "d"), "d");
    // An explicit nil is false even with a default of 1, and the number 0 in slot 7 is true, as in
    // Lua.
    EXPECT_EQ(tolua_toboolean(L, 5, 1), 0);
    EXPECT_EQ(tolua_toboolean(L, 6, 1), 0);
    EXPECT_EQ(tolua_toboolean(L, 7, 0), 1);
    EXPECT_EQ(tolua_toboolean(L, 9, 1), 1);
    EXPECT_EQ(tolua_tofieldnumber(L, 8, 1, -1), 10);
    // Field 2 is nil and takes the default; field 3 holds 'z', which is present but not numeric,
    // so it reads as 0.
    EXPECT_EQ(tolua_tofieldnumber(L, 8, 2, -1), -1);
    EXPECT_EQ(tolua_tofieldnumber(L, 8, 3, -1), 0);
    EXPECT_EQ(tolua_tofieldnumber(L, 3, 1, -1), -1); // not a table: no error, the default
    EXPECT_EQ(tolua_tousertype(L, 4, &node), nullptr);
    // The address of the local serves only as a recognizable default; it is not a t.Node.
    EXPECT_EQ(tolua_tousertype(L, 9, &node), static_cast<void*>(&node));
    EXPECT_EQ(lua_gettop(L), 8);
    lua_settop(L, 0);

    // A table standing for an object is replaced in its slot by the box.
    EXPECT_EQ(run("holder = {}; tolua.inherit(holder, node)"), "");
    lua_getglobal(L, "holder");
    EXPECT_EQ(tolua_tousertype(L, 1, nullptr), static_cast<void*>(node));
    EXPECT_EQ(lua_type(L, 1), LUA_TUSERDATA);
    // Slot 1 now holds the box, so the table is pushed afresh to show that the type check makes
    // the same replacement.
    lua_getglobal(L, "holder");
    tolua_Error err{};
    EXPECT_EQ(tolua_isusertype(L, 2, "t.Base", 0, &err), 1);
    EXPECT_EQ(lua_type(L, 2), LUA_TUSERDATA);
    lua_pushlightuserdata(L, &err);
    // A light userdata gives back its own address, while the box in slot 1 gives the object inside
    // it.
    EXPECT_EQ(tolua_touserdata(L, 3, nullptr), static_cast<void*>(&err));
    EXPECT_EQ(tolua_touserdata(L, 1, nullptr), static_cast<void*>(node));
    lua_settop(L, 0);

    tolua_pushstring(L, nullptr);
    tolua_pushstring(L, "s");
    tolua_pushboolean(L, 5);
    tolua_pushnumber(L, 2.5);
    EXPECT_TRUE(lua_isnil(L, 1));
    EXPECT_STREQ(lua_tostring(L, 2), "s");
    EXPECT_EQ(lua_toboolean(L, 3), 1);
    EXPECT_EQ(lua_tonumber(L, 4), 2.5);
    lua_settop(L, 0);

    // An emptied box gives null.
    lua_getglobal(L, "node");
    node->release();
    // The non-null default shows that the null comes from the box and not from a fallback.
    EXPECT_EQ(tolua_tousertype(L, 1, &err), nullptr);
    lua_settop(L, 0);
}

TEST_F(ToluaArgsTest, TypeNames) {
    Sprite* sprite = new Sprite();
    setGlobal("s", sprite);
    // The class table in slot 7 is a plain "table" by name, while its metatable from the registry
    // in slot 8 is "class t.Node". A userdata that tolua did not make, such as io.stdout, is
    // "[undefined]".
    pushValues("s, 'str', 1, true, nil, {}, t.Node, debug.getregistry()['t.Node'], print, io.stdout");
    const char* expected[] = {"t.Sprite", "string", "number",       "boolean",  "nil",
                              "table",    "table",  "class t.Node", "function", "[undefined]"};
    for (int slot = 1; slot <= 10; ++slot) {
        EXPECT_STREQ(tolua_typename(L, slot), expected[slot - 1]) << slot;
        // tolua_typename leaves the name on the stack. Without this pop slot 11 would be filled
        // and the check for an absent slot below would fail.
        lua_pop(L, 1);
    }
    EXPECT_STREQ(tolua_typename(L, 11), "[no object]");
    lua_pop(L, 1);
    EXPECT_EQ(lua_gettop(L), 10);
    lua_settop(L, 0);
    sprite->release();
}

// tolua_error called from inside a native function, as bindings do; like
// luaL_error it prefixes the calling script's position.
int raiseFormatted(lua_State* L) {
    tolua_Error err{};
    // Slot 2 is the one checked, so the report names argument #2 and takes the expected type from
    // err. A number there returns normally with no results.
    if (!tolua_isnumber(L, 2, 0, &err))
        tolua_error(L, "#ferror in function 'registerScriptHandler'.", &err);
    return 0;
}

int raisePlain(lua_State* L) {
    tolua_error(L, "invalid arguments in function 'lua_engine_Node_stopAllActionsByTag'", nullptr);
    return 0;
}

int raiseNothing(lua_State* L) {
    // With this message tolua_error comes back instead of raising, so the next line runs and its
    // string becomes the result.
    tolua_error(L, "#xignored", nullptr);
    lua_pushliteral(L, "returned");
    return 1;
}

TEST_F(ToluaArgsTest, ErrorReporterFormats) {
    lua_register(L, "raiseFormatted", raiseFormatted);
    lua_register(L, "raisePlain", raisePlain);
    lua_register(L, "raiseNothing", raiseNothing);
    EXPECT_EQ(run("raiseFormatted(1, {})"),
              "[string \"raiseFormatted(1, {})\"]:1: error in function 'registerScriptHandler'.\n     argument #2 is "
              "'table'; 'number' expected.\n");
    // A missing argument is reported as '[no object]', not as 'nil'.
    EXPECT_EQ(run("raiseFormatted(1)"),
              "[string \"raiseFormatted(1)\"]:1: error in function 'registerScriptHandler'.\n     argument #2 is '[no "
              "object]'; 'number' expected.\n");
    EXPECT_EQ(run("raisePlain()"),
              "[string \"raisePlain()\"]:1: invalid arguments in function 'lua_engine_Node_stopAllActionsByTag'");
    EXPECT_EQ(eval("raiseNothing()"), "returned");
}

} // namespace
} // namespace tolua_test
