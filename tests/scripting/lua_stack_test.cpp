// LuaStack: start-up, search paths and loaders, calls and their result and
// stack rules, the scripts' error handlers, print and release_print.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/legacy/Array.h"
#include "engine/legacy/Numbers.h"
#include "engine/legacy/String.h"
#include "scripthost_fixture.h"
#include "scripting/LuaValue.h"
#include "scripting/tolua/tolua_fix.h"

using scripthost_test::globalNumber;
using scripthost_test::globalString;
using scripthost_test::LogCapture;
using scripthost_test::runLua;
using scripthost_test::StackTest;

using LuaStackTest = StackTest;

TEST_F(LuaStackTest, StartUpLeavesLibrariesGlobalsAndTheFileLoaderInPlace) {
    // ffi counts as present whether it is already loaded or only waiting in package.preload, so
    // the check does not depend on who required it first.
    runLua(L, R"(
        has_ffi = (package.preload.ffi ~= nil or package.loaded.ffi ~= nil) and 1 or 0
        print_kind = type(print)
        release_kind = type(release_print)
        loaders = #package.loaders
        handler_class = type(ScriptHandlerMgr)
    )");
    EXPECT_EQ(1, globalNumber(L, "has_ffi"));
    EXPECT_EQ("function", globalString(L, "print_kind"));
    EXPECT_EQ("function", globalString(L, "release_kind"));
    EXPECT_EQ(5, globalNumber(L, "loaders")); // LuaJIT's four plus ours
    EXPECT_EQ("table", globalString(L, "handler_class"));
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "loaders");
    // The host's file loader sits at position 2, directly after the preload loader and ahead of
    // Lua's own file search. Three values are on the stack by then: package, loaders and the
    // function.
    lua_rawgeti(L, -1, 2);
    EXPECT_EQ(fileutils_lua_loader, lua_tocfunction(L, -1));
    lua_pop(L, 3);
}

TEST_F(LuaStackTest, ExecuteFunctionTurnsResultsIntoIntegers) {
    struct Case {
        const char* body;
        int expected;
    } cases[] = {
        {"return 42", 42},
        {"return 7.9", 7},
        {"return -3.5", -3},
        {"return '42'", 42},
        {"return ' 0x10 '", 16},
        {"return true", 1},
        {"return false", 0},
        {"return {}", 0},
        {"return 'forty'", 0},
        {"return nil", 0},
        {"", 0},
        {"error('boom')", 0},
    };
    for (const Case& c : cases) {
        lua_pushinteger(L, 99); // a value below the call must survive it
        // Compiling leaves the chunk on the stack as a function without running it;
        // executeFunction(0) then finds it on top.
        ASSERT_EQ(0, luaL_loadstring(L, c.body));
        EXPECT_EQ(c.expected, stack->executeFunction(0)) << c.body;
        EXPECT_EQ(1, lua_gettop(L)) << c.body;
        EXPECT_EQ(99, lua_tointeger(L, 1));
        lua_settop(L, 0);
    }
}

TEST_F(LuaStackTest, ExecuteFunctionPassesArgumentsAndPopsANonFunction) {
    // A chunk receives its arguments through the three dots, so the two integers pushed after it
    // become a and b.
    ASSERT_EQ(0, luaL_loadstring(L, "local a, b = ... return a * b"));
    lua_pushinteger(L, 6);
    lua_pushinteger(L, 7);
    EXPECT_EQ(42, stack->executeFunction(2));
    EXPECT_EQ(0, lua_gettop(L));

    // With one argument the function is expected just below it. The string found there cannot be
    // called, and both values are removed, so the caller has nothing to tidy up.
    lua_pushstring(L, "not a function");
    lua_pushinteger(L, 1);
    EXPECT_EQ(0, stack->executeFunction(1));
    EXPECT_EQ(0, lua_gettop(L));
}

