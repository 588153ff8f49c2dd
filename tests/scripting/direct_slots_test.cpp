// The stack reads of bound calls give what the Lua API gives, for every kind
// of value in slot 1 and behind it, and they read the library directly here.
#include "tolua_fixture.h"

#include <cstring>
#include <string>

#include "scripting/tolua/direct_slots.h"

namespace tolua_test {
namespace {

using namespace tolua_detail;

// Called with any values: returns slot 1 and "" when every read agrees with
// the API, else what differed.
int compareReads(lua_State* L) {
    // The count is taken before anything is pushed, since the later steps change the top.
    const int count = lua_gettop(L);
    std::string differs;
    if (slotCount(L) != count)
        differs += "count ";
    // The loop runs one slot past the top, where the direct read has to refuse.
    for (int i = 1; i <= count + 1; ++i) {
        lua_Number read = 0;
        const bool direct = directNumber(L, i, &read);
        const bool isNumber = lua_type(L, i) == LUA_TNUMBER;
        const lua_Number api = lua_tonumber(L, i);
        // A direct read must succeed for real numbers only, not for '7', which lua_tonumber would
        // convert, and must fail for everything while direct reads are off. Bytes are compared
        // because == would take -0.0 for 0 and find NaN unequal to itself.
        if (direct != (isNumber && directSlots()) || (direct && std::memcmp(&read, &api, sizeof read) != 0))
            differs += "number#" + std::to_string(i) + " ";
    }
    for (std::size_t size : {std::size_t{0}, std::size_t{23}, sizeof(tolua_Box), std::size_t{25}}) {
        const bool sized = lua_type(L, 1) == LUA_TUSERDATA && lua_objlen(L, 1) == size;
        // Only a full userdata of exactly this size may be returned. Light userdata has a type of
        // its own and must give null.
        if (userdataAt1(L, size) != (sized ? lua_touserdata(L, 1) : nullptr))
            differs += "userdata" + std::to_string(size) + " ";
    }
    // The first value is kept in the registry, because the cut below leaves nothing else to
    // compare slot 1 with.
    lua_pushvalue(L, 1);
    lua_setfield(L, LUA_REGISTRYINDEX, "compareReads.first");
    keepSlot1Only(L);
    lua_getfield(L, LUA_REGISTRYINDEX, "compareReads.first");
    const bool bothNaN = lua_type(L, 1) == LUA_TNUMBER && lua_tonumber(L, 1) != lua_tonumber(L, 1) &&
                         lua_tonumber(L, 2) != lua_tonumber(L, 2);
    // The top must be 2, the kept slot plus the saved copy. This holds for a call without
    // arguments too, so the cut has to leave a nil in slot 1 then.
    if (lua_gettop(L) != 2 || !(lua_rawequal(L, 1, 2) || bothNaN))
        differs += "cut ";
    lua_settop(L, 1);
    lua_pushstring(L, differs.c_str());
    return 2;
}

TEST_F(ToluaTest, DirectReadsAreOnWithTheSystemLuaJit) {
    EXPECT_TRUE(directSlots()) << "LuaJIT lays its stack out otherwise: every bound call goes through the Lua API";
}

TEST_F(ToluaTest, DirectReadsAgreeWithTheApi) {
    lua_register(L, "compareReads", compareReads);
    Node* node = new Node();
    setGlobal("n", node);
    // lua_newuserdata does not clear its memory, so the block is zeroed. It stays on the stack for
    // lua_setglobal to take.
    std::memset(lua_newuserdata(L, sizeof(tolua_Box)), 0, sizeof(tolua_Box));
    lua_setglobal(L, "boxSized");
    static int somewhere = 0;
    lua_pushlightuserdata(L, &somewhere);
    lua_setglobal(L, "light");

    const char* values[] = {"",         "nil",        "false",      "0",         "-0.0",
                            "1.5",      "2^53 + 1",   "-math.huge", "0/0",       "'7'",
                            "' 0x10 '", "'x'",        "{}",         "print",     "n",
                            "boxSized", "newproxy()", "light",      "io.stdout", "coroutine.create(print)"};
    for (const char* value : values) {
        // An empty v means no argument at all. It adds no comma in the second form and becomes nil
        // in the third, so the texts stay valid Lua: nothing, then 3, '4', then 1, nil.
        const std::string v = value;
        // The value in slot 1, and behind a number and a string.
        for (const std::string& args : {v, v + (*value ? ", " : "") + "3, '4'", "1, " + (*value ? v : "nil")}) {
            // The wrapper function passes on only the second result, the text of differences,
            // which is empty when all reads agree.
            const std::string call = "(function() local first, differs = compareReads(" + args +
                                     ") "
                                     "return differs end)()";
            EXPECT_EQ(eval(call), "") << args;
        }
    }
    EXPECT_EQ(eval("select('#', compareReads())"), "2");
    EXPECT_EQ(eval("rawequal(compareReads(n, 1, 2), n)"), "true");
    // The script global n refers to the node during the calls above, so it is released only after
    // the last one.
    node->release();
}

} // namespace
} // namespace tolua_test
