/*
 * Gives script tests a Lua state of their own and puts back the shared settings they change.
 * StackTest opens a LuaStack before a test and closes it after, and the free functions run code on
 * a state or read its globals, leaving the Lua stack at the height they found. LogCapture and
 * TempDir tie a log sink and a redirected file layer to the lifetime of an object, so they must
 * stay in scope while the code under test runs.
 */
#include "scripthost_fixture.h"

#include "engine/base/AutoreleasePool.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "scripting/tolua/tolua.h"
#include "scripting/tolua/tolua_fix.h"

namespace scripthost_test {

void runLua(lua_State* L, const std::string& code) {
    int top = lua_gettop(L);
    if (luaL_dostring(L, code.c_str()) != 0) {
        ADD_FAILURE() << "script failed: " << lua_tostring(L, -1) << "\n" << code;
    }
    // Drops the chunk's results or the error message, so TearDown's check for an empty stack holds
    // even after a failed script.
    lua_settop(L, top);
}

std::string globalString(lua_State* L, const char* name) {
    lua_getglobal(L, name);
    std::size_t length = 0;
    // lua_isstring also accepts numbers; lua_tolstring then converts only the copy on the stack.
    // The explicit length keeps embedded zero bytes.
    const char* text = lua_isstring(L, -1) ? lua_tolstring(L, -1, &length) : nullptr;
    // Copied before the pop, after which Lua may collect the text.
    std::string value = text ? std::string(text, length) : std::string();
    lua_pop(L, 1);
    return value;
}

double globalNumber(lua_State* L, const char* name) {
    lua_getglobal(L, name);
    // A missing or non-numeric global reads as 0, the same as a real 0.
    double value = lua_tonumber(L, -1);
    lua_pop(L, 1);
    return value;
}

void StackTest::SetUp() {
    stack = LuaStack::create();
    stack->retain();
    L = stack->getLuaState();
}

void StackTest::TearDown() {
    EXPECT_EQ(0, lua_gettop(L)) << "a test left values on the stack";
    stack->release();
    // The stack was created autoreleased: drain the pool so the state closes
    // now (its finalizers free what modules like cjson hold outside Lua).
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
}

int StackTest::refFunction(const std::string& code) {
    int top = lua_gettop(L);
    // The "return " prefix turns an expression such as "function() end" into a chunk that yields
    // its value.
    EXPECT_EQ(0, luaL_loadstring(L, ("return " + code).c_str())) << lua_tostring(L, -1);
    EXPECT_EQ(0, lua_pcall(L, 0, 1, 0)) << lua_tostring(L, -1);
    int handler = toluafix_ref_function(L, lua_gettop(L), 0);
    lua_settop(L, top);
    return handler;
}

LogCapture::LogCapture() {
    // The sink holds this object's address, so the destructor has to remove it before _lines goes
    // away.
    _sink = engine::addLogSink([this](const std::string& line) { _lines.push_back(line); });
}

LogCapture::~LogCapture() { engine::removeLogSink(_sink); }

bool LogCapture::contains(const std::string& text) const {
    for (const std::string& line : _lines)
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}

TempDir::TempDir() {
    // mkdtemp writes the chosen name over the X's, so this must be a writable array.
    char pattern[] = "/tmp/scripthost_test_XXXXXX";
    const char* made = ::mkdtemp(pattern);
    _path = made ? made : "/tmp/scripthost_test";
    engine::FileUtils* files = engine::FileUtils::getInstance();
    _savedRoot = files->getDefaultResourceRootPath();
    // Keep the raw entries: getSearchPaths resolves them, which is fine to restore.
    _savedSearchPaths = files->getSearchPaths();
    files->setDefaultResourceRootPath(_path);
    files->setSearchPaths({});
}

TempDir::~TempDir() {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setDefaultResourceRootPath(_savedRoot);
    files->setSearchPaths(_savedSearchPaths);
    std::error_code ignored;
    // The error_code form reports a failed removal instead of throwing out of a destructor.
    std::filesystem::remove_all(_path, ignored);
}

std::string TempDir::write(const std::string& name, const std::string& bytes) const {
    std::filesystem::path full = std::filesystem::path(_path) / name;
    std::filesystem::create_directories(full.parent_path());
    std::ofstream out(full, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return full.string();
}

void ensureClasses(lua_State* L, const std::vector<std::pair<std::string, std::string>>& classAndBase) {
    int top = lua_gettop(L);
    tolua_open(L);
    for (const auto& entry : classAndBase) {
        // A class that is already registered is skipped and keeps its members and parent.
        luaL_getmetatable(L, entry.first.c_str());
        bool exists = lua_istable(L, -1);
        lua_pop(L, 1);
        if (exists)
            continue;
        tolua_usertype(L, entry.first.c_str());
        // tolua_cclass stores the class in the table on top of the stack, here the globals: "a.B"
        // becomes the global "test_a.B".
        lua_pushvalue(L, LUA_GLOBALSINDEX);
        std::string shortName = "test_" + entry.first;
        tolua_cclass(L, shortName.c_str(), entry.first.c_str(), entry.second.c_str(), nullptr);
        lua_pop(L, 1);
    }
    lua_settop(L, top);
}

} // namespace scripthost_test