// Two script globals serve as error handlers: executeFunction reports to __G__ERROR_TRACKBACK__,
// and executeFunctionWithResults to __G__TRACKBACK__. Each must stay silent for the other's calls.
TEST_F(LuaStackTest, ErrorHandlersSeeTheErrorOfTheirOwnCalls) {
    runLua(L, R"(
        function __G__ERROR_TRACKBACK__(msg) seen_error = tostring(msg) end
        function __G__TRACKBACK__(msg) seen_trace = tostring(msg) end
    )");
    ASSERT_EQ(0, luaL_loadstring(L, "error('first')"));
    EXPECT_EQ(0, stack->executeFunction(0));
    EXPECT_NE(std::string::npos, globalString(L, "seen_error").find("first"));
    EXPECT_EQ("", globalString(L, "seen_trace"));

    int handler = refFunction("function() error('second') end");
    // After an error there are no results to read, so the reader must not run.
    bool readerCalled = false;
    EXPECT_EQ(0, stack->executeFunctionWithResults(handler, 0, 1, [&](lua_State*, int) { readerCalled = true; }));
    EXPECT_FALSE(readerCalled);
    EXPECT_NE(std::string::npos, globalString(L, "seen_trace").find("second"));
    EXPECT_EQ(0, lua_gettop(L));

    // A handler that is not a function is not used.
    runLua(L, "__G__ERROR_TRACKBACK__ = 5");
    ASSERT_EQ(0, luaL_loadstring(L, "error('third')"));
    EXPECT_EQ(0, stack->executeFunction(0));
    EXPECT_EQ(0, lua_gettop(L));
}

// Each way a script call fails, and what the log shows of it.
TEST_F(LuaStackTest, FailedCallsWithoutAGameHandlerAreWrittenOnceWithATraceback) {
    // Indexing a nil local gives an error with a fixed text. All four ways to call share this
    // function, so they can be held to the same log line.
    int failing = refFunction("function() local t; return t.f end");
    // The name labels failures and also picks out the one entry whose stack rule differs.
    struct Case {
        const char* name;
        std::function<void()> call;
    } cases[] = {
        {"executeFunction",
         [&] {
             stack->pushFunctionByHandler(failing);
             EXPECT_EQ(0, stack->executeFunction(0));
         }},
        {"executeFunctionByHandler", [&] { EXPECT_EQ(0, stack->executeFunctionByHandler(failing, 0)); }},
        {"executeFunctionWithResults",
         [&] { EXPECT_EQ(0, stack->executeFunctionWithResults(failing, 0, 1, [](lua_State*, int) {})); }},
        {"executeFunctionReturnArray",
         [&] {
             engine::__Array* results = engine::__Array::create();
             EXPECT_FALSE(stack->executeFunctionReturnArray(failing, 0, 1, *results));
         }},
    };
    for (const Case& c : cases) {
        lua_pushstring(L, "below");
        // Lives for one round, so the count below covers this call alone. Exactly one line is
        // expected: neither silence nor a second report of the same error.
        LogCapture log;
        c.call();
        ASSERT_EQ(1u, log.lines().size()) << c.name;
        const std::string& line = log.lines()[0];
        // Finding the text at position 0 tests a prefix; the frames listed after it differ between
        // the ways to call and are left open.
        EXPECT_EQ(0u, line.find("[LUA ERROR] [string \"return function() local t; return t.f end\"]:1: "
                                "attempt to index local 't' (a nil value)\nstack traceback:\n"))
            << c.name << "\n"
            << line;
        // executeFunctionByHandler empties the whole stack, so the value below survives only in
        // the other three cases.
        if (std::string(c.name) != "executeFunctionByHandler") {
            EXPECT_EQ(1, lua_gettop(L)) << c.name;
            EXPECT_STREQ("below", lua_tostring(L, 1)) << c.name;
        }
        lua_settop(L, 0);
    }
}

