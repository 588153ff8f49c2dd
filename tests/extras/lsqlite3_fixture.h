#pragma once
// A bare Lua state with the standard libraries and the lsqlite3 module in
// package.preload, plus helpers that run script snippets and flatten their
// results into one comparable string.

#include "extras/lsqlite3/lsqlite3.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

class LuaSqliteTest : public ::testing::Test {
protected:
    void SetUp() override {
        L = luaL_newstate();
        luaL_openlibs(L);
        lua_getglobal(L, "package");
        lua_getfield(L, -1, "preload");
        lua_pushcfunction(L, luaopen_lsqlite3);
        lua_setfield(L, -2, "lsqlite3");
        lua_pop(L, 2);
        ASSERT_EQ(run("sqlite3 = require 'lsqlite3' return type(sqlite3)"), "table");
    }

    void TearDown() override {
        EXPECT_EQ(lua_gettop(L), 0);
        lua_close(L);
        for (const std::string& path : files_) {
            std::remove(path.c_str());
            std::remove((path + "-journal").c_str());
        }
    }

    // Runs the chunk; returns its results joined by "," (tostring of each),
    // or "error: <message>" when it fails. The stack is left as found.
    std::string run(const std::string& code) {
        int top = lua_gettop(L);
        std::string out;
        if (luaL_loadbuffer(L, code.data(), code.size(), "=test") != 0 || lua_pcall(L, 0, LUA_MULTRET, 0) != 0) {
            const char* message = lua_tostring(L, -1);
            out = std::string("error: ") + (message ? message : "(no message)");
        } else {
            int results = lua_gettop(L) - top;
            for (int i = 1; i <= results; ++i) {
                lua_getglobal(L, "tostring");
                lua_pushvalue(L, top + i);
                lua_call(L, 1, 1);
                if (i > 1) {
                    out += ",";
                }
                out += lua_tostring(L, -1);
                lua_pop(L, 1);
            }
        }
        lua_settop(L, top);
        return out;
    }

    // A fresh database file path, removed after the test; also set as the
    // global DBFILE of the script.
    std::string tempDatabase() {
        std::string path = ::testing::TempDir() + "lsqlite3_" + std::to_string(::getpid()) + "_" +
                           std::to_string(files_.size()) + ".db";
        std::remove(path.c_str());
        files_.push_back(path);
        lua_pushstring(L, path.c_str());
        lua_setglobal(L, "DBFILE");
        return path;
    }

    lua_State* L = nullptr;

private:
    std::vector<std::string> files_;
};