TEST_F(LuaStackTest, AGameHandlerReplacesTheHostsLineUnlessItFailsItself) {
    // A game handler that works takes over the reporting, so the host writes nothing to the log.
    runLua(L, "function __G__ERROR_TRACKBACK__(msg) handled = tostring(msg) end");
    {
        LogCapture log;
        ASSERT_EQ(0, luaL_loadstring(L, "error('quiet')"));
        EXPECT_EQ(0, stack->executeFunction(0));
        EXPECT_TRUE(log.lines().empty());
        EXPECT_NE(std::string::npos, globalString(L, "handled").find("quiet"));
    }
    // When the handler itself raises an error, the host falls back to its own line, so the failure
    // does not go unnoticed.
    runLua(L, "function __G__ERROR_TRACKBACK__(msg) error('handler broke') end");
    {
        LogCapture log;
        ASSERT_EQ(0, luaL_loadstring(L, "error('lost')"));
        EXPECT_EQ(0, stack->executeFunction(0));
        ASSERT_EQ(1u, log.lines().size());
        EXPECT_EQ(0u, log.lines()[0].find("[LUA ERROR] "));
    }
    EXPECT_EQ(0, lua_gettop(L));
}

TEST_F(LuaStackTest, ErrorValuesThatAreNotTextAndUncompilableTextAreWrittenToo) {
    LogCapture log;
    // An error value can be a table without text. The log then names its type in brackets, still
    // followed by a traceback.
    ASSERT_EQ(0, luaL_loadstring(L, "error({})"));
    EXPECT_EQ(0, stack->executeFunction(0));
    EXPECT_EQ(0, stack->executeString("this is not lua"));
    EXPECT_EQ(0, lua_gettop(L));
    ASSERT_EQ(2u, log.lines().size());
    EXPECT_EQ(0u, log.lines()[0].find("[LUA ERROR] (error object is a table value)\nstack traceback:"));
    // Text that does not compile never ran, so its line carries no traceback and can be compared
    // as a whole.
    EXPECT_EQ("[LUA ERROR] [string \"this is not lua\"]:1: '=' expected near 'is'", log.lines()[1]);
}

// Unlike executeFunction, calls by handler id clear everything on the stack, values below the
// arguments included. The same holds when the id is unknown: the argument goes and the answer is
// 0.
TEST_F(LuaStackTest, ExecuteFunctionByHandlerEmptiesTheWholeStack) {
    int handler = refFunction("function(a, b) return a + b end");
    lua_pushstring(L, "below");
    lua_pushinteger(L, 2);
    lua_pushinteger(L, 3);
    EXPECT_EQ(5, stack->executeFunctionByHandler(handler, 2));
    EXPECT_EQ(0, lua_gettop(L));

    lua_pushinteger(L, 1);
    EXPECT_EQ(0, stack->executeFunctionByHandler(987654, 1)); // no such handler
    EXPECT_EQ(0, lua_gettop(L));
}

// prepareHandlerCall followed by callPreparedHandler is a second route to the same result. Each
// body runs both ways with the arguments 6 and 7, and must agree on the answer and on the empty
// stack.
TEST_F(LuaStackTest, PreparedHandlerCallsAnswerAsExecuteFunctionByHandler) {
    struct Case {
        const char* body;
        int expected;
    } cases[] = {
        {"return a * b", 42},    {"return 7.9", 7},     {"return '42'", 42},
        {"return ' 0x10 '", 16}, {"return true", 1},    {"return false", 0},
        {"return {}", 0},        {"return 'forty'", 0}, {"", 0},
        {"error('boom')", 0},    {"return nil, 5", 0},
    };
    for (const Case& c : cases) {
        const int handler = refFunction(std::string("function(a, b) ") + c.body + " end");
        for (bool prepared : {false, true}) {
            lua_pushstring(L, "below"); // emptied with the rest, as executeFunctionByHandler does
            // Preparation comes before the arguments are pushed, so that the function lies below
            // them.
            if (prepared) {
                ASSERT_TRUE(stack->prepareHandlerCall(handler)) << c.body;
            }
            lua_pushinteger(L, 6);
            lua_pushinteger(L, 7);
            const int result = prepared ? stack->callPreparedHandler(2) : stack->executeFunctionByHandler(handler, 2);
            EXPECT_EQ(c.expected, result) << c.body << (prepared ? " (prepared)" : "");
            EXPECT_EQ(0, lua_gettop(L)) << c.body;
            // Keeps a failed expectation in one round from spoiling the next.
            lua_settop(L, 0);
        }
    }
    lua_pushstring(L, "below");
    // Failure is reported before anything is pushed or removed, so a caller can still decide what
    // to do with its own values.
    EXPECT_FALSE(stack->prepareHandlerCall(987654)); // no such handler: the stack stays
    EXPECT_EQ(1, lua_gettop(L));
    lua_settop(L, 0);
}

// Every call takes the scripts' error handler of the moment of the error, and
// the handler sees the same traceback as when it is given to lua_pcall itself.
TEST_F(LuaStackTest, PreparedCallsTakeTheErrorHandlerOfTheMoment) {
    const int failing = refFunction("function() local t; return t.f end");
    // An ASSERT inside the lambda leaves only the lambda, not the test.
    auto callPrepared = [&] {
        ASSERT_TRUE(stack->prepareHandlerCall(failing));
        EXPECT_EQ(0, stack->callPreparedHandler(0));
        EXPECT_EQ(0, lua_gettop(L));
    };
    // Tracebacks from level 1 and level 2 are recorded together. An extra frame between the error
    // and the handler would shift the levels and change the text, so comparing it shows that the
    // host adds none.
    runLua(
        L,
        "function __G__ERROR_TRACKBACK__(msg) trace = debug.traceback(msg, 1) .. '|' .. debug.traceback(msg, 2) end");
    // The reference case uses plain Lua: the handler lies at index 1, the failing function above
    // it, and lua_pcall is told to use index 1 for errors.
    lua_getglobal(L, "__G__ERROR_TRACKBACK__");
    stack->pushFunctionByHandler(failing);
    ASSERT_EQ(LUA_ERRRUN, lua_pcall(L, 0, 0, 1));
    lua_settop(L, 0);
    const std::string direct = globalString(L, "trace");
    EXPECT_NE(std::string::npos, direct.find("attempt to index local 't'"));
    EXPECT_NE(std::string::npos, direct.find("stack traceback:"));
    runLua(L, "trace = nil");
    EXPECT_EQ(0, stack->executeFunctionByHandler(failing, 0));
    EXPECT_EQ(direct, globalString(L, "trace"));
    runLua(L, "trace = nil");
    callPrepared();
    EXPECT_EQ(direct, globalString(L, "trace"));

    // The cases run in order and change the same globals. The third clears the handler and offers
    // one through the metatable of _G, so the lookup has to honour __index. The fourth takes that
    // metatable away, which leaves no handler at all.
    struct Case {
        const char* setUp;
        const char* handledBy; // "" when the host writes the error
    } cases[] = {
        {"function __G__ERROR_TRACKBACK__() who = 'first' end", "first"},
        {"function __G__ERROR_TRACKBACK__() who = 'replaced' end", "replaced"},
        {"__G__ERROR_TRACKBACK__ = nil; setmetatable(_G, {__index = function(_, k)"
         " if k == '__G__ERROR_TRACKBACK__' then return function() who = 'inherited' end end end})",
         "inherited"},
        {"setmetatable(_G, nil)", ""},
        {"__G__ERROR_TRACKBACK__ = 5", ""},
    };
    for (const Case& c : cases) {
        runLua(L, c.setUp);
        // Cleared after the set-up, so a name left by the previous case cannot pass for this
        // one's.
        runLua(L, "who = ''");
        LogCapture log;
        callPrepared();
        EXPECT_EQ(c.handledBy, globalString(L, "who")) << c.setUp;
        if (*c.handledBy) {
            EXPECT_TRUE(log.lines().empty()) << c.setUp;
        } else {
            ASSERT_EQ(1u, log.lines().size()) << c.setUp;
            EXPECT_EQ(0u, log.lines()[0].find("[LUA ERROR] [string \"return function() local t; return t.f end\"]:1: "
                                              "attempt to index local 't' (a nil value)\nstack traceback:\n"))
                << log.lines()[0];
        }
    }
    // Replaced by the failing function itself before it fails: the new one hears it.
    runLua(L, "function __G__ERROR_TRACKBACK__() who = 'old' end");
    // The handler is swapped after preparation and during the call, just before the error. A
    // handler looked up at preparation time would set who to 'old'.
    const int replacing = refFunction("function() __G__ERROR_TRACKBACK__ = function() who = 'new' end error('x') end");
    ASSERT_TRUE(stack->prepareHandlerCall(replacing));
    EXPECT_EQ(0, stack->callPreparedHandler(0));
    EXPECT_EQ("new", globalString(L, "who"));
    runLua(L, "__G__ERROR_TRACKBACK__ = nil");
}

// Calls by handler id keep recent functions at hand: however many ids there
// are, each calls its own function, and an id removed from the function map
// (through the stack or directly) calls nothing any more.
TEST_F(LuaStackTest, HandlerIdsCallTheirOwnFunctionUntilRemoved) {
    runLua(L, "calls = 0");
    std::vector<int> handlers;
    // Enough ids that they cannot all be kept at hand in a small store. Each function returns its
    // own number, so a mix-up between ids shows at once.
    for (int i = 1; i <= 2000; ++i)
        handlers.push_back(refFunction("function() calls = calls + 1 return " + std::to_string(i) + " end"));
    // The second round calls ids that have already been used once, after many others came in
    // between.
    for (int round = 0; round < 2; ++round)
        for (std::size_t i = 0; i < handlers.size(); ++i) {
            ASSERT_EQ(static_cast<int>(i) + 1, stack->executeFunctionByHandler(handlers[i], 0));
            ASSERT_TRUE(stack->prepareHandlerCall(handlers[i]));
            ASSERT_EQ(static_cast<int>(i) + 1, stack->callPreparedHandler(0));
        }
    // Every even index goes: multiples of four through the stack, the other even ones directly
    // from the function map. Both ways must be noticed by the calls that follow.
    for (std::size_t i = 0; i < handlers.size(); i += 2) {
        if (i % 4 == 0)
            stack->removeScriptHandler(handlers[i]);
        else
            toluafix_remove_function_by_refid(L, handlers[i]);
    }
    runLua(L, "calls = 0");
    for (std::size_t i = 0; i < handlers.size(); ++i) {
        const bool removed = i % 2 == 0;
        EXPECT_EQ(removed ? 0 : static_cast<int>(i) + 1, stack->executeFunctionByHandler(handlers[i], 0)) << i;
        EXPECT_EQ(!removed, stack->prepareHandlerCall(handlers[i])) << i;
        // A successful preparation has to be followed by its call, or the prepared function would
        // stay on the stack.
        if (!removed)
            stack->callPreparedHandler(0);
    }
    // 1000 functions survive and each is called twice, once by id and once prepared, which makes
    // 2000, the number of handlers created.
    EXPECT_EQ(static_cast<double>(handlers.size()), globalNumber(L, "calls"));
    EXPECT_EQ(0, lua_gettop(L));
}

TEST_F(LuaStackTest, ExecuteFunctionWithResultsHandsTheResultsToTheReader) {
    int handler = refFunction("function(x) return x, x * 2 end");
    lua_pushstring(L, "below");
    lua_pushinteger(L, 21);
    std::vector<double> got;
    // The reader gets the state and the number of results, with the first result deepest. It pops
    // them itself; the call has already used up the arguments, so only "below" remains.
    EXPECT_EQ(1, stack->executeFunctionWithResults(handler, 1, 2, [&](lua_State* S, int count) {
        for (int i = count; i >= 1; --i)
            got.push_back(lua_tonumber(S, -i));
        lua_pop(S, count);
    }));
    EXPECT_EQ((std::vector<double>{21, 42}), got);
    EXPECT_EQ(1, lua_gettop(L));
    EXPECT_STREQ("below", lua_tostring(L, 1));
    lua_settop(L, 0);

    // Without a function nothing is called and the arguments stay.
    lua_pushinteger(L, 1);
    // An unknown id still answers 1, and the argument is left for the caller to remove, in
    // contrast to executeFunctionByHandler, which empties the stack. The reader is not used, so it
    // may be null here.
    EXPECT_EQ(1, stack->executeFunctionWithResults(987654, 1, 1, nullptr));
    EXPECT_EQ(1, lua_gettop(L));
    lua_settop(L, 0);
}

// Results are taken from the top of the stack downwards, so the array holds them in reverse: true,
// 'a', 1. Each Lua type gets its own wrapper class, and numbers become __Double even when they are
// whole.
TEST_F(LuaStackTest, ExecuteFunctionReturnArrayAppendsLastResultFirst) {
    int handler = refFunction("function() return 1, 'a', true end");
    engine::__Array* results = engine::__Array::create();
    EXPECT_TRUE(stack->executeFunctionReturnArray(handler, 0, 3, *results));
    ASSERT_EQ(3u, results->count());
    auto* first = dynamic_cast<engine::__Bool*>(results->getObjectAtIndex(0));
    auto* second = dynamic_cast<engine::__String*>(results->getObjectAtIndex(1));
    auto* third = dynamic_cast<engine::__Double*>(results->getObjectAtIndex(2));
    ASSERT_TRUE(first && second && third);
    EXPECT_TRUE(first->getValue());
    EXPECT_EQ("a", second->getCString() ? std::string(second->getCString()) : std::string());
    EXPECT_EQ(1.0, third->getValue());
    EXPECT_EQ(0, lua_gettop(L));

    // Asking for no results gives false, while an unknown id gives true and adds nothing that
    // would show a failure. The answer therefore does not prove that a function ran.
    EXPECT_FALSE(stack->executeFunctionReturnArray(handler, 0, 0, *results));
    EXPECT_TRUE(stack->executeFunctionReturnArray(987654, 0, 1, *results));
    EXPECT_EQ(0, lua_gettop(L));
}

TEST_F(LuaStackTest, SearchPathsAndLoaders) {
    runLua(L, "package.path = 'a'");
    stack->addSearchPath("x");
    // The comma operator runs the script first and then reads the global it set. The new path is
    // appended behind a semicolon, with the file pattern added by the host.
    EXPECT_EQ("a;x/?.lua", (runLua(L, "p = package.path"), globalString(L, "p")));

    runLua(L, "second_before = package.loaders[2]");
    int loadersBefore = static_cast<int>((runLua(L, "n = #package.loaders"), globalNumber(L, "n")));
    // A null loader is ignored: the count below grows by one for two calls.
    stack->addLuaLoader(nullptr);
    // New loaders go in at position 2, which moves the one that was there to position 3 and keeps
    // the preload loader first.
    stack->addLuaLoader([](lua_State*) { return 0; });
    runLua(L, R"(
        n = #package.loaders
        moved = package.loaders[3] == second_before
    )");
    EXPECT_EQ(loadersBefore + 1, globalNumber(L, "n"));
    EXPECT_EQ("true", (runLua(L, "m = tostring(moved)"), globalString(L, "m")));
}

TEST_F(LuaStackTest, ReloadRequiresTheModuleAgainByName) {
    // The preload function counts its runs and returns the count, so the value of a reload tells
    // whether the module was really loaded again. A plain require would answer from package.loaded
    // without running it.
    runLua(L, R"(
        loads = 0
        package.preload["mod.x"] = function(name) loads = loads + 1; loaded_as = name; return loads end
        require "mod.x"
        package.loaded.keep = "kept"
    )");
    EXPECT_EQ(1, stack->reload(""));
    // A null name asks for nothing to be reloaded and still answers 1; loaded modules keep their
    // entries.
    EXPECT_EQ(1, stack->reload(nullptr));
    EXPECT_EQ("kept", (runLua(L, "k = package.loaded.keep"), globalString(L, "k")));

    // The second run returns 2, which is passed back as the result, and the module function
    // receives the full name with its dot.
    EXPECT_EQ(2, stack->reload("mod.x"));
    EXPECT_EQ(2, globalNumber(L, "loads"));
    EXPECT_EQ("mod.x", globalString(L, "loaded_as"));
    // A name that is Lua text stays a name.
    EXPECT_EQ(0, stack->reload("x') os.exit(3) --"));
    EXPECT_EQ(0, lua_gettop(L));
}

TEST_F(LuaStackTest, ExecuteStringAndGlobalFunction) {
    EXPECT_EQ(12, stack->executeString("return 3 * 4"));
    EXPECT_EQ(0, stack->executeString("this is not lua"));
    EXPECT_EQ(0, lua_gettop(L));
    // A global that is not a function and one that does not exist are treated alike below: 0, and
    // nothing left on the stack.
    runLua(L, "function answer() return 41 + 1 end; not_a_function = 3");
    EXPECT_EQ(42, stack->executeGlobalFunction("answer"));
    EXPECT_EQ(0, stack->executeGlobalFunction("not_a_function"));
    EXPECT_EQ(0, stack->executeGlobalFunction("missing"));
    EXPECT_EQ(0, lua_gettop(L));
}

TEST_F(LuaStackTest, ReallocatedHandlersOutliveTheOriginal) {
    int handler = refFunction("function() return 5 end");
    // The copy is a new, higher id that holds its own reference to the same function, so removing
    // the first id leaves it working.
    int copy = stack->reallocateScriptHandler(handler);
    EXPECT_GT(copy, handler);
    EXPECT_EQ(1, lua_gettop(L)); // the function is left on the stack
    lua_settop(L, 0);
    stack->removeScriptHandler(handler);
    EXPECT_EQ(0, stack->executeFunctionByHandler(handler, 0));
    EXPECT_EQ(5, stack->executeFunctionByHandler(copy, 0));
    // A removed id cannot be copied: the answer is -1, and this time no function is left on the
    // stack.
    EXPECT_EQ(-1, stack->reallocateScriptHandler(handler));
    EXPECT_EQ(0, lua_gettop(L));
}

TEST_F(LuaStackTest, HandleAssertRaisesOnlyInsideAScriptCall) {
    // Outside a script call there is nothing that could catch a Lua error, so the method answers
    // false and leaves the stack alone.
    EXPECT_FALSE(stack->handleAssert("outside"));
    EXPECT_EQ(0, lua_gettop(L));

    // Static, so that the lambda can use it without a capture, which a Lua C function cannot have.
    static LuaStack* current = nullptr;
    current = stack;
    lua_register(L, "native_assert", [](lua_State*) -> int {
        // Inside a script call this raises a Lua error and does not come back; the script's
        // "return 1" is not reached either, which is why executeString answers 0.
        current->handleAssert("bad state");
        return 0;
    });
    runLua(L, "function __G__ERROR_TRACKBACK__(m) assert_message = m end");
    EXPECT_EQ(0, stack->executeString("native_assert() return 1"));
    EXPECT_EQ("ASSERT FAILED ON LUA EXECUTE: bad state", globalString(L, "assert_message"));
    // The error leaves the call early, yet the depth must return to 0, or a later assert outside
    // scripts would be taken for one inside.
    EXPECT_EQ(0, stack->getCallDepth());
    EXPECT_EQ(0, lua_gettop(L));
}

TEST_F(LuaStackTest, PushesKeepTheirValues) {
    stack->pushInt(-7);
    stack->pushFloat(0.5f);
    stack->pushLong(0x100000001L); // the engine's long is 32 bits
    stack->pushBoolean(true);
    // A null string and a null object are pushed as nil and still take up a slot each, so the
    // argument count of a call stays right: eight pushes, eight values.
    stack->pushString(nullptr);
    // The length is given, so the zero byte in the middle is kept as one of three characters
    // instead of ending the string.
    stack->pushLString("a\0b", 3);
    stack->pushNil();
    stack->pushObject(nullptr, "cc.Node");
    ASSERT_EQ(8, lua_gettop(L));
    EXPECT_EQ(-7, lua_tointeger(L, 1));
    EXPECT_EQ(0.5, lua_tonumber(L, 2));
    EXPECT_EQ(1, lua_tonumber(L, 3));
    EXPECT_TRUE(lua_toboolean(L, 4));
    EXPECT_TRUE(lua_isnil(L, 5));
    std::size_t length = 0;
    lua_tolstring(L, 6, &length);
    EXPECT_EQ(3u, length);
    EXPECT_TRUE(lua_isnil(L, 7));
    EXPECT_TRUE(lua_isnil(L, 8));
    lua_settop(L, 0);
}

TEST_F(LuaStackTest, PushLuaValueBuildsNestedTables) {
    LuaValueDict inner;
    inner["deep"] = LuaValue::stringValue("yes");
    LuaValueArray list;
    list.push_back(LuaValue::intValue(1));
    list.push_back(LuaValue::floatValue(2.5f));
    // A null C string becomes an empty string inside a LuaValue, whereas pushString pushes nil for
    // it. With nil here the list would lose its third element and the concatenation below would
    // raise an error.
    list.push_back(LuaValue::stringValue(static_cast<const char*>(nullptr)));
    LuaValueDict outer;
    outer["inner"] = LuaValue::dictValue(inner);
    outer["list"] = LuaValue::arrayValue(list);
    stack->pushLuaValueDict(outer);
    lua_setglobal(L, "v");
    runLua(L, "r = v.inner.deep .. ',' .. #v.list .. ',' .. v.list[1] .. ',' .. v.list[2] .. ',[' .. v.list[3] .. ']'");
    EXPECT_EQ("yes,3,1,2.5,[]", globalString(L, "r"));
}

TEST_F(LuaStackTest, ReleasePrintWritesToTheLogAndPrintWritesNothing) {
    LogCapture log;
    // Values are joined by tabs. Tables, functions and threads appear as their type name without
    // an address, so the line can be compared literally.
    runLua(L, "release_print(1, nil, {})");
    runLua(L, "release_print()");
    runLua(L, "release_print(true, 'x', 2.5, print, coroutine.create(print))");
    runLua(L, "print('silent')");
    // The doubled backslash leaves the escape to Lua, so the printed string contains a real zero
    // byte.
    runLua(L, "release_print('before\\0after')");
    // Five scripts ran and four lines are expected: print adds none, while release_print without
    // arguments still writes its prefix.
    ASSERT_EQ(4u, log.lines().size());
    EXPECT_EQ("[LUA-print] 1\tnil\ttable", log.lines()[0]);
    EXPECT_EQ("[LUA-print] ", log.lines()[1]);
    EXPECT_EQ("[LUA-print] true\tx\t2.5\tfunction\tthread", log.lines()[2]);
    EXPECT_EQ("[LUA-print] before\\0after", log.lines()[3]) << "a NUL is shown, not an end";
}
